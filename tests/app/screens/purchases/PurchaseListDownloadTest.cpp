/*
 * Runs the purchase list screen against the shared download queue, with a fake store that serves
 * one fixture book under an address made from each title's id. A test registers records, shows
 * them, starts or cancels downloads through a row, the header or the screen, and then reads the
 * queue, the record's cellType and the buttons. Replies marked as held keep a title in the queue,
 * so queue contents can be checked without racing a finished download. The queue, the alert
 * service and the app delegate are shared objects, so the fixture has to set them up and clear
 * them around each test.
 */
#include "PurchaseScreenTestSupport.h"

#include "AlertService.h"
#include "AppDelegateInterface.h"
#include "DownloadProcess.h"
#include "EbookPurchaseListTableCellView.h"
#include "Localized.h"
#include "PurchaseListViewController.h"
#include "TarnoGhostButton.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

class QuietNotices : public AppDelegateInterface {
public:
    void addUserNotification(const QString &, const QString &, const QString &) override {}
};

QString bookFixture()
{
    return QDir(TestEnvironment::fixturesPath()).filePath(QStringLiteral("epub/wasteland.epub"));
}

// The purchase list with the real download queue and install step; the
// store serves the fixture book.
class PurchaseDownloadTest : public PurchaseScreenTest {
protected:
    void SetUp() override
    {
        PurchaseScreenTest::SetUp();
        AlertService::setShared(&alerts);
        AppDelegateInterface::setShared(&notices);
        // Skipping here still leads to TearDown, which copes because resetting an empty screen
        // pointer does nothing.
        if (!QFileInfo(bookFixture()).isFile())
            GTEST_SKIP() << "book fixtures not found (ORVEL_TEST_FIXTURES unset)";
        screen = std::make_unique<PurchaseListViewController>();
        screen->setIndicatorDelegate(&host);
        screen->resize(1000, 700);
        screen->show();
        DownloadProcess::sharedDownloadProcess().setToastView(screen.get());
    }
    void TearDown() override
    {
        // The queue outlives the test, so it is emptied while the screen it was given as toast
        // view still exists. The shared pointers are cleared afterwards, before the fixture
        // members they point to are destroyed.
        DownloadProcess::sharedDownloadProcess().removeAllDownload();
        screen.reset();
        AlertService::setShared(nullptr);
        AppDelegateInterface::setShared(nullptr);
        PurchaseScreenTest::TearDown();
    }

    // A bought title whose file the store serves (or holds back).
    std::shared_ptr<CorePurchaseInfo> served(const QString &id, int code, bool hold = false)
    {
        // The remainder keeps the day between 1 and 28 for non-negative codes: 4242 % 28 is 14, so
        // that title is dated the 15th.
        auto record = title(id, QStringLiteral("Book ") + id, day(code % 28 + 1));
        record->ebookCode = code;
        manager().m_PurchaseList().insert(id, record);
        const QString path = QStringLiteral("/files/") + id + QStringLiteral(".epub");
        store.setDownloadAddress(id, path);
        FakeStore::Reply reply = FakeStore::Reply::bytesOfFile(bookFixture());
        // A held reply leaves the title in the queue for as long as the test needs it there.
        reply.hang = hold;
        store.setReply(path, reply);
        return record;
    }

    void show(const CorePurchaseInfoList &records)
    {
        manager().m_arrPurchaseList() = records;
        screen->currentPurchaseViewAccountCount();
    }

    DownloadProcess &queue() { return DownloadProcess::sharedDownloadProcess(); }

    ScriptedAlertService alerts;
    QuietNotices notices;
    std::unique_ptr<PurchaseListViewController> screen;
};

TEST_F(PurchaseDownloadTest, ARowClickDownloadsUntilTheRowOpens)
{
    auto record = served(QStringLiteral("wl"), 4242);
    show({record});
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row);
    QTest::mouseClick(row->downloadButton, Qt::LeftButton);
    EXPECT_TRUE(queue().isExist(record));
    // A download-all right after queues nothing twice.
    screen->downloadAll();
    EXPECT_EQ(queue().downloadingBookArray().size(), 1);
    // Transfer and install both run for real, hence the long limit of 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return row->downloadButton->text() == Localized::string(QStringLiteral("open")); }, 20000));
    EXPECT_EQ(record->cellType, CorePurchaseInfo::Installed);
    // The last finished download leaves the download-all button.
    EXPECT_FALSE(screen->isDownload);
}

TEST_F(PurchaseDownloadTest, DownloadAllQueuesOnlyWhatNeedsIt)
{
    auto installed = served(QStringLiteral("v1"), 11);
    install(*installed);
    auto running = served(QStringLiteral("v2"), 12, true);
    auto third = served(QStringLiteral("v3"), 13, true);
    auto edu = served(QStringLiteral("edu"), 14, true);
    edu->contentsType = QStringLiteral("PDF_EDU");
    running->cellType = CorePurchaseInfo::Waiting;
    queue().addDownload(running);
    // The set mixes an installed volume, one already queued and one untouched, and the education
    // title stands beside it. Download-all has to look into the set, and of the four it may add
    // just v3, which makes two entries together with v2.
    show({setOf(QStringLiteral("s"), QStringLiteral("Set"), day(1), {installed, running, third}), edu});
    screen->downloadAll();
    EXPECT_TRUE(queue().isExist(third));
    EXPECT_FALSE(queue().isExist(installed));
    EXPECT_FALSE(queue().isExist(edu));
    EXPECT_EQ(queue().downloadingBookArray().size(), 2);
    EXPECT_TRUE(screen->isDownload);
    // A second call finds both titles queued and must leave the count at 2.
    screen->downloadAll();
    EXPECT_EQ(queue().downloadingBookArray().size(), 2);

    // Cancel-all shows the download-all button at once.
    screen->cancelDownloadAll();
    EXPECT_FALSE(screen->isDownload);
    EXPECT_FALSE(screen->downloadAllButton->isHidden());
    EXPECT_TRUE(queue().downloadingBookArray().isEmpty());
}

TEST_F(PurchaseDownloadTest, AnEduTitleIsNeverQueuedFromItsRow)
{
    auto edu = served(QStringLiteral("edu"), 14, true);
    edu->contentsType = QStringLiteral("PDF_EDU");
    show({edu});
    EbookPurchaseListTableCellView *row = screen->cellAtRow(0);
    ASSERT_TRUE(row);
    // The row has no alert until a download is refused, so the pointer is checked before and after
    // the call.
    EXPECT_FALSE(row->alert());
    row->download();
    EXPECT_FALSE(queue().isExist(edu));
    EXPECT_EQ(edu->cellType, CorePurchaseInfo::NotDownloaded);
    ASSERT_TRUE(row->alert());
    EXPECT_TRUE(row->alert()->isVisible());
}

TEST_F(PurchaseDownloadTest, APanelCancelReachesARecordASearchHides)
{
    auto hidden = served(QStringLiteral("h"), 21, true);
    auto other = served(QStringLiteral("o"), 22, true);
    show({hidden, other});
    hidden->cellType = CorePurchaseInfo::Waiting;
    queue().addDownload(hidden);
    screen->searchViewCall();
    // The titles are "Book h" and "Book o", so this search leaves one row and the queued record
    // has none. The cancel must therefore work from the record, not from a visible row.
    screen->searchTextField->setText(QStringLiteral("book o"));
    screen->search();
    ASSERT_TRUE(waitUntil([&] { return screen->currentPurchaseList.size() == 1; }));
    screen->downloadCancel(hidden);
    EXPECT_FALSE(queue().isExist(hidden));
    EXPECT_EQ(hidden->cellType, CorePurchaseInfo::NotDownloaded);
}

} // namespace
