/*
 * Holds the library's one companion object, cuts its step chain when a new view starts or the
 * object dies, and weeds out set volumes whose files have vanished. The weeding runs before the
 * shelf counts are corrected. It first marks volumes and emptied sets from a snapshot of the data
 * manager's books, judging each file by the book folder around it, and deletes them only
 * afterwards.
 */
#include "MyLibraryProcess.h"

#include "BookOpener.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::unique_ptr<MyLibraryProcess> &instanceSlot()
{
    static std::unique_ptr<MyLibraryProcess> instance;
    return instance;
}

// The known book folder the path lies strictly inside; empty when none.
QString bookFolderOf(const QString &path, const QStringList &bookFolders)
{
    // Both sides are made absolute and cleaned as text, so /books/../a.epub becomes /a.epub and
    // does not count as inside /books.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &folder : bookFolders) {
        const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        // The added slash keeps /data/books2/a.epub out of /data/books. A root of / is passed over
        // because it would hold every path.
        if (root != QLatin1String("/") && clean.startsWith(root + u'/'))
            return root;
    }
    return QString();
}

} // namespace

MyLibraryProcess &MyLibraryProcess::sharedMyLibraryProcess()
{
    std::unique_ptr<MyLibraryProcess> &instance = instanceSlot();
    if (!instance)
        instance = std::make_unique<MyLibraryProcess>();
    return *instance;
}

void MyLibraryProcess::resetSharedForTests()
{
    instanceSlot().reset();
}

MyLibraryProcess::~MyLibraryProcess()
{
    dropChain();
}

void MyLibraryProcess::dropChain()
{
    if (myLibraryData_) {
        myLibraryData_->clearNext();
        myLibraryData_->clearPrev();
    }
    myLibraryData_.reset();
}

void MyLibraryProcess::initMyLibraryView()
{
    dropChain();
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    manager.setViewType(0);
    checkBookList();

    auto zeroWhenEmpty = [](CoreBookShelf &shelf) {
        if (shelf.bookList.isEmpty())
            shelf.bookCount = 0;
    };
    if (const std::shared_ptr<CoreBookShelfItem> &shelf = manager.GetDefaultBookShlef())
        zeroWhenEmpty(*shelf);
    for (const std::shared_ptr<CoreBookShelfItem> &shelf : manager.GetUserBookShelfList())
        zeroWhenEmpty(*shelf);
}

bool MyLibraryProcess::isLost(const CoreBookInfo &book, const QStringList &bookFolders)
{
    if (QFileInfo::exists(book.savePath))
        return false;
    const QString folder = bookFolderOf(book.savePath, bookFolders);
    // A missing file outside every known folder is not lost, since nothing tells whether its drive
    // is there.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void MyLibraryProcess::checkBookList()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const QStringList bookFolders = manager.knownBookFolders();
    const CoreBookInfoList books = manager.m_BookList().values();

    CoreBookInfoList marked;
    for (const std::shared_ptr<CoreBookInfo> &book : books) {
        if (book->parentCode.isEmpty() || !isLost(*book, bookFolders))
            continue;
        marked.append(book);
        for (const std::shared_ptr<CoreBookInfo> &set : books) {
            if (set->uniqueId != book->parentCode)
                continue;
            // The set may hold another object for the same volume, so the id counts as well as the
            // pointer. With two lost volumes in a set of two, the first leaves one entry and the
            // second empties the list, which marks the set.
            set->setEbookList.removeIf([&book](const std::shared_ptr<CorePurchaseInfo> &volume) {
                return volume.get() == book.get() || volume->uniqueId == book->uniqueId;
            });
            if (set->setEbookList.isEmpty())
                marked.append(set);
        }
    }
    for (const std::shared_ptr<CoreBookInfo> &book : std::as_const(marked))
        manager.DeleteBookData(book);
}

void MyLibraryProcess::openBook(const QString &uniqueId, const CompletionHandler &completion)
{
    Q_UNUSED(completion);
    BookOpener::openBook(uniqueId);
}
