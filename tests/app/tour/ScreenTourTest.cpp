// The screen tour: the whole program in one process, as a reader meets it
// on a real display, with the store on 127.0.0.1. It visits every screen,
// panel, dialog and alert at two window sizes and checks in each what the
// display shows: controls inside the window and not covered, legible texts,
// no bare tables, panels next to their buttons inside the window. Every
// state is kept as a PNG under the build folder (screens/<size>/).
#include "MainWindowTestSupport.h"

#include "AccountManagementView.h"
#include "AccountManagementViewController.h"
#include "AlertService.h"
#include "AppDelegate.h"
#include "AppDelegateInterface.h"
#include "AppPopUp.h"
#include "BookshelfCollectionViewItem.h"
#include "BookClubListViewController.h"
#include "ComicFixture.h"
#include "ComicViewer.h"
#include "DownloadProcess.h"
#include "DownloadView.h"
#include "EbookPurchaseListTableCellView.h"
#include "EpubFixture.h"
#include "ImageViewerChrome.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubSearchResultModel.h"
#include "JOVePubViewController.h"
#include "Localized.h"
#include "MainContentFactories.h"
#include "QtTranslations.h"

#include <QLocale>

#include <algorithm>
#include <QAbstractAnimation>
#include "ModalService.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryViewController.h"
#include "OpenPanelService.h"
#include "OrvelAccountMagamentAlert.h"
#include "OrvelButton.h"
#include "OrvelCollectionView.h"
#include "OrvelCollectionViewItemLayout.h"
#include "OrvelFileCautionAlert.h"
#include "OrvelPurchaseWarningAlert.h"
#include "PDFViewer.h"
#include "PdfFixture.h"
#include "PurchaseListViewController.h"
#include "ScreenChecks.h"
#include "SearchViewController.h"
#include "SettingMenuButton.h"
#include "SettingsView.h"
#include "TarnoGhostButton.h"
#include "TestEnvironment.h"
#include "UrlOpener.h"
#include "UserBookAddViewController.h"
#include "ViewerScrapListViewController.h"
#include "ViewerTOCViewController.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailTableView.h"
#include "ZipFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>

#ifndef ORVEL_SCREENS_DIR
#define ORVEL_SCREENS_DIR "screens"
#endif

namespace {

using ScreenChecks::Expectations;

// The engine's schemes must be known before the application object exists.
// The tour runs as a Korean reader's session: the test runner's C locale
// would hide which of Qt's own dialogs speak the program's language.
const bool schemesRegistered = [] {
    JOVURLProtocol::registerSchemes();
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    return true;
}();

const QString ClubListPath = QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList");
const QString DeviceAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceAuth");

class QuietNotices : public AppDelegateInterface {
public:
    void addUserNotification(const QString &, const QString &, const QString &) override {}
};

// Runs the settings hub's dialogs without blocking: the dialog is shown, the
// tour looks at it, and the run ends as a click on its close button would.
class TourModalService : public ModalService {
public:
    int runModal(QDialog &dialog) override
    {
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog, 3000);
        if (visit)
            visit(dialog);
        dialog.hide();
        return QDialog::Rejected;
    }
    std::function<void(QDialog &)> visit;
};

// Lets the event loop run (the web engine answers only while it runs).
void pause(int ms)
{
    TestEnvironment::runUntil([] { return false; }, ms);
}

bool waitUntil(const std::function<bool()> &condition, int ms = 15000)
{
    return TestEnvironment::runUntil(condition, ms);
}

QByteArray coverPng(const QColor &color)
{
    QImage image(120, 170, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawRect(8, 8, 104, 154);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ScreenTourTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            GTEST_SKIP() << "the screen tour needs a display (run it under xvfb-run)";
        resetEngineRegistry();
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        MainContentFactories::install();
        // Qt's own dialogs speak the program's language, as at its start.
        QtTranslations::installProgramLanguage();
        AlertService::setShared(&alerts);
        AppDelegateInterface::setShared(&notices);
        ModalService::setShared(&modal);
        OpenPanelService::setShared(&openPanel);
        UrlOpener::setShared(&opener);
        SettingsView::setImportStepInterval(0.3);
        serveStore();
        writeBooks();
    }
    void TearDown() override
    {
        DownloadProcess::sharedDownloadProcess().removeAllDownload();
        if (delegate && delegate->window())
            delegate->window()->setQuitHandler([](int) {});
        delegate.reset();
        flushDeletes();
        SettingsView::setImportStepInterval(1.0);
        AlertService::setShared(nullptr);
        AppDelegateInterface::setShared(nullptr);
        ModalService::setShared(nullptr);
        OpenPanelService::setShared(nullptr);
        UrlOpener::setShared(nullptr);
        resetEngineRegistry();
        MainWindowTest::TearDown();
    }

    // ---- The store: sign-in, purchases with a set, book-club titles,
    // covers and book files (one slow enough to watch it download).
    void serveStore()
    {
        store.setReply(DeviceAuthPath, FakeStore::Reply::json(
            R"({"resultCode":"100","storeId":"mivo_paxel","userId":"reader01","userNo":"U-77","firstLoginMsg":""})"));
        store.setReply(MembershipPath, FakeStore::Reply::json(
            R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01 09:30:15","ordEndDts":"2099-12-31 23:59:58","goodsNm":"무제한"})"));
        const QColor colours[] = {QColor(0x33, 0x66, 0x99), QColor(0x99, 0x44, 0x33), QColor(0x44, 0x77, 0x44),
                                  QColor(0x66, 0x44, 0x88)};
        for (int i = 0; i < 4; ++i)
            store.setReply(QStringLiteral("/covers/c%1.png").arg(i), FakeStore::Reply::bytes(coverPng(colours[i])));
        const QString cover = store.baseUrl() + QStringLiteral("/covers/c%1.png");
        const QByteArray purchases = QStringLiteral(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
            "syncDate":"2026-12-01 10:00:00","seriesMetaList":[],"ebookList":[
            {"sellerOrderCd":"SO-1","productType":0,"productCode":8001,"ebookCode":4242,"ebookId":"E-WL",
             "contentsType":"EPUB","saleType":1,"title":"황무지","authorName":"엘리엇","publishingName":"바다출판",
             "purchaseStatusCd":"U","orderDate":"2026-11-01 10:00:00","fileSize":204800,"isCdnUpload":1,"coverUrl":"%1"},
            {"sellerOrderCd":"SO-2","productType":0,"productCode":8002,"ebookCode":4243,"ebookId":"E-SLOW",
             "contentsType":"EPUB","saleType":1,"title":"천천히 오는 책","authorName":"느린 작가","publishingName":"늦은 출판",
             "purchaseStatusCd":"U","orderDate":"2026-11-02 10:00:00","fileSize":2048000,"isCdnUpload":1,"coverUrl":"%2"},
            {"productType":1,"productCode":700,"contentsType":"","title":"세 권 세트","authorName":"세트 작가","publishingName":"세트 출판",
             "orderDate":"2026-10-04 05:06:07","purchaseStatusCd":"N","coverUrl":"%3","ebookList":[
               {"ebookCode":1,"productCode":701,"saleType":1,"sellerOrderCd":"S-1","contentsType":"EPUB","ebookId":"E-V1",
                "title":"세트 1권","authorName":"세트 작가","publishingName":"세트 출판","fileSize":180224,
                "orderDate":"2026-10-04 05:06:07","seriesCode":77,"serialNumber":1,"isCdnUpload":1},
               {"ebookCode":2,"productCode":702,"saleType":1,"sellerOrderCd":"S-2","contentsType":"EPUB","ebookId":"E-V2",
                "title":"세트 2권","authorName":"세트 작가","publishingName":"세트 출판","fileSize":212992,
                "orderDate":"2026-10-04 05:06:07","seriesCode":77,"serialNumber":2,"isCdnUpload":1}]}
            ]})").arg(cover.arg(0), cover.arg(1), cover.arg(2)).toUtf8();
        store.setReply(PurchaseListPath, FakeStore::Reply::json(purchases));
        const QByteArray club = QStringLiteral(R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77",
            "syncDate":"2026-12-01 10:00:00","seriesMetaList":[],"ebookList":[
            {"productType":0,"productCode":9001,"ebookCode":601,"ebookId":"B0001","contentsType":"EPUB","saleType":5,
             "title":"북클럽 추천 도서","authorName":"클럽 작가","publishingName":"클럽 출판","purchaseStatusCd":"U",
             "fileSize":307200,"ebookDate":"2025-03-02 00:00:00",
             "userSelected":1,"selectDate":"2026-11-02 09:00:00","regDate":"2026-11-01 09:00:00",
             "bookclubEndDate":"2099-12-31 23:59:59","isCancel":0,"coverUrl":"%1"},
            {"productType":0,"productCode":9002,"ebookCode":602,"ebookId":"B0002","contentsType":"EPUB","saleType":5,
             "title":"두 번째 북클럽 도서: 한 줄에 다 들어가지 않을 만큼 길고 긴 제목을 가진 책의 이야기, 그리고 그 책을 읽은 사람들이 바다 건너에서 들려준 이야기","authorName":"다른 작가","publishingName":"다른 출판","fileSize":1572864,"ebookDate":"2024-07-15 00:00:00","purchaseStatusCd":"U","userSelected":0,
             "regDate":"2026-11-03 09:00:00","isCancel":0},
            {"productType":0,"productCode":9003,"ebookCode":603,"ebookId":"B0003","contentsType":"EPUB","saleType":5,
             "title":"고르지 않은 북클럽 도서","authorName":"세 번째 작가","purchaseStatusCd":"U","userSelected":2,
             "regDate":"2026-11-04 09:00:00","isCancel":0}]})").arg(cover.arg(3)).toUtf8();
        store.setReply(ClubListPath, FakeStore::Reply::json(club));
        const QString wasteland = TestEnvironment::fixturesPath() + QStringLiteral("/epub/wasteland.epub");
        for (const char *id : {"E-WL", "E-V1", "E-V2", "B0001"}) {
            const QString path = QStringLiteral("/files/%1.epub").arg(QLatin1String(id));
            store.setDownloadAddress(QLatin1String(id), path);
            store.setReply(path, FakeStore::Reply::bytesOfFile(wasteland));
        }
        // A download that runs while the download panel is looked at.
        store.setDownloadAddress(QStringLiteral("E-SLOW"), QStringLiteral("/files/slow.epub"));
        FakeStore::Reply slow = FakeStore::Reply::bytesOfFile(wasteland);
        slow.streamed = true;
        // In quarters, a few seconds apart: the row shows its progress fill
        // half way under the button's title for a while.
        slow.chunkBytes = 25600;
        slow.chunkDelayMs = 3000;
        store.setReply(QStringLiteral("/files/slow.epub"), slow);
    }

    // ---- The reader's own files: an EPUB, a 12-page PDF with an outline
    // and an 8-page comic archive, plus a second set for the second size.
    void writeBooks()
    {
        const QString folder = TestEnvironment::freshFolder(QStringLiteral("tour-books"));
        epubPath = folder + QStringLiteral("/wasteland.epub");
        QFile::copy(TestEnvironment::fixturesPath() + QStringLiteral("/epub/wasteland.epub"), epubPath);
        secondEpubPath = folder + QStringLiteral("/생각의 숲.epub");
        EpubFixture::manyChapters(6, 6000, "forest").write(secondEpubPath);

        PdfFixture pdf;
        QList<PdfFixture::OutlineEntry> outline;
        for (int page = 0; page < 12; ++page) {
            pdf.addPage(QSizeF(595, 842), {QStringLiteral("Chapter %1").arg(page / 3 + 1),
                                           QStringLiteral("alpha bravo charlie page %1").arg(page + 1),
                                           QStringLiteral("The quick brown fox jumps over the lazy dog.")});
            if (page % 3 == 0)
                outline.append({QStringLiteral("Chapter %1").arg(page / 3 + 1), page, QString(),
                                {{QStringLiteral("Section %1.1").arg(page / 3 + 1), page + 1, QString(), {}}}});
        }
        pdf.setOutline(outline);
        pdfPath = folder + QStringLiteral("/manual.pdf");
        pdf.write(pdfPath);

        const QString pages = TestEnvironment::freshFolder(QStringLiteral("tour-comic"));
        ComicFixture comic(pages);
        comic.addPages(8, QSize(600, 900), "jpg");
        ZipFixture zip;
        for (const QString &page : comic.pagePaths())
            zip.add(QFileInfo(page).fileName().toUtf8(), TestEnvironment::readFile(page));
        comicPath = folder + QStringLiteral("/comic.zip");
        zip.write(comicPath);
    }

    // ---- The program.
    bool launch()
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->window()->setQuitHandler([this](int status) { quitStatus = status; });
        delegate->applicationDidFinishLaunching();
        if (!waitUntil([this] { return delegate->window()->isVisible() && content().myLibraryViewController(); }, 30000))
            return false;
        checker = std::make_unique<ScreenChecks::Checker>(delegate->window());
        return true;
    }
    MainWindow *window() { return delegate->window(); }
    MainViewController &content() { return *window()->mainViewController(); }
    MyLibraryViewController *library()
    {
        return dynamic_cast<MyLibraryViewController *>(content().myLibraryViewController());
    }

    // Places the window at the size, centred on the screen.
    void placeWindow(const QSize &size)
    {
        if (window()->isFullScreen())
            window()->showNormal();
        const QRect screen = window()->screen()->geometry();
        const QRect wanted(screen.center() - QPoint(size.width() / 2 - 1, size.height() / 2 - 1), size);
        window()->setGeometry(wanted);
        window()->raise();
        window()->activateWindow();
        pause(400);
        // Without a window manager the first placement may land a pixel off.
        const QPoint off = wanted.topLeft() - window()->mapToGlobal(QPoint(0, 0));
        if (!off.isNull()) {
            window()->move(window()->pos() + off);
            pause(200);
        }
    }

    // Looks at the state as it stands and keeps its picture.
    void visit(const QString &state, const Expectations &given = {})
    {
        pause(250);
        Expectations expectations = given;
        if (delegate && content().viewer() && content().viewer()->view())
            expectations.opaque.append({QStringLiteral("viewer"), content().viewer()->view()});
        // A top-bar panel left open is part of the state: it lies over the
        // screen on purpose and inside the window.
        if (delegate) {
            const auto openPanel = [&expectations](const QString &name, QWidget *panel) {
                if (!panel || !panel->isVisible())
                    return;
                for (const auto &given : expectations.panels)
                    if (given.second == panel)
                        return;
                expectations.panels.append({name, panel});
            };
            if (content().settingsViewController())
                openPanel(QStringLiteral("settings hub"), content().settingsViewController()->view());
            if (content().downloadViewController())
                openPanel(QStringLiteral("download panel"), content().downloadViewController()->selfView());
            if (content().accountManagementViewController())
                openPanel(QStringLiteral("account window"), content().accountManagementViewController()->selfView());
        }
        ++stateNumber;
        const QString name = QStringLiteral("%1-%2").arg(stateNumber, 2, 10, QLatin1Char('0')).arg(state);
        // Fades and slides (the grid's items) end before the state is
        // judged: a passing frame is not what the reader reads.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (const QAbstractAnimation *a : delegate->window()->findChildren<QAbstractAnimation *>())
                    if (a->state() == QAbstractAnimation::Running)
                        return false;
                return true;
            }(),
            1000);
        const QImage shot = checker->check(sizeName, name, expectations);
        const QString dir = QStringLiteral(ORVEL_SCREENS_DIR) + QLatin1Char('/') + sizeName;
        QDir().mkpath(dir);
        shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        visited.append(sizeName + QLatin1Char('/') + name);
    }
    // A state that could not be reached is a finding of its own.
    void unreached(const QString &state, const QString &why)
    {
        Expectations e;
        e.notes.append(QStringLiteral("not reached: ") + why);
        visit(state, e);
    }

    // ---- The tour.
    void tourAt(const QSize &size, bool first);
    void tourAccount(bool first);
    void tourSettings(bool first);
    void tourLibrary();
    void tourLists();
    void tourEpub();
    void tourPdf();
    void tourComic();
    void tourSignOutQuestion();
    void tourLongAlerts();
    void tourPdfSettings(PDFViewer *viewer);
    void tourComicPageListMarked(ComicViewer *viewer);
    void tourPurchaseSet(PurchaseListViewController *purchases);
    void tourShelfDrag(MyLibraryViewController *lib);
    std::shared_ptr<CoreBookInfo> bookOfType(const QString &type) const;
    static Expectations gridTitles(MyLibraryViewController *lib);
    BaseViewer *openViewer(const QString &notification, const std::shared_ptr<CoreBookInfo> &book);
    void closeViewer();

    // Signs the store account out locally, as a new installation is.
    void signOutLocally()
    {
        auto user = manager().m_UserList().value(CoreDataManager::StoreAccountId);
        if (!user)
            return;
        user->userId = QStringLiteral("");
        user->userNo = QStringLiteral("");
        user->isRegistered = false;
        manager().SaveUserInfo(user);
        content().setAccountAdminButtonImage();
    }

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<ScreenChecks::Checker> checker;
    ScriptedAlertService alerts;
    QuietNotices notices;
    TourModalService modal;
    ScriptedOpenPanelService openPanel;
    RecordingUrlOpener opener;
    QString epubPath, secondEpubPath, pdfPath, comicPath;
    QString sizeName;
    int stateNumber = 0;
    QStringList visited;
};

std::shared_ptr<CoreBookInfo> ScreenTourTest::bookOfType(const QString &type) const
{
    for (const auto &book : CoreDataManager::sharedInstance().m_BookList())
        if (book->contentsType.compare(type, Qt::CaseInsensitive) == 0 && book->storeId != QLatin1String("mivo_paxel")
            && !book->savePath.isEmpty())
            return book;
    for (const auto &book : CoreDataManager::sharedInstance().m_BookList())
        if (book->contentsType.compare(type, Qt::CaseInsensitive) == 0)
            return book;
    return nullptr;
}

// The titles the grid paints under its covers (the items are painted, not
// widgets), where the item draws them: below the 170-point cover that
// starts 24 points into the item, in a band of 36 points, clear of the
// small icon at the item's left.
Expectations ScreenTourTest::gridTitles(MyLibraryViewController *lib)
{
    Expectations e;
    MyLibraryKCollectionViewController *grid = lib ? lib->collecionViewKController() : nullptr;
    OrvelCollectionView *view = grid ? grid->bookshelfCollectionView() : nullptr;
    if (!view || !view->isVisible() || !view->model())
        return e;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        auto item = std::dynamic_pointer_cast<BookshelfCollectionViewItem>(view->materialisedItemAtIndex(i));
        const QRect bounds = view->visualRect(view->model()->index(i, 0));
        if (!item || !bounds.intersects(view->viewport()->rect()))
            continue;
        const QRect band(bounds.left() + 27, bounds.top() + 24 + 170 + 12, bounds.width() - 39, 36);
        const QFontMetrics fm(view->font());
        const int width = std::min(fm.horizontalAdvance(item->bookTitle()), band.width());
        const QRect box(band.left() + (band.width() - width) / 2, band.top(), width,
                        std::min(band.height(), fm.height() * (fm.horizontalAdvance(item->bookTitle()) > band.width() ? 2 : 1)));
        QColor nominal;
        if (auto layout = item->currentLayout())
            nominal = layout->itemTitleTextAttributes().foregroundColor;
        e.paintedTexts.append({QStringLiteral("grid title %1").arg(i), view->viewport(), box, item->bookTitle(), nominal});
    }
    return e;
}

void ScreenTourTest::tourAt(const QSize &size, bool first)
{
    sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    stateNumber = 0;
    placeWindow(size);

    // The start-up notice, a new one for each size; it has no second button
    // text.
    store.setReply(AppPopUp::NoticePath, FakeStore::Reply::json(
        QStringLiteral(R"([{"AppName":"pc_mac","Title":"새 기능 안내","Body":"서재 화면이 새로워졌습니다. 책장을 만들어 책을 정리해 보세요.","Display":"O","UpdateDate":"%1"}])")
            .arg(sizeName).toUtf8()));
    content().requestAppNotice();
    if (waitUntil([this] { return content().appNoticePopup() && content().appNoticePopup()->view()->isVisible(); }, 10000)) {
        Expectations e;
        e.panels.append({QStringLiteral("start-up notice"), content().appNoticePopup()->view()});
        visit(QStringLiteral("start-up-notice"), e);
        content().appNoticePopup()->onClose();
        pause(100);
    } else {
        unreached(QStringLiteral("start-up-notice"), QStringLiteral("the notice did not show"));
    }

    tourAccount(first);
    tourSettings(first);
    tourLists();
    tourLongAlerts();
    tourLibrary();
    tourEpub();
    tourPdf();
    tourComic();
}

void ScreenTourTest::tourAccount(bool first)
{
    (void)first;
    signOutLocally();
    content().onMyBookshelfButton();
    pause(200);
    visit(QStringLiteral("library-signed-out"));

    QTest::mouseClick(content().accountAdminButton, Qt::LeftButton);
    AccountManagementViewController *account = content().accountManagementViewController();
    if (!account || !waitUntil([account] { return account->selfView() && account->selfView()->isVisible(); }, 5000)) {
        unreached(QStringLiteral("account-signed-out"), QStringLiteral("the account window did not open"));
        return;
    }
    AccountManagementView *view = account->selfView();
    {
        Expectations e;
        e.panels.append({QStringLiteral("account window"), view});
        visit(QStringLiteral("account-signed-out"), e);
    }
    view->identifyTextField->setText(QStringLiteral("reader01"));
    view->passwordTextField->setText(QStringLiteral("secret"));
    view->onClickLogin();
    if (!waitUntil([this] { return manager().isLogin() && content().accountManagementViewController()
                                   && content().accountManagementViewController()->selfView()
                                   && content().accountManagementViewController()->selfView()->isPaxelID; },
                   15000)) {
        unreached(QStringLiteral("account-signed-in"), QStringLiteral("the sign-in did not finish"));
    } else {
        pause(300);
        // The question that follows a sign-in, answered "no": the account
        // window stays.
        QWidget *question = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (w->inherits("OrvelAccountMagamentAlert") && w->isVisible())
                question = w;
        if (question) {
            Expectations q;
            q.panels.append({QStringLiteral("sign-in question"), question});
            visit(QStringLiteral("account-signed-in-question"), q);
            for (QAbstractButton *b : question->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text() == QStringLiteral("아니오")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            pause(300);
        }
        Expectations e;
        if (content().accountManagementViewController())
            e.panels.append({QStringLiteral("account window"), content().accountManagementViewController()->selfView()});
        visit(QStringLiteral("account-signed-in"), e);
        tourSignOutQuestion();
    }
    content().blockActionButton();
    pause(150);
    // The membership the store reported lets the book-club tab open.
    if (auto user = manager().m_UserList().value(CoreDataManager::StoreAccountId)) {
        user->isBookClubUsed = true;
        if (user->BookClubEndDate.isEmpty())
            user->BookClubEndDate = QStringLiteral("2099-12-31 23:59:58");
        manager().SaveUserInfo(user);
    }
}

void ScreenTourTest::tourSettings(bool first)
{
    QTest::mouseClick(content().setupButton, Qt::LeftButton);
    SettingsViewController *hub = content().settingsViewController();
    if (!hub || !hub->view()) {
        unreached(QStringLiteral("settings-hub"), QStringLiteral("the settings hub did not open"));
        return;
    }
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("settings hub"), hub->view()});
        visit(QStringLiteral("settings-hub"), e);
    }
    SettingsView *settings = hub->view();
    const QList<QPair<QString, SettingMenuButton *>> dialogs = {
        {QStringLiteral("settings-viewer-dialog"), settings->synchroSettingViewCallButton},
        {QStringLiteral("settings-books-folder-dialog"), settings->savePathChangeViewCallButton},
        {QStringLiteral("settings-about-dialog"), settings->programInfoViewCallButton},
    };
    for (const auto &[state, button] : dialogs) {
        bool seen = false;
        modal.visit = [&, name = state](QDialog &dialog) {
            seen = true;
            Expectations e;
            e.panels.append({QStringLiteral("dialog"), &dialog});
            visit(name, e);
        };
        if (button && button->isVisible() && hub->view()->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else if (state.contains(QLatin1String("viewer")))
            settings->synchroSettingViewCall();
        else if (state.contains(QLatin1String("folder")))
            settings->savePathChangeViewCall();
        else
            settings->programInfoViewCall();
        pause(100);
        modal.visit = nullptr;
        if (!seen)
            unreached(state, QStringLiteral("the dialog did not run"));
        if (!content().settingsViewController())
            break;
    }

    // The import: the reader's files through the import panel.
    if (!content().settingsViewController()) {
        QTest::mouseClick(content().setupButton, Qt::LeftButton);
        pause(150);
    }
    hub = content().settingsViewController();
    if (!hub) {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the settings hub did not open again"));
        return;
    }
    settings = hub->view();

    // Qt's own file chooser, as the import opens it, cancelled.
    OpenPanelService::setShared(nullptr);
    if (settings->userBookAddViewCallButton && settings->userBookAddViewCallButton->isVisible())
        QTest::mouseClick(settings->userBookAddViewCallButton, Qt::LeftButton);
    else
        settings->userBookAddViewCall();
    QFileDialog *chooser = nullptr;
    waitUntil([&chooser] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                chooser = d;
        return chooser != nullptr;
    }, 5000);
    if (chooser) {
        pause(500);
        Expectations e;
        e.panels.append({QStringLiteral("file chooser"), chooser});
        // It speaks the program's language and carries a title of its own.
        QStringList english;
        for (QAbstractButton *b : chooser->findChildren<QAbstractButton *>()) {
            const QString t = b->text().remove(QLatin1Char('&'));
            if (t == QLatin1String("Open") || t == QLatin1String("Cancel") || t == QLatin1String("Choose"))
                english.append(t);
        }
        for (QLabel *l : chooser->findChildren<QLabel *>())
            if (l->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Look in")) || l->text().startsWith(QLatin1String("File &name")))
                english.append(l->text().remove(QLatin1Char('&')));
        if (!english.isEmpty())
            e.notes.append(QStringLiteral("the file chooser speaks English: ") + english.join(QStringLiteral(", ")));
        if (chooser->windowTitle().isEmpty() || chooser->windowTitle() == QCoreApplication::applicationName())
            e.notes.append(QStringLiteral("the file chooser is titled \"%1\"").arg(chooser->windowTitle()));
        visit(QStringLiteral("import-file-chooser"), e);
        chooser->reject();
        pause(300);
    } else {
        unreached(QStringLiteral("import-file-chooser"), QStringLiteral("no file chooser opened"));
    }
    OpenPanelService::setShared(&openPanel);
    if (!content().settingsViewController()) {
        QTest::mouseClick(content().setupButton, Qt::LeftButton);
        pause(150);
    }
    hub = content().settingsViewController();
    if (!hub) {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the settings hub did not open again"));
        return;
    }
    settings = hub->view();
    const int before = int(manager().m_BookList().size());
    openPanel.choices.append(first ? QStringList{epubPath, pdfPath, comicPath} : QStringList{secondEpubPath});
    const int expected = first ? 3 : 1;
    if (settings->userBookAddViewCallButton && settings->userBookAddViewCallButton->isVisible())
        QTest::mouseClick(settings->userBookAddViewCallButton, Qt::LeftButton);
    else
        settings->userBookAddViewCall();
    if (waitUntil([settings] { return settings->userBookAddViewController
                                      && settings->userBookAddViewController->view()->isVisible(); }, 5000)) {
        Expectations e;
        e.panels.append({QStringLiteral("import panel"), settings->userBookAddViewController->view()});
        // Once the import starts the drop-down has closed, as after any choice.
        if (settings->isVisible())
            e.notes.append(QStringLiteral("the settings drop-down stays open while the import runs"));
        visit(QStringLiteral("import-panel"), e);
    } else {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the import panel did not show"));
    }
    if (!waitUntil([&] { return int(manager().m_BookList().size()) >= before + expected
                                && (!content().settingsViewController() || !settings->userBookAddViewController); },
                   60000))
        unreached(QStringLiteral("import-finished"),
                  QStringLiteral("the import added %1 of %2 books").arg(int(manager().m_BookList().size()) - before).arg(expected));
    content().blockActionButton();
    pause(300);
}

void ScreenTourTest::tourLibrary()
{
    content().onMyBookshelfButton();
    MyLibraryViewController *lib = library();
    if (!lib) {
        unreached(QStringLiteral("library-grid"), QStringLiteral("no library screen"));
        return;
    }
    lib->doStart();
    pause(300);
    if (lib->listType() != 0)
        lib->toggleListType();
    pause(200);
    visit(QStringLiteral("library-grid"), gridTitles(lib));

    // The detail pane of the first book, and of a set when there is one,
    // opened by a click on the cover.
    if (MyLibraryKCollectionViewController *grid = lib->collecionViewKController()) {
        const auto books = grid->currentBookshelfBooks();
        int single = -1, set = -1;
        for (int i = 0; i < books.size(); ++i) {
            const bool isSet = !books.at(i)->setEbookList.isEmpty();
            if (isSet && set < 0)
                set = i;
            if (!isSet && single < 0)
                single = i;
        }
        OrvelCollectionView *view = grid->bookshelfCollectionView();
        const auto clickItem = [view](int index) {
            const QRect item = view->visualRect(view->model()->index(index, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(item.center().x(), item.top() + 100));
        };
        if (single >= 0) {
            clickItem(single);
            pause(400);
            Expectations e = gridTitles(lib);
            e.panels.append({QStringLiteral("detail pane"), grid->detailView()});
            visit(QStringLiteral("library-detail-pane"), e);
            grid->closeDetailView();
            pause(200);
        } else {
            unreached(QStringLiteral("library-detail-pane"), QStringLiteral("no book in the grid"));
        }
        if (set >= 0) {
            clickItem(set);
            pause(400);
            Expectations e = gridTitles(lib);
            e.panels.append({QStringLiteral("set pane"), grid->setDetailView()});
            visit(QStringLiteral("library-set-pane"), e);
            grid->closeDetailView();
            pause(200);
            lib->setBookList(books.at(set));
            pause(400);
            visit(QStringLiteral("library-set-volumes"), gridTitles(lib));
            lib->detailBack();
            pause(200);
        } else {
            unreached(QStringLiteral("library-set-volumes"), QStringLiteral("no set in the library"));
        }
    }

    // Edit mode with a book ticked, the move list and the delete alert.
    lib->bookShelfEdit();
    pause(150);
    if (!lib->currentBooksArray().isEmpty())
        lib->selectedCell(QList<std::shared_ptr<CoreBookInfo>>{lib->currentBooksArray().first()});
    pause(150);
    {
        Expectations e;
        e.shown = {{QStringLiteral("select-all check"), lib->allDeleteCheckButton},
                   {QStringLiteral("delete button"), lib->selecteDeleteButton},
                   {QStringLiteral("move button"), lib->moveBookButton},
                   {QStringLiteral("complete button"), lib->completeButton}};
        visit(QStringLiteral("library-edit-selection"), e);
    }
    // Shelves to move to.
    lib->onBtnAddUserbookshelf(QStringLiteral("읽을 책 %1").arg(sizeName));
    lib->onBtnAddUserbookshelf(QStringLiteral("소설 %1").arg(sizeName));
    pause(150);
    lib->bookShelfMoveMenu(lib->moveBookButton);
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("move-to-shelf list"), lib->moveBookshelfViewBase});
        visit(QStringLiteral("library-move-list"), e);
    }
    lib->bookShelfMoveMenu(lib->moveBookButton);
    pause(100);
    tourShelfDrag(lib);
    lib->bookShelfDelete();
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("delete alert"), lib->deleteBookAlert});
        visit(QStringLiteral("library-delete-alert"), e);
    }
    lib->onBtnDeleteBookCancel();
    lib->bookShelfComplete();
    pause(150);

    // The sidebar with user shelves, a shelf chosen, and the shelves' edit mode.
    lib->openMyBookshelves();
    pause(150);
    lib->selectUserBookShelf(0);
    pause(200);
    visit(QStringLiteral("library-user-shelf"));
    lib->editUserBookShelf();
    pause(200);
    visit(QStringLiteral("library-shelf-edit"));
    lib->editUserBookShelf();
    lib->onBtnSelectDefaultbookshelf();
    pause(200);

    // Search with typed text.
    lib->searchViewCall();
    pause(150);
    if (lib->searchTextField) {
        lib->searchTextField->setFocus();
        QTest::keyClicks(lib->searchTextField, QStringLiteral("wa"));
    }
    pause(300);
    {
        Expectations e;
        e.shown.append({QStringLiteral("search field"), lib->searchTextField});
        visit(QStringLiteral("library-search"), e);
    }
    lib->searchViewClose();
    pause(150);

    // The list view and its detail.
    lib->toggleListType();
    pause(300);
    {
        Expectations e;
        e.titled.append({QStringLiteral("list header"), lib->tableViewHeaderView});
        visit(QStringLiteral("library-list"), e);
    }
    lib->toggleListType();
    pause(200);
}

// A cover dragged in edit mode over the shelf list: the shelf under the
// pointer is marked, and the small picture that follows the pointer (put
// here where the drag draws it, beside the pointer) leaves it in sight.
void ScreenTourTest::tourShelfDrag(MyLibraryViewController *lib)
{
    QTableView *shelves = lib->userBookshelfTableView;
    OrvelCollectionView *view =
        lib->collecionViewKController() ? lib->collecionViewKController()->bookshelfCollectionView() : nullptr;
    if (!view || !shelves || !shelves->isVisible() || shelves->model()->rowCount() < 2) {
        unreached(QStringLiteral("library-drag-over-shelf"), QStringLiteral("no shelf list to drag onto"));
        return;
    }
    if (view->dragImage().isNull())
        view->selectItem(0);
    const int row = 1;
    const QPoint pointer(shelves->viewport()->width() / 3, shelves->rowViewportPosition(row) + shelves->rowHeight(row) / 2);
    lib->markDropShelf(shelves, lib->bookDropRow(shelves, view, pointer));
    QLabel picture(window());
    picture.setAttribute(Qt::WA_TransparentForMouseEvents);
    picture.setPixmap(view->dragImage());
    picture.adjustSize();
    picture.move(shelves->viewport()->mapTo(window(), pointer) + OrvelCollectionView::kDragImageOffset);
    picture.show();
    Expectations e;
    if (!lib->dropShelfMarker() || !lib->dropShelfMarker()->isVisible())
        e.notes.append(QStringLiteral("the shelf under the dragged book is not marked"));
    if (picture.pixmap().isNull())
        e.notes.append(QStringLiteral("no picture follows the dragged book"));
    visit(QStringLiteral("library-drag-over-shelf"), e);
    lib->markDropShelf(shelves, -1);
}

// The set's row opened into its pane, and the set's volumes as the list
// shows them: authors in their column, real sizes, volumes in order.
void ScreenTourTest::tourPurchaseSet(PurchaseListViewController *purchases)
{
    int setRow = -1;
    for (int row = 0; row < purchases->numberOfRows() && setRow < 0; ++row)
        if (const auto record = purchases->currentPurchaseList.value(row); record && record->isGroupRoot())
            setRow = row;
    if (setRow < 0) {
        unreached(QStringLiteral("purchase-set-pane"), QStringLiteral("no set in the purchase list"));
        return;
    }
    const auto set = purchases->currentPurchaseList.value(setRow);
    purchases->tableViewClick(setRow);
    pause(1200); // the pane fades in
    visit(QStringLiteral("purchase-set-pane"));
    purchases->tableViewClick(setRow);
    pause(300);
    purchases->moveSetTable(set);
    pause(400);
    Expectations e;
    for (int row = 0; row < purchases->numberOfRows(); ++row)
        if (const auto volume = purchases->currentPurchaseList.value(row); volume && volume->fileSize <= 0)
            e.notes.append(QStringLiteral("the volume \"%1\" has no size").arg(volume->title));
    visit(QStringLiteral("purchase-set-volumes"), e);
    purchases->goBackFromDetail();
    pause(300);
}

void ScreenTourTest::tourLists()
{
    content().onPurchaseListButton();
    auto *purchases = dynamic_cast<PurchaseListViewController *>(content().purchaseListViewController());
    if (!purchases || !waitUntil([purchases] { return purchases->numberOfRows() > 0; }, 20000)) {
        unreached(QStringLiteral("purchase-list"), QStringLiteral("the purchase list did not fill"));
    } else {
        pause(500);
        visit(QStringLiteral("purchase-list"));
        // A title's row opened into its pane, with the pane's download button.
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (!record || record->ebookId != QLatin1String("E-WL"))
                continue;
            purchases->tableViewClick(row);
            pause(1200);  // the pane fades in
            Expectations e;
            // The pane's title is white on its slate ground.
            if (EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row))
                e.inks.append({QStringLiteral("purchase pane title"), cell->detailBookTitle, Qt::white});
            visit(QStringLiteral("purchase-list-open-row"), e);
            purchases->tableViewClick(row);
            pause(300);
        }
        // Download the set's volumes (they make a set in the library) and
        // start the slow book, then look at the download panel.
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (!record)
                continue;
            if (!record->setEbookList.isEmpty()) {
                for (const auto &volume : record->setEbookList)
                    if (!manager().m_BookList().contains(volume->uniqueId))
                        DownloadProcess::sharedDownloadProcess().addDownload(volume);
            }
        }
        waitUntil([] { return !DownloadProcess::sharedDownloadProcess().isDownloading(); }, 30000);
        tourPurchaseSet(purchases);
        for (int row = 0; row < purchases->numberOfRows(); ++row) {
            const auto record = purchases->currentPurchaseList.value(row);
            if (record && record->ebookId == QLatin1String("E-SLOW")
                && !manager().m_BookList().contains(record->uniqueId)) {
                EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row);
                if (cell && cell->downloadButton && cell->downloadButton->isVisible())
                    QTest::mouseClick(cell->downloadButton, Qt::LeftButton);
                else
                    DownloadProcess::sharedDownloadProcess().addDownload(record);
            }
        }
        // Half downloaded: the button's title lies half over its fill.
        const auto slowButton = [purchases]() -> TarnoGhostButton * {
            for (int row = 0; row < purchases->numberOfRows(); ++row) {
                const auto record = purchases->currentPurchaseList.value(row);
                if (record && record->ebookId == QLatin1String("E-SLOW"))
                    if (EbookPurchaseListTableCellView *cell = purchases->cellAtRow(row))
                        return cell->downloadButton;
            }
            return nullptr;
        };
        waitUntil([&slowButton] { return slowButton() && slowButton()->progress() >= 0.45; }, 20000);
        pause(300);
        {
            Expectations e;
            if (!slowButton() || slowButton()->progress() < 0.45)
                e.notes.append(QStringLiteral("the slow book's row showed no download half way"));
            visit(QStringLiteral("purchase-list-downloading"), e);
        }
        QTest::mouseClick(content().downloadButton, Qt::LeftButton);
        pause(300);
        DownloadViewController *downloads = content().downloadViewController();
        if (!downloads || !downloads->selfView()) {
            unreached(QStringLiteral("download-panel"), QStringLiteral("the download panel did not open"));
        } else {
            Expectations e;
            e.panels.append({QStringLiteral("download panel"), downloads->selfView()});
            if (!DownloadProcess::sharedDownloadProcess().isDownloading())
                e.notes.append(QStringLiteral("no download was running while the panel was looked at"));
            visit(QStringLiteral("download-panel"), e);
        }
        content().blockActionButton();
        DownloadProcess::sharedDownloadProcess().removeAllDownload();
        pause(300);
    }

    content().onBookClubListButton();
    auto *club = dynamic_cast<BookClubListViewController *>(content().bookClubListViewController());
    if (!club || !waitUntil([club] { return club->numberOfRows() > 0; }, 20000)) {
        QString why = QStringLiteral("the book-club list did not fill");
        if (content().bookClubWarningAlert())
            why += QStringLiteral(" (the book-club warning showed)");
        unreached(QStringLiteral("book-club-list"), why);
        content().alertOtherReturn();
    } else {
        pause(500);
        // The store's "userSelected" 0 and 1 both mean chosen (the first two
        // titles; each offers to unchoose), 2 not chosen: the list shows
        // the chosen titles only.
        Expectations e;
        for (const auto &title : club->currentPurchaseList)
            if (title && !title->userSelected)
                e.notes.append(QStringLiteral("the list shows the title \"%1\" that is not chosen").arg(title->title));
        visit(QStringLiteral("book-club-list"), e);
    }
    content().onMyBookshelfButton();
    pause(400);
}

BaseViewer *ScreenTourTest::openViewer(const QString &notification, const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return nullptr;
    postViewerRequest(notification, book);
    return content().viewer();
}

void ScreenTourTest::closeViewer()
{
    if (!content().viewer())
        return;
    // The library tab releases the open viewer (its state saved).
    content().onMyBookshelfButton();
    waitUntil([this] { return !content().viewer(); }, 10000);
    flushDeletes();
    pause(200);
}

void ScreenTourTest::tourEpub()
{
    auto *viewer = dynamic_cast<JOVePubViewController *>(openViewer(QStringLiteral("ShowEPUBViewer"), bookOfType(QStringLiteral("EPUB"))));
    // Shown and counted: the reader may read while the count runs, but the
    // page numbers show once it ends.
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && !viewer->m_bPrepareContent
                                        && viewer->leftPageNo >= 0 && viewer->totalPageNo > 0
                                        && viewer->percenText->isHidden(); }, 90000)) {
        unreached(QStringLiteral("epub-reading"), QStringLiteral("the EPUB viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(800);
    viewer->uePubView->MoveToNextPage();
    pause(800);
    {
        // The viewer settings ask for the page, chapter or author at the
        // bottom; they show without the pointer over the bottom bar.
        Expectations e;
        e.shown.append({QStringLiteral("bottom book information"), viewer->ubottomBookInfoView});
        visit(QStringLiteral("epub-reading"), e);
    }

    {
        // The page history: after a jump to the last page and back, the
        // bottom bar's button offers the last page again, named in full.
        const int from = viewer->leftPageNo;
        viewer->uePubView->MoveToPage(viewer->totalPageNo);
        waitUntil([viewer, from] { return viewer->leftPageNo != from; }, 10000);
        pause(400);
        viewer->onPageUndo();
        waitUntil([viewer] { return !viewer->uPageRedoBtn->text().isEmpty(); }, 10000);
        viewer->uBottomView->show();
        viewer->uBottomView->raise();
        pause(300);
        Expectations e;
        e.shown.append({QStringLiteral("page history button"), viewer->uPageRedoBtn});
        e.paintedTexts.append({QStringLiteral("page history button title"), viewer->uPageRedoBtn,
                               viewer->uPageRedoBtn->rect(), viewer->uPageRedoBtn->text(), QColor(Qt::white)});
        if (viewer->uPageRedoBtn->text().isEmpty())
            e.notes.append(QStringLiteral("the page history offered no page"));
        visit(QStringLiteral("epub-history-button"), e);
        viewer->uBottomView->hide();
    }

    // A bookmark, so that the annotation list has a card to show.
    viewer->onBookmark();
    pause(500);

    const struct Panel {
        const char *state;
        std::function<void()> open;
        QWidget *panel;
        QWidget *title;
    } panels[] = {
        {"epub-contents", [viewer] { viewer->onTocPress(); }, viewer->viewTocSet, viewer->uviewTocTitleView},
        {"epub-annotation-list", [viewer] { viewer->onAnnoPress(); }, viewer->viewAnnoSet, viewer->uviewAnnoTitleView},
        {"epub-search", [viewer] { viewer->onSearchPress(); }, viewer->viewSearchSet, viewer->uviewSearchTitleView},
        {"epub-reading-settings", [viewer] { viewer->onConfig(); }, viewer->configMenuView,
         viewer->uviewSettingsTitleView},
    };
    for (const Panel &p : panels) {
        p.open();
        pause(400);
        const QString state = QString::fromLatin1(p.state);
        if (state == QLatin1String("epub-search") && viewer->uSearchTabSearchTextField) {
            viewer->uSearchTabSearchTextField->setFocus();
            viewer->uSearchTabSearchTextField->setText(QStringLiteral("the"));
            QTest::keyClick(viewer->uSearchTabSearchTextField, Qt::Key_Return);
            waitUntil([viewer] { return viewer->searchResultModel && viewer->searchResultModel->rowCount() > 0; }, 20000);
            // Hits keep coming while the search runs: look once they stop.
            for (int round = 0; round < 20 && viewer->searchResultModel; ++round) {
                const int rows = viewer->searchResultModel->rowCount();
                pause(700);
                if (viewer->searchResultModel && viewer->searchResultModel->rowCount() == rows)
                    break;
            }
            pause(500);
        }
        if (state == QLatin1String("epub-reading-settings"))
            pause(800);
        Expectations e;
        e.panels.append({state, p.panel});
        e.titled.append({state + QStringLiteral(" title bar"), p.title});
        if (state == QLatin1String("epub-search") && (!viewer->searchResultModel || viewer->searchResultModel->rowCount() == 0))
            e.notes.append(QStringLiteral("the search for \"the\" showed no hits"));
        visit(state, e);
        if (state == QLatin1String("epub-search") && viewer->searchResultModel
            && viewer->searchResultModel->rowCount() > 1) {
            // The rows further down the list, scrolled into view.
            viewer->searchTableView->scrollTo(
                viewer->searchResultModel->index(viewer->searchResultModel->rowCount() - 1, 0));
            pause(300);
            visit(QStringLiteral("epub-search-scrolled"), e);
        }
        viewer->closeSideViews();
        pause(200);
    }

    {
        // The contents of a long book: three- and four-digit page numbers,
        // more rows than the panel holds (a scroll bar beside the numbers).
        const QVariantList shown = viewer->m_arrTocDatas;
        viewer->m_arrTocDatas.clear();
        for (int i = 0; i < 40; ++i)
            viewer->m_arrTocDatas.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("제 %1 장 긴 책의 장").arg(i + 1)},
                                                     {QStringLiteral("page"), i < 39 ? 99 + i * 41 : 1719},
                                                     {QStringLiteral("depth"), i % 3 == 2 ? 1 : 0},
                                                     {QStringLiteral("href"), QStringLiteral("c.xhtml")}});
        viewer->onTocPress();
        pause(400);
        Expectations e;
        e.panels.append({QStringLiteral("epub-contents-long"), viewer->viewTocSet});
        visit(QStringLiteral("epub-contents-long"), e);
        viewer->closeSideViews();
        viewer->m_arrTocDatas = shown;
        pause(200);
    }

    // Drag-select a passage: the selection menu appears.
    // A reader's drag across the left page, given to the main window as the
    // window system gives it: the window routes it to the page under the
    // pointer (the web engine's render widget), which selects as it does
    // under a real pointer.
    QWindow *surface = viewer->uePubView->window()->windowHandle();
    QWidget *page = viewer->uePubView->m_uMainWebView;
    if (surface && page) {
        const QRect area(page->mapTo(page->window(), QPoint(0, 0)), page->size());
        const QPoint from(area.left() + area.width() * 12 / 100, area.top() + area.height() * 30 / 100);
        const QPoint to(area.left() + area.width() * 40 / 100, area.top() + area.height() * 45 / 100);
        QTest::mouseMove(surface, from);
        pause(50);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(surface, from + (to - from) * step / 8);
            pause(40);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    }
    // The engine's popover, found by its class.
    const auto shownPopover = [] () -> QWidget * {
        for (QWidget *w : QApplication::allWidgets())
            if (w->inherits("JOVePubPopover") && w->isVisible())
                return w;
        return nullptr;
    };
    const bool menu = waitUntil([&] { return shownPopover() != nullptr; }, 4000);
    {
        Expectations e;
        if (menu)
            e.panels.append({QStringLiteral("selection menu"), shownPopover()});
        else
            e.notes.append(QStringLiteral("drag-selecting text showed no selection menu"));
        visit(QStringLiteral("epub-selection-menu"), e);
    }
    viewer->uePubView->_closePopupMenu(true);
    pause(150);

    // The memo editor, where the engine would place it for a passage in the
    // middle of the left page.
    const QSize bounds = viewer->view()->size();
    const auto position = viewer->uePubView->_calPopupPosition(bounds.width() / 4, bounds.height() * 3 / 5,
                                                                bounds.width() / 4 + 120, bounds.height() * 3 / 5 + 20,
                                                                300, 300);
    viewer->showMemoPopup(position, QStringLiteral("April is the cruellest month"));
    pause(300);
    {
        Expectations e;
        e.panels.append({QStringLiteral("memo editor"), viewer->uMemoPopupBaseView});
        visit(QStringLiteral("epub-memo-editor"), e);
    }
    viewer->onMemoPopupCancel();
    pause(200);

    // The bookmarked page: the ribbon leaves the toolbar reachable.
    visit(QStringLiteral("epub-bookmarked"));
    viewer->onBookmark();
    pause(300);

    // Full screen.
    viewer->onBtnFullScreen();
    waitUntil([this] { return window()->isFullScreen(); }, 3000);
    pause(800);
    visit(QStringLiteral("epub-full-screen"));
    viewer->onBtnFullScreen();
    waitUntil([this] { return !window()->isFullScreen(); }, 3000);
    const QStringList parts = sizeName.split(QLatin1Char('x'));
    placeWindow(QSize(parts.value(0).toInt(), parts.value(1).toInt()));
    closeViewer();
}

void ScreenTourTest::tourPdf()
{
    auto *viewer = dynamic_cast<PDFViewer *>(openViewer(QStringLiteral("ShowPDFViewer"), bookOfType(QStringLiteral("PDF"))));
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && viewer->isStarted() && viewer->pageCount() > 0; }, 30000)) {
        unreached(QStringLiteral("pdf-reading"), QStringLiteral("the PDF viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(600);
    visit(QStringLiteral("pdf-reading"));

    viewer->showTOC();
    pause(400);
    {
        Expectations e;
        e.panels.append({QStringLiteral("outline"), viewer->tocViewController()});
        if (viewer->tocViewController())
            e.titled.append({QStringLiteral("outline title bar"), viewer->tocViewController()->titleView});
        visit(QStringLiteral("pdf-outline"), e);
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);

    viewer->showSearchStringViewController();
    pause(300);
    if (SearchViewController *search = viewer->searchTextViewController()) {
        if (search->searchTextInput) {
            search->searchTextInput->setText(QStringLiteral("alpha"));
            search->search();
        }
        waitUntil([search] { return search->tableView && search->tableView->model()
                                    && search->tableView->model()->rowCount() > 0; }, 15000);
        pause(400);
        Expectations e;
        e.panels.append({QStringLiteral("search panel"), search});
        e.titled.append({QStringLiteral("search title bar"), search->titleView});
        visit(QStringLiteral("pdf-search"), e);
    } else {
        unreached(QStringLiteral("pdf-search"), QStringLiteral("the search panel did not open"));
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);

    viewer->bookmark();
    pause(200);
    viewer->onMovePage(3);
    pause(300);
    viewer->bookmark();
    pause(300);
    visit(QStringLiteral("pdf-bookmarked"));
    tourPdfSettings(viewer);
    viewer->showScrapListView();
    pause(600);
    {
        Expectations e;
        e.panels.append({QStringLiteral("bookmark list"), viewer->scrapListViewController()});
        if (viewer->scrapListViewController())
            e.titled.append({QStringLiteral("bookmark list title bar"), viewer->scrapListViewController()->titleView});
        visit(QStringLiteral("pdf-bookmark-list"), e);
    }
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);
    closeViewer();
}

void ScreenTourTest::tourComic()
{
    auto *viewer = dynamic_cast<ComicViewer *>(openViewer(QStringLiteral("ShowComicViewer"), bookOfType(QStringLiteral("COMIC"))));
    if (!viewer || !waitUntil([&] { return content().viewer() == viewer && viewer->isStarted() && viewer->pageCount() > 0; }, 30000)) {
        unreached(QStringLiteral("comic-single"), QStringLiteral("the comic viewer did not show a page"));
        closeViewer();
        return;
    }
    pause(500);
    viewer->changePageMode(1);
    pause(300);
    viewer->onMovePage(3);
    pause(500);
    visit(QStringLiteral("comic-single"));
    viewer->changePageMode(2);
    pause(600);
    visit(QStringLiteral("comic-spread"));
    viewer->showThumbnailList();
    pause(1200);
    {
        Expectations e;
        if (ViewerThumbnailListViewController *list = viewer->thumbnailListViewController())
            e.panels.append({QStringLiteral("page list"), list->view()});
        else
            e.notes.append(QStringLiteral("the page list did not open"));
        visit(QStringLiteral("comic-page-list"), e);
    }
    if (ViewerThumbnailListViewController *list = viewer->thumbnailListViewController())
        list->dismiss();
    pause(200);
    tourComicPageListMarked(viewer);
    viewer->changePageMode(1);
    pause(500);
    visit(QStringLiteral("comic-single-after-spread"));
    closeViewer();
}

// The sign-out question of the account window, answered "no".
void ScreenTourTest::tourSignOutQuestion()
{
    AccountManagementViewController *account = content().accountManagementViewController();
    AccountManagementView *view = account ? account->selfView() : nullptr;
    if (!view || !view->isPaxelID) {
        unreached(QStringLiteral("account-sign-out-question"), QStringLiteral("no signed-in account window"));
        return;
    }
    view->onClickLogOut();
    pause(200);
    Expectations e;
    if (view->alert)
        e.panels.append({QStringLiteral("sign-out question"), view->alert.data()});
    else
        e.notes.append(QStringLiteral("the sign-out question did not show"));
    visit(QStringLiteral("account-sign-out-question"), e);
    view->alertOtherReturn();
    pause(150);
}

// Alerts whose messages run over several lines, each over the screen that
// shows it, as that screen places it.
void ScreenTourTest::tourLongAlerts()
{
    QWidget *screen = content().view();
    const QString hideWarning = Localized::string(QStringLiteral("HideBookWarningMsg"));
    const QString positionQuestion = Localized::string(QStringLiteral("SyncPositionDiffMove"));
    const struct {
        const char *state;
        std::function<QWidget *()> make;
    } alerts[] = {
        {"alert-file-caution",
         [screen] { return OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), screen); }},
        {"alert-long-two-lines",
         [screen, hideWarning] {
             return OrvelAccountMagamentAlert::initWithNibName(
                 QStringLiteral("OrvelAccountMagamentAlert"), screen, true, true, false, QString(),
                 Localized::string(QStringLiteral("appTitle")), hideWarning, hideWarning,
                 QStringLiteral("popup_icon_question"));
         }},
        {"alert-long-one-message",
         [screen, positionQuestion] {
             return OrvelAccountMagamentAlert::initWithNibName(
                 QStringLiteral("OrvelAccountMagamentAlert"), screen, true, true, false, QString(),
                 Localized::string(QStringLiteral("appTitle")), positionQuestion + QLatin1Char(' ') + positionQuestion,
                 QString(), QStringLiteral("popup_icon_question"));
         }},
        {"alert-purchase-warning",
         [screen, hideWarning] {
             return OrvelPurchaseWarningAlert::initWithNibName(QStringLiteral("OrvelPurchaseWarningAlert"), screen, true,
                                                               hideWarning, hideWarning);
         }},
    };
    for (const auto &a : alerts) {
        QWidget *alert = a.make();
        Expectations e;
        e.panels.append({QString::fromLatin1(a.state), alert});
        visit(QString::fromLatin1(a.state), e);
        delete alert;
    }
}

// The settings panel over a bookmarked page: opaque, titled, legible.
void ScreenTourTest::tourPdfSettings(PDFViewer *viewer)
{
    viewer->onClickSetting();
    pause(300);
    QWidget *panel = viewer->chrome()->viewerSettingView;
    Expectations e;
    e.panels.append({QStringLiteral("viewer settings"), panel});
    e.titled.append({QStringLiteral("viewer settings title bar"), viewer->chrome()->viewerSettingTitleView});
    e.opaque.append({QStringLiteral("viewer settings"), panel});
    visit(QStringLiteral("pdf-viewer-settings"), e);
    viewer->closeSideView(PDFViewer::AllSideViews);
    pause(200);
}

// The page list opened on a later page, its row clicked once: the row is
// marked, and the viewer stays on its page until a double click.
void ScreenTourTest::tourComicPageListMarked(ComicViewer *viewer)
{
    viewer->onMovePage(5);
    pause(300);
    viewer->showThumbnailList();
    pause(800);
    ViewerThumbnailListViewController *list = viewer->thumbnailListViewController();
    if (!list || !list->tableView) {
        unreached(QStringLiteral("comic-page-list-marked"), QStringLiteral("the page list did not open"));
        return;
    }
    const QModelIndex row = list->tableView->model()->index(4, 0);
    list->tableView->scrollTo(row);
    pause(200);
    QTest::mouseClick(list->tableView->viewport(), Qt::LeftButton, {}, list->tableView->visualRect(row).center());
    pause(400);
    Expectations e;
    e.panels.append({QStringLiteral("page list"), list->view()});
    if (!list->tableView->selectionModel()->isRowSelected(4, QModelIndex()))
        e.notes.append(QStringLiteral("a click on the row of page 5 did not mark it"));
    visit(QStringLiteral("comic-page-list-marked"), e);
    list->dismiss();
    pause(200);
}

// One list of everything found, grouped by what was checked, each widget
// once with what was measured and the states it was seen in.
QString report(const QList<ScreenChecks::Finding> &findings)
{
    struct Seen {
        QStringList values;
        QStringList states;
    };
    QMap<QString, QMap<QString, Seen>> grouped;
    for (const ScreenChecks::Finding &f : findings) {
        Seen &seen = grouped[f.check][f.widget];
        if (!seen.values.contains(f.value))
            seen.values.append(f.value);
        const QString state = f.size + QLatin1Char('/') + f.state;
        if (!seen.states.contains(state))
            seen.states.append(state);
    }
    const auto some = [](const QStringList &list, int n, const QString &separator) {
        return list.size() > n ? list.mid(0, n).join(separator) + QStringLiteral(" and %1 more").arg(list.size() - n)
                               : list.join(separator);
    };
    QString out;
    for (auto check = grouped.cbegin(); check != grouped.cend(); ++check) {
        out += QStringLiteral("\n== %1 (%2)\n").arg(check.key()).arg(check.value().size());
        for (auto item = check.value().cbegin(); item != check.value().cend(); ++item)
            out += QStringLiteral("  %1 \u2014 %2\n      in %3\n")
                       .arg(item.key(), some(item.value().values, 3, QStringLiteral(" | ")),
                            some(item.value().states, 4, QStringLiteral(", ")));
    }
    return out;
}

TEST_F(ScreenTourTest, EveryScreenAtBothSizesIsPlacedReachableAndLegible)
{
    ASSERT_TRUE(QFileInfo::exists(epubPath)) << "fixture book wasteland.epub is missing";
    ASSERT_TRUE(launch()) << "the main window did not show the library";
    bool first = true;
    for (const QSize &size : {QSize(1280, 800), QSize(1600, 1000)}) {
        tourAt(size, first);
        first = false;
    }
    std::cout << "screen tour: " << visited.size() << " states kept under " << ORVEL_SCREENS_DIR << "\n";
    EXPECT_TRUE(checker->findings.isEmpty())
        << checker->findings.size() << " findings in " << visited.size() << " states:"
        << report(checker->findings).toStdString();
}

TEST_F(ScreenTourTest, AtDoubleScaleTheWindowFitsTheScreen)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() < 2.0)
        GTEST_SKIP() << "runs as test_screen_tour_scaled, with QT_SCALE_FACTOR=2";
    ASSERT_TRUE(launch()) << "the main window did not show the library";
    sizeName = QStringLiteral("scale2");
    pause(800);
    // The window never asks for more than the screen offers, and shrinks to it.
    const QRect available = window()->screen()->availableGeometry();
    Expectations opened;
    if (window()->width() > available.width() || window()->height() > available.height())
        opened.notes.append(QStringLiteral("the window opened at %1x%2 on a screen of %3x%4")
                                .arg(window()->width()).arg(window()->height())
                                .arg(available.width()).arg(available.height()));
    if (window()->minimumSizeHint().width() > available.width() || window()->minimumSizeHint().height() > available.height()
        || window()->minimumWidth() > available.width() || window()->minimumHeight() > available.height())
        opened.notes.append(QStringLiteral("the window will not shrink below %1x%2 on a screen of %3x%4")
                                .arg(std::max(window()->minimumWidth(), window()->minimumSizeHint().width()))
                                .arg(std::max(window()->minimumHeight(), window()->minimumSizeHint().height()))
                                .arg(available.width()).arg(available.height()));
    visit(QStringLiteral("opened"), opened);
    placeWindow(available.size());
    Expectations fitted;
    if (window()->width() > available.width() || window()->height() > available.height())
        fitted.notes.append(QStringLiteral("fitted to the screen the window is still %1x%2")
                                .arg(window()->width()).arg(window()->height()));
    visit(QStringLiteral("library-grid"), fitted);
    QTest::mouseClick(content().setupButton, Qt::LeftButton);
    pause(300);
    Expectations hub;
    hub.panels.append({QStringLiteral("settings hub"),
                       content().settingsViewController() ? content().settingsViewController()->view() : nullptr});
    visit(QStringLiteral("settings-hub"), hub);
    content().blockActionButton();
    EXPECT_TRUE(checker->findings.isEmpty())
        << checker->findings.size() << " findings in " << visited.size() << " states:"
        << report(checker->findings).toStdString();
}

} // namespace
