/*
 * Takes the purchase list and the book club screen from the first list reply to an installed book,
 * with hiding and choosing titles on the way. The fixture adds scripted alerts and silent notices
 * to the shared support; start() creates and shows a screen, and doStart() then loads its list, so
 * a test registers the store's replies before that call. Rows are found through the screen the
 * fixture holds, by text or by index. What arrives through the event loop is awaited with
 * waitUntil, while direct effects of a click are checked at once.
 */
#include "PurchaseScreenTestSupport.h"

#include "AlertService.h"
#include "AppDelegateInterface.h"
#include "BookClubListViewController.h"
#include "DownloadProcess.h"
#include "EBookClubBookListTableCellView.h"
#include "EbookPurchaseListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PurchaseListViewController.h"
#include "TarnoGhostButton.h"
#include "TestEnvironment.h"
#include "URLImageView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The purchase list and the book club on a real display: the screens start
// against the store on 127.0.0.1, and every step is a click or a key on the
// widgets the reader sees.
namespace {

const QString HidePath = QStringLiteral("/Service/Product/ProductService/RequestHiddenProduct");
const QString ClubListPath = QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList");
const QString SelectPath = QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookSelect");
const QString DeselectPath = QStringLiteral("/Service/Product/ProductService.svc/SetFlatRateEbookDeSelect");

// Swallows user notifications, so a finished download raises nothing on the desktop that runs the
// test.
class QuietNotices : public AppDelegateInterface {
public:
    void addUserNotification(const QString &, const QString &, const QString &) override {}
};

QString fixture(const QString &name)
{
    return QDir(TestEnvironment::fixturesPath()).filePath(name);
}

// Makes a plain one-colour PNG in memory, so the cover test needs no image file; the store serves
// these bytes under the cover's address.
QByteArray coverPng()
{
    QImage image(60, 84, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PurchaseScreensGuiTest : public PurchaseScreenTest {
protected:
    void SetUp() override
    {
        // The shared slots are filled before the skip checks. A skip in SetUp drops only the test
        // body, and TearDown still runs and empties them.
        PurchaseScreenTest::SetUp();
        AlertService::setShared(&alerts);
        AppDelegateInterface::setShared(&notices);
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        if (!QFileInfo(fixture(QStringLiteral("epub/wasteland.epub"))).isFile())
            GTEST_SKIP() << "book fixtures not found (ORVEL_TEST_FIXTURES unset)";
    }
    void TearDown() override
    {
        // The order matters: downloads stop while the screen, which start() made their toast view,
        // still exists. Then the screen goes, and only after that the alert and notice services it
        // may call.
        DownloadProcess::sharedDownloadProcess().removeAllDownload();
        screen.reset();
        AlertService::setShared(nullptr);
        AppDelegateInterface::setShared(nullptr);
        PurchaseScreenTest::TearDown();
    }

    // Creates the screen, hands its ownership to the fixture and returns a plain pointer that is
    // valid until TearDown or the next start(). Screen must derive from
    // PurchaseListViewController, because rowTitled() and the other helpers reach it through that
    // base type.
    template <typename Screen>
    Screen *start()
    {
        auto owned = std::make_unique<Screen>();
        Screen *made = owned.get();
        screen = std::move(owned);
        made->setIndicatorDelegate(&host);
        made->resize(1000, 760);
        made->show();
        made->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made));
        DownloadProcess::sharedDownloadProcess().setToastView(made);
        return made;
    }

    // The shown row of a title, found by the text the reader sees.
    EbookPurchaseListTableCellView *rowTitled(const QString &text) const
    {
        // The first matching row wins. A row without a cell is passed over, and null comes back
        // when no row bears the text, which the tests also use to prove that a title is gone.
        for (int row = 0; row < screen->numberOfRows(); ++row) {
            EbookPurchaseListTableCellView *cell = screen->cellAtRow(row);
            if (cell && cell->bookTitle->text() == text)
                return cell;
        }
        return nullptr;
    }

    // Finds the row by comparing pointers, so it works only with a cell the table currently hands
    // out; any other gives -1.
    int rowIndexOf(EbookPurchaseListTableCellView *cell) const
    {
        for (int row = 0; row < screen->numberOfRows(); ++row)
            if (screen->cellAtRow(row) == cell)
                return row;
        return -1;
    }

    // A key as the window delivers it: to the focused widget.
    void press(Qt::Key key)
    {
        // Falls back to the screen itself when no widget has the focus, so the key is not lost.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen.get();
        QTest::keyClick(target, key);
    }

    static QString text(const char *key) { return Localized::string(QString::fromLatin1(key)); }

    ScriptedAlertService alerts;
    QuietNotices notices;
    std::unique_ptr<PurchaseListViewController> screen;
};

// One long walk through the purchase tab in which the steps build on each other: open and close a
// row, browse a set, download a book, then hide a title. Each step closes the row it opened, so
// the next one starts from closed rows.
TEST_F(PurchaseScreensGuiTest, PurchaseTabOpensRowsDownloadsChoosesVolumesAndHides)
{
    // The download takes two replies: the address handed out for this ebookId, and the file served
    // at that address.
    store.setDownloadAddress(QStringLiteral("E-WL"), QStringLiteral("/files/wl.epub"));
    store.setReply(QStringLiteral("/files/wl.epub"), FakeStore::Reply::bytesOfFile(fixture(QStringLiteral("epub/wasteland.epub"))));
    store.setReply(QStringLiteral("/covers/wl.png"), FakeStore::Reply::bytes(coverPng()));
    const QString cover = store.baseUrl() + QStringLiteral("/covers/wl.png");
    // Two single titles and one set. The set counts as one row whatever its volumes, so the table
    // is ready at three rows. %1 receives the cover's full address, which includes the base URL of
    // the running store.
    const QByteArray list = QStringLiteral(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
        "syncDate":"2024-05-01 10:00:00","seriesMetaList":[],"ebookList":[
        {"sellerOrderCd":"SO-1","productType":0,"productCode":8001,"ebookCode":4242,"ebookId":"E-WL",
         "contentsType":"EPUB","saleType":1,"title":"황무지","authorName":"시인","purchaseStatusCd":"U",
         "orderDate":"2024-04-01 10:00:00","coverUrl":"%1"},
        {"sellerOrderCd":"SO-2","productType":0,"productCode":8002,"ebookCode":4243,"ebookId":"E-HIDE",
         "contentsType":"EPUB","saleType":1,"title":"숨길 책","purchaseStatusCd":"U","orderDate":"2024-04-02 10:00:00"},
        {"productType":1,"productCode":700,"contentsType":"","title":"세트","orderDate":"2024-03-04 05:06:07",
         "purchaseStatusCd":"N","ebookList":[
           {"ebookCode":1,"productCode":701,"saleType":1,"sellerOrderCd":"S-1","contentsType":"EPUB","title":"나 둘째 권"},
           {"ebookCode":2,"productCode":702,"saleType":1,"sellerOrderCd":"S-2","contentsType":"EPUB","title":"가 첫째 권"}]}
        ]})").arg(cover).toUtf8();
    store.setReply(PurchaseListPath, FakeStore::Reply::json(list));

    PurchaseListViewController *tab = start<PurchaseListViewController>();
    tab->doStart();
    ASSERT_TRUE(waitUntil([&] { return tab->numberOfRows() == 3; }));

    // (1) Rows appear; the cover comes from the store.
    EbookPurchaseListTableCellView *book = rowTitled(QStringLiteral("황무지"));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isVisible());
    // The cover loads after the row has appeared, so both signs are awaited: the placeholder is
    // gone and a real image is there.
    EXPECT_TRUE(waitUntil([&] { return !book->bookCover->showsPlaceholder() && !book->bookCover->image().isNull(); }));

    // A click opens the row to its pane; Escape closes it.
    const int bookRow = rowIndexOf(book);
    QTest::mouseClick(book->bookTitle, Qt::LeftButton);
    EXPECT_EQ(tab->tableView->rowHeight(bookRow), PurchaseListViewController::OpenRowHeight);
    // The cell is taken anew by its index after the row has opened, so the checks do not rely on
    // the earlier pointer still being the row's cell.
    book = tab->cellAtRow(bookRow);
    EXPECT_TRUE(book->detailBackgroundView->isVisible());
    EXPECT_EQ(book->detailBookTitle->text(), QStringLiteral("황무지"));
    press(Qt::Key_Escape);
    EXPECT_EQ(tab->tableView->rowHeight(bookRow), PurchaseListViewController::RowHeight);
    EXPECT_FALSE(tab->cellAtRow(bookRow)->detailBackgroundView->isVisible());

    // The set's pane: its strip shows the volumes sorted by title, and a
    // click on a cover makes that volume the one the pane shows.
    EbookPurchaseListTableCellView *set = rowTitled(QStringLiteral("세트"));
    ASSERT_TRUE(set);
    const int setRow = rowIndexOf(set);
    QTest::mouseClick(set->bookTitle, Qt::LeftButton);
    set = tab->cellAtRow(setRow);
    ASSERT_TRUE(set->setDetailBackgroundView->isVisible());
    const QList<EbookPurchaseSetCollectionViewItem *> items = set->bookPurchaseSetCollectionView->items();
    // The reply lists the second volume first. Sorted by title, 가 첫째 권 moves to index 0, which the
    // pane shows on opening, and 나 둘째 권 to index 1, which the click below picks.
    ASSERT_EQ(items.size(), 2);
    // The item's view may become visible a little later than the pane, and a click sent before
    // that would not reach it.
    ASSERT_TRUE(waitUntil([&] { return items.at(1)->view()->isVisible(); }));
    EXPECT_EQ(set->setDetailBookTitle->text(), QStringLiteral("가 첫째 권"));
    QTest::mouseClick(items.at(1)->view(), Qt::LeftButton, {}, items.at(1)->view()->rect().center());
    EXPECT_EQ(set->setDetailBookTitle->text(), QStringLiteral("나 둘째 권"));
    EXPECT_EQ(set->setDetailBookOpenButton->text(), text("download"));
    press(Qt::Key_Escape);
    EXPECT_EQ(tab->tableView->rowHeight(setRow), PurchaseListViewController::RowHeight);

    // "download" leads to "open" once the book is installed.
    book = rowTitled(QStringLiteral("황무지"));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->downloadButton->text(), text("download"));
    QTest::mouseClick(book->downloadButton, Qt::LeftButton);
    // No wait comes before this check: the caption has to change within the click itself. The
    // download and installation that follow get up to 30 seconds.
    EXPECT_NE(book->downloadButton->text(), text("download"));
    ASSERT_TRUE(waitUntil([&] { return book->downloadButton->text() == text("open"); }, 30000));
    // Rows and currentPurchaseList share their indexes, so the row leads to the record and its id
    // without the test having to know how the id is formed.
    EXPECT_TRUE(manager().m_BookList().contains(tab->currentPurchaseList.at(rowIndexOf(book))->uniqueId));
    EXPECT_TRUE(tab->downloadAllButton->isVisible());

    // (2) Hiding: the panel opens unticked; a store error keeps the title,
    // the store's "100" removes it.
    store.setReply(HidePath, FakeStore::Reply::json(R"({"resultCode":"-1","resultMessage":"refused"})"));
    // The refusal has to come first, because the successful pass removes the title both passes
    // need. With three rows at the start, the first pass leaves three and the second leaves two.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "store hides" : "store refuses");
        if (stored)
            store.setReply(HidePath, FakeStore::Reply::json(R"({"resultCode":"100"})"));
        EbookPurchaseListTableCellView *hidden = rowTitled(QStringLiteral("숨길 책"));
        ASSERT_TRUE(hidden);
        const int hiddenRow = rowIndexOf(hidden);
        QTest::mouseClick(hidden->bookTitle, Qt::LeftButton);
        // Opening the row brings up the pane with the hide button, so the cell is looked up again
        // before the button is used.
        hidden = tab->cellAtRow(hiddenRow);
        ASSERT_TRUE(hidden->detailBookHideButton->isVisible());
        QTest::mouseClick(hidden->detailBookHideButton, Qt::LeftButton);
        ASSERT_TRUE(tab->bookHideView->isVisible());
        // Checked in both passes, so the tick set in the first one must not carry over when the
        // panel opens again.
        EXPECT_FALSE(tab->confirmButton->isEnabled());
        QTest::mouseClick(tab->bookHideCheckButton, Qt::LeftButton);
        ASSERT_TRUE(tab->confirmButton->isEnabled());
        QTest::mouseClick(tab->confirmButton, Qt::LeftButton);
        // The panel and its backdrop go at the click on confirm in both passes, whatever the
        // store's answer is.
        EXPECT_FALSE(tab->bookHideView->isVisible());
        EXPECT_FALSE(tab->backgroundButton->isVisible());
        if (stored) {
            ASSERT_TRUE(waitUntil([&] { return tab->numberOfRows() == 2; }));
            EXPECT_FALSE(rowTitled(QStringLiteral("숨길 책")));
        } else {
            // Nothing is supposed to happen here, so there is no condition to wait for; a fixed
            // pause gives a wrong removal the time to show up.
            QTest::qWait(50);
            EXPECT_EQ(tab->numberOfRows(), 3);
            EXPECT_TRUE(rowTitled(QStringLiteral("숨길 책")));
            // Closes the row again, so the second pass starts from the same state as the first.
            press(Qt::Key_Escape);
        }
    }
    // One request for each pass: a confirmed panel sends exactly one, and the refused one is not
    // repeated.
    EXPECT_EQ(requestsTo(HidePath).size(), 2);
}

// Follows one title through unchosen, chosen again and downloaded. The last part depends on the
// middle one, since the download uses the record as the second answer left it.
TEST_F(PurchaseScreensGuiTest, BookClubTabUnchoosesAndChoosesATitleThenDownloadsIt)
{
    // The end lies 30 days after the moment of the run, so the membership is current on whatever
    // day the test is executed.
    user->BookClubEndDate = QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    user->isBookClubUsed = true;
    // The title starts out chosen, with userSelected 1, so its row must first offer the button
    // that unchooses it and allow the download.
    store.setReply(ClubListPath, FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
        "syncDate":"2024-05-01 10:00:00","seriesMetaList":[],"ebookList":[
        {"productType":0,"productCode":8001,"ebookCode":601,"ebookId":"B0001","contentsType":"EPUB","saleType":5,
         "title":"북클럽 책","purchaseStatusCd":"U","userSelected":1,"selectDate":"2024-04-02 09:00:00","isCancel":0}]})"));
    // The store's answers about the title: unchosen (the fixture as it
    // stands), then chosen again with its book's id.
    QFile reply(fixture(QStringLiteral("server/replies/set-flat-rate.json")));
    ASSERT_TRUE(reply.open(QIODevice::ReadOnly));
    const QByteArray unchosen = reply.readAll();
    QJsonObject body = QJsonDocument::fromJson(unchosen).object();
    QJsonArray titles = body.value(QStringLiteral("ebookList")).toArray();
    ASSERT_FALSE(titles.isEmpty());
    QJsonObject chosen = titles.at(0).toObject();
    chosen.insert(QStringLiteral("userSelected"), 1);
    // The id must be the one the download address is registered under below; with another id the
    // later download would find no address.
    chosen.insert(QStringLiteral("ebookId"), QStringLiteral("B0001"));
    // Qt's JSON getters return copies, so the changed title has to be put back into the array and
    // the array into the body. Without these two steps the second answer would equal the first.
    titles.replace(0, chosen);
    body.insert(QStringLiteral("ebookList"), titles);
    store.setReply(DeselectPath, FakeStore::Reply::json(unchosen));
    store.setReply(SelectPath, FakeStore::Reply::json(QJsonDocument(body).toJson()));
    store.setDownloadAddress(QStringLiteral("B0001"), QStringLiteral("/files/club.epub"));
    store.setReply(QStringLiteral("/files/club.epub"),
                   FakeStore::Reply::bytesOfFile(fixture(QStringLiteral("epub/wasteland.epub"))));

    auto *tab = start<BookClubListViewController>();
    tab->doStart();
    ASSERT_TRUE(waitUntil([&] { return tab->numberOfRows() == 1; }));
    // The club screen fills the shared list with its own kind of cell, and only that type has the
    // choose and unchoose buttons.
    auto *row = dynamic_cast<EBookClubBookListTableCellView *>(tab->cellAtRow(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->bookTitle->text(), QStringLiteral("북클럽 책"));
    EXPECT_TRUE(row->downloadButton->isEnabled());
    ASSERT_TRUE(row->deSelectedButton->isVisible());

    QTest::mouseClick(row->deSelectedButton, Qt::LeftButton);
    // Request and buttons are checked without a wait, so the store's answer has to be handled
    // before the click returns. The same goes for choosing the title again.
    EXPECT_EQ(requestsTo(DeselectPath).size(), 1);
    EXPECT_FALSE(row->downloadButton->isEnabled());
    ASSERT_TRUE(row->selectedButton->isVisible());
    EXPECT_FALSE(row->deSelectedButton->isVisible());

    QTest::mouseClick(row->selectedButton, Qt::LeftButton);
    EXPECT_EQ(requestsTo(SelectPath).size(), 1);
    EXPECT_TRUE(row->downloadButton->isEnabled());
    EXPECT_TRUE(row->deSelectedButton->isVisible());
    EXPECT_FALSE(row->selectedButton->isVisible());

    ASSERT_TRUE(tab->downloadAllButton->isVisible());
    QTest::mouseClick(tab->downloadAllButton, Qt::LeftButton);
    // value(0) gives a null pointer on an empty list, where at(0) would stop the program, so the
    // next line can report the failure properly.
    const std::shared_ptr<CorePurchaseInfo> record = tab->currentPurchaseList.value(0);
    ASSERT_TRUE(record);
    EXPECT_TRUE(DownloadProcess::sharedDownloadProcess().isExist(record));
    // The two buttons take turns: cancel replaces download-all while the queue is busy, and the
    // last check of the test waits for the change back.
    EXPECT_TRUE(tab->downloadAllCancelButton->isVisible());
    EXPECT_FALSE(tab->downloadAllButton->isVisible());
    // The row follows the download until the book is installed.
    ASSERT_TRUE(waitUntil([&] { return row->downloadButton->text() == text("open"); }, 30000))
        << "alerts: " << alerts.shown.size() << ", state " << record->cellType;
    EXPECT_TRUE(manager().m_BookList().contains(record->uniqueId));
    // The row may read "open" before the queue has finished, so the return of the button gets its
    // own wait.
    EXPECT_TRUE(waitUntil([&] { return tab->downloadAllButton->isVisible(); }));
}

} // namespace
