/*
 * Extends a shelf with a title being edited and with operations on its entries as a whole.
 * Construction and the copying of an identity both set editedTitle to the name, while
 * ChangeTitle() alters and saves the name and leaves editedTitle alone. Adding, removing and
 * moving books go through the base class.
 */
#include "CoreBookShelfItem.h"

#include "CoreBookInfo.h"
#include "OrvelDBInterface.h"
#include "RecordValues.h"

CoreBookShelfItem::CoreBookShelfItem()
    : editedTitle(name)
{
}

CoreBookShelfItem::CoreBookShelfItem(const QString &title, int seq, int shelfType)
    : CoreBookShelf(title, seq, shelfType)
    , editedTitle(name)
{
}

std::shared_ptr<CoreBookShelfItem> CoreBookShelfItem::initWithInfo(const CoreBookShelf &info)
{
    return withIdentityOf<CoreBookShelfItem>(info);
}

void CoreBookShelfItem::copyIdentity(const CoreBookShelf &info)
{
    CoreBookShelf::copyIdentity(info);
    editedTitle = name;
}

bool CoreBookShelfItem::addBookToBookshelf(const std::shared_ptr<CoreBookInfo> &book)
{
    return book && addBookInfo(book);
}

bool CoreBookShelfItem::removeBookToBookshelf(const std::shared_ptr<CoreBookInfo> &book)
{
    return book && removeBookInfo(book);
}

bool CoreBookShelfItem::MoveAllToBookShelf(CoreBookShelf &target)
{
    // Moving takes entries out of bookList, so the loop walks a copy that stays unchanged
    // meanwhile.
    const QList<std::shared_ptr<CoreBookInfo>> entries = bookList;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        MoveBook(target, *entry);
    return true;
}

bool CoreBookShelfItem::ChangeTitle(const QString &title)
{
    name = RecordValues::presentText(title);
    OrvelDBInterface *database = OrvelDBInterface::sharedInstance();
    return database && database->SaveBookShelfInfo(*this);
}

qint64 CoreBookShelfItem::bookshelfItemCount() const
{
    return bookList.size();
}
