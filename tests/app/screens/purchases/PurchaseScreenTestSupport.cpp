/*
 * Prepares and dismantles the surroundings of a purchase screen test and makes the records it
 * works on. SetUp signs the account in and puts the modal service and URL opener members into the
 * shared slots; TearDown resets the download and install singletons before it empties those slots.
 * title() builds one record, setOf() wraps such records into a set, and install() adds a book to
 * the manager's in-memory list.
 */
#include "PurchaseScreenTestSupport.h"

#include "BookInstallManager.h"
#include "DownloadProcess.h"

#include <QTest>

void PurchaseScreenTest::SetUp()
{
    StoreDataManagerTest::SetUp();
    user = signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
    ModalService::setShared(&modal);
    UrlOpener::setShared(&opener);
}

void PurchaseScreenTest::TearDown()
{
    DownloadProcess::resetSharedDownloadProcessForTests();
    BookInstallManager::resetSharedInstanceForTests();
    // Runs the event loop briefly, so events still pending after the two resets are delivered
    // while the modal service, the opener and the store are in place.
    QTest::qWait(30);
    ModalService::setShared(nullptr);
    UrlOpener::setShared(nullptr);
    StoreDataManagerTest::TearDown();
}

std::shared_ptr<CorePurchaseInfo> PurchaseScreenTest::title(const QString &id, const QString &name,
                                                            const QDateTime &order, const QString &contents)
{
    auto record = purchase(id);
    record->title = name;
    record->authorName = QStringLiteral("Author ") + id;
    record->publishingName = QStringLiteral("Press");
    record->orderDate = order;
    record->contentsType = contents;
    record->ebookId = id;
    record->saleType = 1;
    record->isCdnUpload = 1;
    return record;
}

std::shared_ptr<CorePurchaseInfo> PurchaseScreenTest::setOf(const QString &id, const QString &name,
                                                            const QDateTime &order, const CorePurchaseInfoList &volumes)
{
    auto root = title(id, name, order, QStringLiteral(""));
    makeSet(*root, 1);
    root->ebookId = QStringLiteral("");
    for (const auto &volume : volumes) {
        // The volumes are shared, not copied, so the caller's own records change too.
        volume->parentCode = id;
        root->setEbookList.append(volume);
    }
    return root;
}

void PurchaseScreenTest::install(const CorePurchaseInfo &record)
{
    auto installed = book(record.uniqueId, manager().GetDefaultBookShlef()->bookshelfId);
    manager().m_BookList().insert(record.uniqueId, installed);
}

QStringList PurchaseScreenTest::ids(const CorePurchaseInfoList &list)
{
    QStringList out;
    for (const auto &record : list)
        out.append(record->uniqueId);
    return out;
}

bool PurchaseScreenTest::waitUntil(const std::function<bool()> &condition, int ms)
{
    // Keeps processing events while it waits; returns true as soon as the condition holds and
    // false once ms have passed.
    return QTest::qWaitFor(condition, ms);
}
