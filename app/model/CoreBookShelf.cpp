#include "CoreBookShelf.h"

#include "CoreBookInfo.h"
#include "CoreDataManagerInterface.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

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
    // Ids made within one second differ only in the two numbers, so the
    // process remembers the ids of the second it is in. A drawn id already
    // given out is replaced by the next free pair of numbers; once a second
    // has no free pair left, ids are taken from the following second, so no
    // id is ever given out twice and no new shelf can overwrite another.
    static QMutex lock;
    static QDateTime second;
    static QSet<QString> issued;
    const QMutexLocker locker(&lock);

    QDateTime now = QDateTime::currentDateTime();
    now = now.addMSecs(-now.time().msec());
    if (!second.isValid() || now > second) {
        second = now;
        issued.clear();
    }
    QRandomGenerator *random = QRandomGenerator::system();
    const int drawn = int(random->generate() % 100) * 100 + int(random->generate() % 100);
    for (;;) {
        const QString time = Utilities::dateStringFromDate(second, QStringLiteral("yyyyMMddHHmmss"));
        for (int step = 0; step < 100 * 100; ++step) {
            const int pair = (drawn + step) % (100 * 100);
            const QString id = time + QString::number(pair / 100) + QString::number(pair % 100);
            if (!issued.contains(id)) {
                issued.insert(id);
                return id;
            }
        }
        second = second.addSecs(1);
        issued.clear();
    }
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
