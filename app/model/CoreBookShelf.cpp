#include "CoreBookShelf.h"

#include "CoreBookInfo.h"
#include "CoreDataManagerInterface.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace {

void saveBook(const std::shared_ptr<CoreBookInfo> &book)
{
    if (CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance())
        manager->SaveBookInfo(book);
}

} // namespace

CoreBookShelf::CoreBookShelf()
    : CoreBookShelf(QStringLiteral(""), 0, DefaultShelf)
{
}

CoreBookShelf::CoreBookShelf(const QString &title, int seq, int shelfType)
    : bookshelfId(_genBookshelfId())
    , name(RecordValues::presentText(title))
    , sequence(seq)
    , type(shelfType)
{
}

std::shared_ptr<CoreBookShelf> CoreBookShelf::initWithInfo(const CoreBookShelf &info)
{
    return withIdentityOf<CoreBookShelf>(info);
}

void CoreBookShelf::copyIdentity(const CoreBookShelf &info)
{
    bookshelfId = info.bookshelfId;
    name = RecordValues::presentText(info.name);
    sequence = info.sequence;
    type = info.type;
}

QString CoreBookShelf::_genBookshelfId()
{
    QRandomGenerator *random = QRandomGenerator::system();
    const quint32 first = random->generate() % 100;
    const quint32 second = random->generate() % 100;
    return Utilities::dateStringFromDate(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"))
        + QString::number(first) + QString::number(second);
}

bool CoreBookShelf::holds(const CoreBookInfo &book) const
{
    return std::any_of(bookList.cbegin(), bookList.cend(), [&book](const std::shared_ptr<CoreBookInfo> &entry) {
        if (entry->uniqueId == book.uniqueId)
            return true;
        if (!entry->isGroupRoot())
            return false;
        const CorePurchaseInfoList &volumes = entry->setEbookList;
        return std::any_of(volumes.cbegin(), volumes.cend(), [&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
            return volume->uniqueId == book.uniqueId;
        });
    });
}

bool CoreBookShelf::place(const std::shared_ptr<CoreBookInfo> &book)
{
    if (holds(*book)) {
        // A set root that comes again brings one more installed volume.
        if (book->isGroupRoot())
            ++bookCount;
        return false;
    }
    bookCount += book->isGroupRoot() ? book->setEbookList.size() : 1;
    book->bookShelfId = bookshelfId;
    bookList.append(book);
    return true;
}

bool CoreBookShelf::addBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return false;
    if (place(book) && !book->uniqueId.isEmpty())
        saveBook(book);
    return true;
}

bool CoreBookShelf::placeBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return false;
    place(book);
    return true;
}

bool CoreBookShelf::removeBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return false;
    bookList.removeAll(book);
    return true;
}

void CoreBookShelf::clear()
{
    bookList.clear();
    bookCount = 0;
}

QList<std::shared_ptr<CoreBookInfo>> &CoreBookShelf::books()
{
    return bookList;
}

bool CoreBookShelf::MoveBook(CoreBookShelf &target, const std::shared_ptr<CoreBookInfo> &book)
{
    // Adding to the same shelf would keep nothing, and removing would drop the entry.
    if (!book || &target == this)
        return false;
    const bool isEntry = std::any_of(bookList.cbegin(), bookList.cend(), [&book](const std::shared_ptr<CoreBookInfo> &entry) {
        return entry->uniqueId == book->uniqueId;
    });
    if (!isEntry)
        return false;
    if (book->isGroupRoot()) {
        // A set counts its volumes, here and on the target alike.
        for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(book->setEbookList)) {
            if (auto volumeBook = std::dynamic_pointer_cast<CoreBookInfo>(volume)) {
                volumeBook->bookShelfId = target.bookshelfId;
                saveBook(volumeBook);
            }
        }
        bookCount -= book->setEbookList.size();
    } else {
        bookCount -= 1;
    }
    target.addBookInfo(book);
    removeBookInfo(book);
    return true;
}
