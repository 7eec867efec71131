#pragma once

#include <QList>
#include <QString>

#include <memory>

class CoreBookInfo;

// A bookshelf: its identity and the books on it. Entries are plain books and
// set roots, whose volumes stay inside the root. Books are told apart by
// uniqueId, except by removeBookInfo(), which removes the very record given.
// The application database stores the shelf's identity; each book stores
// the id of its shelf.
class CoreBookShelf {
public:
    enum ShelfType { UserShelf = 0, DefaultShelf = 1 };

    // A new default-type shelf with a new id, no name, sequence 0.
    CoreBookShelf();
    // A new shelf with a new id (initWithTitle:seq:shelfType:).
    CoreBookShelf(const QString &title, int seq, int shelfType);
    virtual ~CoreBookShelf() = default;

    // A shelf with the other's id, name, sequence and type but none of its
    // books (initWithInfo:); none when the other shelf has no id.
    static std::shared_ptr<CoreBookShelf> initWithInfo(const CoreBookShelf &info);
    // The local time "yyyyMMddHHmmss" and two random numbers from 0 to 99;
    // never the same id twice in one process.
    static QString _genBookshelfId();

    // Adds the book unless it is on the shelf already, directly or as a
    // volume of a set there; false only for a missing book.
    bool addBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    // As addBookInfo(), without storing the book: for placing books read
    // from the database, whose shelf id is already the shelf's.
    bool placeBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    // Removes every occurrence of this very record; bookCount is the caller's.
    bool removeBookInfo(const std::shared_ptr<CoreBookInfo> &book);
    void clear();
    QList<std::shared_ptr<CoreBookInfo>> &books();
    // Moves an entry of this shelf to the target; false when the book is not
    // itself an entry here (a volume inside a set, a book of another shelf)
    // or when the target is this shelf.
    bool MoveBook(CoreBookShelf &target, const std::shared_ptr<CoreBookInfo> &book);

    QString bookshelfId;
    QString name;
    int sequence = 0;
    int type = DefaultShelf;
    QList<std::shared_ptr<CoreBookInfo>> bookList;
    // Books on the shelf, each volume of a set counted on its own. Kept up by
    // the operations here and by their callers, not derived from bookList.
    qint64 bookCount = 0;

protected:
    // A new shelf of the given class with the other's identity; none when
    // the other has no id.
    template <class Shelf>
    static std::shared_ptr<Shelf> withIdentityOf(const CoreBookShelf &info)
    {
        if (info.bookshelfId.isEmpty())
            return nullptr;
        auto shelf = std::make_shared<Shelf>();
        static_cast<CoreBookShelf &>(*shelf).copyIdentity(info);
        return shelf;
    }
    virtual void copyIdentity(const CoreBookShelf &info);

private:
    bool holds(const CoreBookInfo &book) const;
    // Adds the book; true when it was not on the shelf before.
    bool place(const std::shared_ptr<CoreBookInfo> &book);
};
