#pragma once

#include "CoreBookShelf.h"

// The shelf class of every shelf the application keeps, the default one
// included: a shelf with the title being edited in the shelf list.
class CoreBookShelfItem : public CoreBookShelf {
public:
    CoreBookShelfItem();
    CoreBookShelfItem(const QString &title, int seq, int shelfType);

    // As CoreBookShelf::initWithInfo(), with editedTitle the other's name.
    static std::shared_ptr<CoreBookShelfItem> initWithInfo(const CoreBookShelf &info);

    bool addBookToBookshelf(const std::shared_ptr<CoreBookInfo> &book);
    bool removeBookToBookshelf(const std::shared_ptr<CoreBookInfo> &book);
    // Moves every entry to the target, last entry first.
    bool MoveAllToBookShelf(CoreBookShelf &target);
    // Renames the shelf and stores it; the result of the save.
    bool ChangeTitle(const QString &title);
    // Entries on the shelf; a set counts once.
    qint64 bookshelfItemCount() const;

    QString editedTitle;

protected:
    void copyIdentity(const CoreBookShelf &info) override;
};
