// The screen tour: the whole program in one process, as a reader meets it
// on a real display, with the store on 127.0.0.1. It visits every screen,
// panel, dialog and alert at two window sizes and checks in each what the
// display shows: controls inside the window and not covered, legible texts,
// no bare tables, panels next to their buttons inside the window. Every
// state is kept as a PNG under the build folder (screens/<size>/).
#include "ScreenTour.h"

#include "AccountManagementViewController.h"
#include "AppPopUp.h"
#include "ComicFixture.h"
#include "DownloadProcess.h"
#include "DownloadView.h"
#include "EpubFixture.h"
#include "JOVURLProtocol.h"
#include "MainContentFactories.h"
#include "MyLibraryViewController.h"
#include "OrvelButton.h"
#include "PdfFixture.h"
#include "QtTranslations.h"
#include "SettingsView.h"
#include "TestEnvironment.h"
#include "ZipFixture.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <iostream>

#ifndef ORVEL_SCREENS_DIR
// Fallback for a build that does not set the folder, relative to the working directory. It must be
// a string literal, because it is pasted into QStringLiteral below.
#define ORVEL_SCREENS_DIR "screens"
#endif

namespace ScreenTour {

void pause(int ms)
{
    // The condition is never met, so the full time passes.
    TestEnvironment::runUntil([] { return false; }, ms);
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    // The result is false on a time-out. Callers turn that into an unreached state or a failed
    // assertion, so it should not be dropped unless something else shows the outcome.
    return TestEnvironment::runUntil(condition, ms);
}

namespace {

// The engine's schemes must be known before the application object exists.
// The tour runs as a Korean reader's session: the test runner's C locale
// would hide which of Qt's own dialogs speak the program's language.
const bool schemesRegistered = [] {
    // Runs while the program's static objects are initialised, which is before main. LC_ALL
    // outranks LC_MESSAGES and both outrank LANG, so the first two have to be removed for the
    // Korean setting to count. The constant exists only to make this run.
    JOVURLProtocol::registerSchemes();
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    return true;
}();

const QString ClubListPath = QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList");
const QString DeviceAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceAuth");

// Makes a plain cover in one colour, so that books can be told apart in the pictures without image
// files among the fixtures.
QByteArray coverPng(const QColor &color)
{
    QImage image(120, 170, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    // The outline runs from 8 to 112 across and from 8 to 162 down, because drawRect with a
    // one-pixel pen covers one pixel more than the given width and height. In an image of 120 by
    // 170 that leaves a border of 8 pixels at the left and top and 7 at the right and bottom.
    painter.drawRect(8, 8, 104, 154);
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Puts the test's doubles in place of the shared services and prepares the store and the books.
// All of this must be done before launch creates the application delegate, which then starts up
// against the doubles.
void ScreenTourTest::SetUp()
{
    MainWindowTest::SetUp();
    // Skipping leaves SetUp here, and the test body does not run. GoogleTest still calls TearDown,
    // which therefore has to cope with a delegate that was never made.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "the screen tour needs a display (run it under xvfb-run)";
    resetEngineRegistry();
    ASSERT_TRUE(manager().GetDefaultBookShlef());
    MainContentFactories::install();
    // Qt's own dialogs speak the program's language, as at its start.
    QtTranslations::installProgramLanguage();
    // The shared services now point at members of this fixture. TearDown must take them back
    // before the fixture is destroyed.
    AlertService::setShared(&alerts);
    AppDelegateInterface::setShared(&notices);
    ModalService::setShared(&modal);
    OpenPanelService::setShared(&openPanel);
    UrlOpener::setShared(&opener);
    // Shortens the import's steps for the tour. The value is shared by the whole process, so
    // TearDown puts 1.0 back.
    SettingsView::setImportStepInterval(0.3);
    serveStore();
    writeBooks();
}

void ScreenTourTest::TearDown()
{
    // Downloads go first, since the slow one may still be running when the tour ends.
    DownloadProcess::sharedDownloadProcess().removeAllDownload();
    // The handler set in launch writes to this fixture. An empty one replaces it before the window
    // is taken down.
    if (delegate && delegate->window())
        delegate->window()->setQuitHandler([](int) {});
    delegate.reset();
    // Objects waiting for deletion are destroyed while the doubles are still installed, so their
    // destructors can still reach them. Only then are the shared pointers cleared.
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

void ScreenTourTest::serveStore()
{
    // The replies belong together: storeId and the number U-77 come back in the purchase and club
    // lists, and the membership names U-77 as memNo. Change them in all places or in none.
    store.setReply(DeviceAuthPath, FakeStore::Reply::json(
        R"({"resultCode":"100","storeId":"mivo_paxel","userId":"reader01","userNo":"U-77","firstLoginMsg":""})"));
    // The end date lies far ahead, so the membership does not run out as the real date moves on.
    store.setReply(MembershipPath, FakeStore::Reply::json(
        R"({"success":true,"memNo":"U-77","useYn":"Y","ordStrDts":"2024-01-01 09:30:15","ordEndDts":"2099-12-31 23:59:58","goodsNm":"무제한"})"));
    const QColor colours[] = {QColor(0x33, 0x66, 0x99), QColor(0x99, 0x44, 0x33), QColor(0x44, 0x77, 0x44),
                              QColor(0x66, 0x44, 0x88)};
    // Covers c0 to c2 go to the purchases and c3 to the first club book. The other two club books
    // have no cover address, so the tour has books without a picture as well.
    for (int i = 0; i < 4; ++i)
        store.setReply(QStringLiteral("/covers/c%1.png").arg(i), FakeStore::Reply::bytes(coverPng(colours[i])));
    const QString cover = store.baseUrl() + QStringLiteral("/covers/c%1.png");
    // Two single books and a set. The set has no ebookId of its own, its two volumes carry theirs
    // in the nested list. The three cover addresses are filled in by one call of arg, so text that
    // has been put in is not searched for markers again.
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
    // The three club books differ in userSelected (1, 0 and 2), and only the first has a
    // selectDate. The second title is long on purpose, to show what the screens do with a text
    // that does not fit on one line.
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
    // These four ids share one real EPUB, each under an address of its own: E-V1 is fetched from
    // /files/E-V1.epub. A book that a tour step is to download needs an entry here or, like
    // E-SLOW, below.
    for (const char *id : {"E-WL", "E-V1", "E-V2", "B0001"}) {
        const QString path = QStringLiteral("/files/%1.epub").arg(QLatin1String(id));
        store.setDownloadAddress(QLatin1String(id), path);
        store.setReply(path, FakeStore::Reply::bytesOfFile(wasteland));
    }
    // A download that runs while the download panel is looked at.
    store.setDownloadAddress(QStringLiteral("E-SLOW"), QStringLiteral("/files/slow.epub"));
    // The same book again, but sent in pieces. A body of 102400 bytes, for example, leaves as four
    // chunks of 25600 with 3000 ms between them. A larger fixture makes more chunks and a longer
    // download.
    FakeStore::Reply slow = FakeStore::Reply::bytesOfFile(wasteland);
    slow.streamed = true;
    // In quarters, a few seconds apart: the row shows its progress fill
    // half way under the button's title for a while.
    slow.chunkBytes = 25600;
    slow.chunkDelayMs = 3000;
    store.setReply(QStringLiteral("/files/slow.epub"), slow);
}

void ScreenTourTest::writeBooks()
{
    // Creates the files that tourSettings imports. The results of copying and writing are not
    // checked here. The main test asserts that the first EPUB exists before it launches.
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("tour-books"));
    epubPath = folder + QStringLiteral("/wasteland.epub");
    QFile::copy(TestEnvironment::fixturesPath() + QStringLiteral("/epub/wasteland.epub"), epubPath);
    // The name has Korean letters and a space, so the second pass also imports from a path that is
    // not plain ASCII.
    secondEpubPath = folder + QStringLiteral("/생각의 숲.epub");
    EpubFixture::manyChapters(6, 6000, "forest").write(secondEpubPath);

    PdfFixture pdf;
    QList<PdfFixture::OutlineEntry> outline;
    // Twelve pages make four chapters of three pages. The integer division gives pages 0 to 2
    // chapter 1 and pages 9 to 11 chapter 4.
    for (int page = 0; page < 12; ++page) {
        pdf.addPage(QSizeF(595, 842), {QStringLiteral("Chapter %1").arg(page / 3 + 1),
                                       QStringLiteral("alpha bravo charlie page %1").arg(page + 1),
                                       QStringLiteral("The quick brown fox jumps over the lazy dog.")});
        // The first page of each chapter adds an outline entry with one child on the page after
        // it. Page 3 gives "Chapter 2" at index 3 with "Section 2.1" at index 4. The last child
        // points to index 10, still inside the twelve pages.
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
    // Only the bare file name is stored, so the pages lie at the top of the archive without the
    // temporary folder's path.
    for (const QString &page : comic.pagePaths())
        zip.add(QFileInfo(page).fileName().toUtf8(), TestEnvironment::readFile(page));
    comicPath = folder + QStringLiteral("/comic.zip");
    zip.write(comicPath);
}

// Starts the program and waits for the library. On false there is no checker, and visit must not
// be called.
bool ScreenTourTest::launch()
{
    delegate = std::make_unique<AppDelegate>();
    // Set before start-up, so a request to quit is kept in quitStatus from the beginning.
    delegate->window()->setQuitHandler([this](int status) { quitStatus = status; });
    delegate->applicationDidFinishLaunching();
    if (!waitUntil([this] { return delegate->window()->isVisible() && content().myLibraryViewController(); }, 30000))
        return false;
    // Made only now because it works on the window that has just been shown. Its findings add up
    // over the whole test.
    checker = std::make_unique<ScreenChecks::Checker>(delegate->window());
    return true;
}

MyLibraryViewController *ScreenTourTest::library()
{
    // Null when there is no library controller or when it is of another type.
    return dynamic_cast<MyLibraryViewController *>(content().myLibraryViewController());
}

void ScreenTourTest::placeWindow(const QSize &size)
{
    // A full-screen window has to become a normal one first, or the geometry below would not give
    // it the wanted size.
    if (window()->isFullScreen())
        window()->showNormal();
    const QRect screen = window()->screen()->geometry();
    // QRect::center rounds down, and the two "- 1" make up for it. On a screen 1600 wide the
    // centre is 799, and a window of 1280 starts at 799 - 639 = 160, which leaves 160 on the other
    // side too.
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

// Every state passes through here, those not reached as well. It completes the caller's
// expectations, waits for the screen to settle, has it checked and keeps the picture. It needs the
// checker that launch creates.
void ScreenTourTest::visit(const QString &state, const Expectations &given)
{
    pause(250);
    Expectations expectations = given;
    if (delegate && content().viewer() && content().viewer()->view())
        expectations.opaque.append({QStringLiteral("viewer"), content().viewer()->view()});
    // A top-bar panel left open is part of the state: it lies over the
    // screen on purpose and inside the window.
    if (delegate) {
        // Adds a panel only if it is visible and the caller has not listed it. The comparison is
        // by widget, not by name, so the caller's own label stays and no panel is judged twice.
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
    // Counts the states of one size. The number is padded to two digits so that the pictures sort
    // in the order of the tour, as in 07-settings-hub.
    ++stateNumber;
    const QString name = QStringLiteral("%1-%2").arg(stateNumber, 2, 10, QLatin1Char('0')).arg(state);
    // Fades and slides (the grid's items) end before the state is
    // judged: a passing frame is not what the reader reads.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            // The macro calls this function again until it returns true. It sees animations that
            // have the window among their ancestors. If one is still running after 1000 ms, the
            // macro leaves visit, and the state gets no picture and no place in visited.
            for (const QAbstractAnimation *a : delegate->window()->findChildren<QAbstractAnimation *>())
                if (a->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        }(),
        1000);
    // Findings are collected in the checker and do not stop the tour. The picture is saved whether
    // or not something was found.
    const QImage shot = checker->check(sizeName, name, expectations);
    const QString dir = QStringLiteral(ORVEL_SCREENS_DIR) + QLatin1Char('/') + sizeName;
    QDir().mkpath(dir);
    shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    visited.append(sizeName + QLatin1Char('/') + name);
}

void ScreenTourTest::unreached(const QString &state, const QString &why)
{
    // The screen is visited even so, so the picture shows what was there instead. The number is
    // used up like any other, and the tour goes on.
    Expectations e;
    e.notes.append(QStringLiteral("not reached: ") + why);
    visit(state, e);
}

void ScreenTourTest::signOutLocally()
{
    // Clears the account in the local record only, without going through the account window. With
    // no record there is nothing to clear.
    auto user = manager().m_UserList().value(CoreDataManager::StoreAccountId);
    if (!user)
        return;
    user->userId = QStringLiteral("");
    user->userNo = QStringLiteral("");
    user->isRegistered = false;
    manager().SaveUserInfo(user);
    // The record was changed behind the window's back, so the account button has to be told to
    // refresh.
    content().setAccountAdminButtonImage();
}

// A size's folder shows one run only: the pictures an earlier run kept there
// (their numbers may differ) go before the first state of this one.
static void forgetKeptPictures(const QString &sizeName)
{
    // Only PNG files directly in this folder are removed. On a first run the folder does not exist
    // yet, the list is empty and nothing happens. visit creates the folder later.
    QDir dir(QStringLiteral(ORVEL_SCREENS_DIR) + QLatin1Char('/') + sizeName);
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files))
        dir.remove(name);
}

// Runs the whole tour at one size. Signing in and importing come before the list, library and
// reader steps, so that those find an account and books.
void ScreenTourTest::tourAt(const QSize &size, bool first)
{
    sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    stateNumber = 0;
    forgetKeptPictures(sizeName);
    placeWindow(size);

    // The start-up notice, a new one for each size; it has no second button
    // text.
    store.setReply(AppPopUp::NoticePath, FakeStore::Reply::json(
        QStringLiteral(R"([{"AppName":"pc_mac","Title":"새 기능 안내","Body":"서재 화면이 새로워졌습니다. 책장을 만들어 책을 정리해 보세요.","Display":"O","UpdateDate":"%1"}])")
            .arg(sizeName).toUtf8()));
    // Asked for after the reply is in place. The size's name stands in UpdateDate, so 1280x800 and
    // 1600x1000 receive different notices.
    content().requestAppNotice();
    if (waitUntil([this] { return content().appNoticePopup() && content().appNoticePopup()->view()->isVisible(); }, 10000)) {
        Expectations e;
        e.panels.append({QStringLiteral("start-up notice"), content().appNoticePopup()->view()});
        visit(QStringLiteral("start-up-notice"), e);
        // Closed before the account step, so that the notice does not lie over the screens that
        // follow.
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

namespace {

// One list of everything found, grouped by what was checked, each widget
// once with what was measured and the states it was seen in.
QString report(const QList<ScreenChecks::Finding> &findings)
{
    // Collects what belongs to one widget under one check. Both lists keep the order of discovery
    // and hold no duplicates.
    struct Seen {
        QStringList values;
        QStringList states;
    };
    // Check first, then widget. QMap sorts by key, so the report has the same order however the
    // tour came upon the findings.
    QMap<QString, QMap<QString, Seen>> grouped;
    for (const ScreenChecks::Finding &f : findings) {
        Seen &seen = grouped[f.check][f.widget];
        if (!seen.values.contains(f.value))
            seen.values.append(f.value);
        const QString state = f.size + QLatin1Char('/') + f.state;
        if (!seen.states.contains(state))
            seen.states.append(state);
    }
    // Shortens a long list: six states with a limit of 4 become the first four followed by "and 2
    // more". A list of exactly the limit is printed whole.
    const auto some = [](const QStringList &list, int n, const QString &separator) {
        return list.size() > n ? list.mid(0, n).join(separator) + QStringLiteral(" and %1 more").arg(list.size() - n)
                               : list.join(separator);
    };
    QString out;
    for (auto check = grouped.cbegin(); check != grouped.cend(); ++check) {
        // The number in the heading counts the widgets under this check, not the single findings.
        out += QStringLiteral("\n== %1 (%2)\n").arg(check.key()).arg(check.value().size());
        for (auto item = check.value().cbegin(); item != check.value().cend(); ++item)
            out += QStringLiteral("  %1 \u2014 %2\n      in %3\n")
                       .arg(item.key(), some(item.value().values, 3, QStringLiteral(" | ")),
                            some(item.value().states, 4, QStringLiteral(", ")));
    }
    return out;
}

} // namespace

TEST_F(ScreenTourTest, EveryScreenAtBothSizesIsPlacedReachableAndLegible)
{
    ASSERT_TRUE(QFileInfo::exists(epubPath)) << "fixture book wasteland.epub is missing";
    ASSERT_TRUE(launch()) << "the main window did not show the library";
    bool first = true;
    // Both sizes run in one launch, so the second meets the library and account that the first
    // left behind. Only the first pass gets the flag, which makes tourSettings import three books
    // instead of one.
    for (const QSize &size : {QSize(1280, 800), QSize(1600, 1000)}) {
        tourAt(size, first);
        first = false;
    }
    std::cout << "screen tour: " << visited.size() << " states kept under " << ORVEL_SCREENS_DIR << "\n";
    // Judged once at the end, so a single run lists the findings of both sizes.
    EXPECT_TRUE(checker->findings.isEmpty())
        << checker->findings.size() << " findings in " << visited.size() << " states:"
        << report(checker->findings).toStdString();
}

TEST_F(ScreenTourTest, AtDoubleScaleTheWindowFitsTheScreen)
{
    // An unset variable reads as an empty text, which converts to 0, so an ordinary run skips this
    // test.
    if (qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() < 2.0)
        GTEST_SKIP() << "runs as test_screen_tour_scaled, with QT_SCALE_FACTOR=2";
    ASSERT_TRUE(launch()) << "the main window did not show the library";
    // tourAt is not used here, so the folder's name has to be set before the first visit.
    sizeName = QStringLiteral("scale2");
    forgetKeptPictures(sizeName);
    pause(800);
    // The window never asks for more than the screen offers, and shrinks to it.
    const QRect available = window()->screen()->availableGeometry();
    Expectations opened;
    if (window()->width() > available.width() || window()->height() > available.height())
        opened.notes.append(QStringLiteral("the window opened at %1x%2 on a screen of %3x%4")
                                .arg(window()->width()).arg(window()->height())
                                .arg(available.width()).arg(available.height()));
    // Both the minimum that was set and the one that the layout asks for can keep a window large,
    // so each is tested. The note gives the larger of the two for width and height.
    if (window()->minimumSizeHint().width() > available.width() || window()->minimumSizeHint().height() > available.height()
        || window()->minimumWidth() > available.width() || window()->minimumHeight() > available.height())
        opened.notes.append(QStringLiteral("the window will not shrink below %1x%2 on a screen of %3x%4")
                                .arg(std::max(window()->minimumWidth(), window()->minimumSizeHint().width()))
                                .arg(std::max(window()->minimumHeight(), window()->minimumSizeHint().height()))
                                .arg(available.width()).arg(available.height()));
    visit(QStringLiteral("opened"), opened);
    placeWindow(available.size());
    Expectations fitted;
    // Measured after the resize, because a window is held at its minimum size even when a smaller
    // one is asked for.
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

} // namespace ScreenTour
