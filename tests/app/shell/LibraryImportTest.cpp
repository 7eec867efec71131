/*
 * Drives the import of a reader's own files from the settings hub to the library and checks what
 * arrives there. A test writes files into a temporary folder, scripts the open panel to answer
 * with their paths, calls userBookAddViewCall() and spins the event loop; in most tests the host's
 * reload count marks the end of the batch. Results are then read from the manager's book list, the
 * book folder, the recorded alerts and the hub's own caution alert. Panel, alert service, import
 * manager and database are process-wide, so TearDown has to undo what SetUp put in place.
 */
#include "SettingsViewController.h"
#include "ShellTestSupport.h"

#include "AlertService.h"
#include "ComicFixture.h"
#include "EpubFixture.h"
#include "HostilePdfs.h"
#include "JOVUtil.h"
#include "LibraryUserBookImporter.h"
#include "OpenPanelService.h"
#include "OrvelButton.h"
#include "PdfCoverRender.h"
#include "PdfFixture.h"
#include "PipeRelease.h"
#include "ResourceMeters.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"
#include "UserBookInstallManager.h"
#include "ZipFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Counts the hub's requests and acts on none of them, so the controller stays alive for inspection
// after it has asked to go. The reload count doubles as the signal that a batch is over.
struct Host : SettingsViewControllerDelegate {
    int removed = 0, reload = 0;
    void SettingsViewControllerShouldRemove(SettingsViewController *) override { ++removed; }
    void SettingsViewControllerShouldReloadBookshelf(SettingsViewController *) override { ++reload; }
};

// The hub as the application builds it: no importer handed in, so the
// reader's files go to the library's own-file import.
class LibraryImportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The library and its default shelf have to exist before an import, since accepted books
        // are expected on that shelf.
        manager().LoadDataAsync(nullptr);
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        UserBookInstallManager::resetSharedInstanceForTests();
        // The shared services now point at members of this fixture; TearDown clears the pointers
        // before those members die.
        OpenPanelService::setShared(&panels);
        AlertService::setShared(&alerts);
        // No pause between files, so a batch runs as fast as its work allows. The value is static
        // and outlives the test, hence the reset to 1.0 in TearDown.
        SettingsView::setImportStepInterval(0);
        controller.reset(SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"),
                                                                 window.get()));
        controller->setDelegate(&host);
        ASSERT_TRUE(picked.isValid());
    }
    void TearDown() override
    {
        // Cover rendering may still be running when a test's own checks are done, and it must not
        // meet a manager or database that is already gone. EXPECT rather than ASSERT, so that a
        // timeout still lets the rest of the cleanup run.
        EXPECT_TRUE(QTest::qWaitFor([] { return UserBookInstallManager::pdfCoversInProgress() == 0; }, 20000));
        controller.reset();
        SettingsView::setImportStepInterval(1.0);
        OpenPanelService::setShared(nullptr);
        AlertService::setShared(nullptr);
        UserBookInstallManager::resetSharedInstanceForTests();
        // The manager is dropped before its database files are deleted, so that the next test does
        // not start with this one's books.
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db")));
        ShellTest::TearDown();
    }
    // Builds a path in the temporary folder; nothing is created there until a fixture writes to
    // it.
    QString pick(const QString &name) { return QDir(picked.path()).filePath(name); }
    // Names directly under the library's book folder. An empty list shows that a refused or
    // cancelled import left neither a copy nor an unpacked folder behind.
    QStringList bookFolderEntries()
    {
        return QDir(manager().m_BookDataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Declared before the controller, which is therefore destroyed first: it must not outlive the
    // services and the delegate it was given.
    ScriptedOpenPanelService panels;
    ScriptedAlertService alerts;
    Host host;
    QTemporaryDir picked;
    std::unique_ptr<SettingsViewController> controller;
};

TEST_F(LibraryImportTest, ChosenFilesAreInstalledInTheLibrary)
{
    // Three files are chosen and two books expected. The text file stands in the middle, so the
    // comic after it also proves that a refusal does not end the batch.
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("manual.pdf"))));
    ZipFixture comic;
    comic.add("p1.png", ComicFixture::pageImage(1, QSize(60, 90), "png"))
        .add("p2.png", ComicFixture::pageImage(2, QSize(60, 90), "png"));
    ASSERT_TRUE(comic.write(pick(QStringLiteral("strip.zip"))));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("notes.txt")), "plain text"));
    panels.choices = {QStringList{pick(QStringLiteral("manual.pdf")), pick(QStringLiteral("notes.txt")),
                                  pick(QStringLiteral("strip.zip"))}};

    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 10000));

    QMap<QString, std::shared_ptr<CoreBookInfo>> byType;
    for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList())
        byType.insert(book->contentsType, book);
    // QMap returns its keys sorted, so the comparison holds in whatever order the imports
    // finished.
    ASSERT_EQ(byType.keys(), (QStringList{QStringLiteral("COMIC"), QStringLiteral("PDF")}));
    const auto pdf = byType.value(QStringLiteral("PDF"));
    EXPECT_EQ(pdf->title, QStringLiteral("manual.pdf"));
    EXPECT_TRUE(QFileInfo(pdf->savePath).isFile());
    // The book is the library's own copy, not the reader's path. The added '/' keeps a sibling
    // folder whose name merely starts the same from matching.
    EXPECT_TRUE(pdf->savePath.startsWith(manager().m_BookDataPath() + u'/'));
    const auto strip = byType.value(QStringLiteral("COMIC"));
    // A comic's savePath is a folder with the pages unpacked in it, whereas a PDF's is the file
    // itself.
    EXPECT_TRUE(QFileInfo(QDir(strip->savePath).filePath(QStringLiteral("p2.png"))).isFile());
    for (const auto &book : byType)
        EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.contains(book));
    EXPECT_FALSE(controller->view()->fileWarningAlert) << "the comic was accepted";
    // One reload for the batch, not one per accepted file.
    EXPECT_EQ(host.reload, 1);
}

// The import panel tells what is coming as it opens, not only after the
// first file's step.
TEST_F(LibraryImportTest, TheImportPanelOpensWithItsCounts)
{
    ZipFixture comic;
    comic.add("p1.png", ComicFixture::pageImage(1, QSize(60, 90), "png"));
    ASSERT_TRUE(comic.write(pick(QStringLiteral("first.zip"))));
    ASSERT_TRUE(comic.write(pick(QStringLiteral("second.zip"))));
    panels.choices = {QStringList{pick(QStringLiteral("first.zip")), pick(QStringLiteral("second.zip"))}};
    // Thirty seconds is far beyond the 3 s wait below, so the texts seen there can come only from
    // the opening of the panel and not from a finished step.
    SettingsView::setImportStepInterval(30.0);

    controller->view()->userBookAddViewCall();
    // Guarded because the panel may be deleted while the event loop runs; both the wait and the
    // second ASSERT look at it again before use.
    QPointer<UserBookAddViewController> panel = controller->view()->userBookAddViewController;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel && !panel->addbookCountLabel->text().isEmpty(); }, 3000));
    ASSERT_TRUE(panel);
    // Two files chosen, none added yet, and the name of the first one waiting.
    EXPECT_EQ(panel->addbookCountLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(panel->addingbookCountLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->fileNameLabel->text(), QStringLiteral("first.zip"));
    EXPECT_EQ(host.reload, 0) << "still within the first file's step";
}

// The names carry accepted extensions but lead to two pipes and a device. Opening a pipe without a
// writer blocks, and /dev/zero never reaches an end, so the import has to refuse them by what they
// are before it reads.
TEST_F(LibraryImportTest, WhatIsNoFileIsRefusedWithTheCautionAlert)
{
    // No comic among them: a refused comic shows the alert anyway.
    QStringList chosen;
    for (const char *name : {"pipe.pdf", "pipe.epub"}) {
        chosen << pick(QString::fromLatin1(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(chosen.last()).constData(), 0600), 0);
    }
    chosen << pick(QStringLiteral("zero.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), chosen.last()));
    // Each pipe is released after this long, so that a stuck import fails
    // the test instead of hanging it.
    constexpr int BoundMs = 3000;
    // Created before the import starts, so that their time covers the whole of it.
    std::vector<std::unique_ptr<PipeRelease>> releases;
    for (const QString &path : chosen)
        releases.push_back(std::make_unique<PipeRelease>(path, BoundMs));
    panels.choices = {chosen};

    QElapsedTimer clock;
    clock.start();
    controller->view()->userBookAddViewCall();
    // This limit is longer than BoundMs, so an import stuck on a pipe gets through once the pipe
    // is released and then fails the time check below with a clear reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 20000));
    EXPECT_LT(clock.elapsed(), BoundMs);
    for (const auto &release : releases)
        EXPECT_FALSE(release->released()) << "an import waited on a pipe";
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
    ASSERT_TRUE(controller->view()->fileWarningAlert);
    EXPECT_TRUE(controller->view()->fileWarningAlert->isVisible());
}

// The hub hides itself once files are chosen; when the import is over (and
// the caution alert it raised is closed) it asks to go, so that the host
// takes down the backdrop that would swallow the reader's next click.
TEST_F(LibraryImportTest, TheHiddenHubAsksToGoWhenTheImportIsOver)
{
    // Three rounds: a clean import, one whose comic is refused, and a cancelled chooser.
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("manual.pdf"))));
    ZipFixture notComic;
    notComic.add("readme.txt", QByteArray("no pages"));
    ASSERT_TRUE(notComic.write(pick(QStringLiteral("notes.zip"))));

    panels.choices = {QStringList{pick(QStringLiteral("manual.pdf"))}};
    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 10000));
    EXPECT_EQ(host.removed, 1);

    // A refused comic's caution alert keeps the hub until the alert is closed.
    host = Host();
    // A new hub for each round, as the last one has hidden itself. The host was reset in place, so
    // its address is still good, but the new controller has to be given it again.
    controller.reset(SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"), window.get()));
    controller->setDelegate(&host);
    panels.choices = {QStringList{pick(QStringLiteral("notes.zip"))}};
    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 10000));
    ASSERT_TRUE(controller->view()->fileWarningAlert);
    // The reload has already come at this point, so the end of the import alone is not what lets
    // the hub go; closing the alert is.
    EXPECT_EQ(host.removed, 0) << "the alert is still up";
    controller->view()->alertClose();
    EXPECT_EQ(host.removed, 1);

    // A cancelled chooser leaves the hub shown, and it stays.
    host = Host();
    controller.reset(SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"), window.get()));
    controller->setDelegate(&host);
    // One scripted answer that holds no paths, which is how a cancelled chooser looks to the hub.
    panels.choices = {QStringList{}};
    controller->view()->userBookAddViewCall();
    // No import starts and so no reload can be waited for; the short wait gives a wrongly queued
    // request the time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(host.removed, 0);
}

TEST_F(LibraryImportTest, ExtensionsInCapitalsAreImported)
{
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("MANUAL.PDF"))));
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("Guide.Pdf"))));
    ASSERT_TRUE(EpubFixture::manyChapters(1, 64, "capitals").write(pick(QStringLiteral("NOVEL.EPUB"))));
    ZipFixture comic;
    comic.add("p1.png", ComicFixture::pageImage(1, QSize(60, 90), "png"));
    ASSERT_TRUE(comic.write(pick(QStringLiteral("STRIP.ZIP"))));
    panels.choices = {QStringList{pick(QStringLiteral("MANUAL.PDF")), pick(QStringLiteral("Guide.Pdf")),
                                  pick(QStringLiteral("NOVEL.EPUB")), pick(QStringLiteral("STRIP.ZIP"))}};

    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 20000));
    QMap<QString, QStringList> titles;
    for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList())
        titles[book->contentsType].append(book->title);
    // Sorted so that the order of import does not matter: "Guide.Pdf" comes before "MANUAL.PDF".
    for (QStringList &list : titles)
        list.sort();
    // A PDF keeps its whole file name as title, in the reader's spelling, while the comic
    // STRIP.ZIP becomes "STRIP" without its extension.
    EXPECT_EQ(titles.value(QStringLiteral("PDF")), (QStringList{QStringLiteral("Guide.Pdf"), QStringLiteral("MANUAL.PDF")}));
    EXPECT_EQ(titles.value(QStringLiteral("EPUB")).size(), 1);
    EXPECT_EQ(titles.value(QStringLiteral("COMIC")), QStringList{QStringLiteral("STRIP")});
    EXPECT_FALSE(controller->view()->fileWarningAlert);
}

TEST_F(LibraryImportTest, EveryRefusedFileIsToldWithItsNameAndReasonInOneAlert)
{
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("manual.pdf"))));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("notes.txt")), "plain text"));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("broken.epub")), "no archive"));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("broken.pdf")), "no PDF"));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("picture.gif")), "GIF89a"));
    ZipFixture notComic;
    // One real page beside one text file: a single entry that is no page is enough to refuse the
    // archive.
    notComic.add("a.png", ComicFixture::pageImage(1, QSize(60, 90), "png")).add("readme.txt", "words");
    ASSERT_TRUE(notComic.write(pick(QStringLiteral("mixed.zip"))));
    // The order counts: these follow manual.pdf in the chooser's answer, and line i of the alert
    // is compared with name i, so the alert has to keep the order of choice.
    const QStringList refused{QStringLiteral("notes.txt"), QStringLiteral("broken.epub"), QStringLiteral("broken.pdf"),
                              QStringLiteral("picture.gif"), QStringLiteral("mixed.zip")};
    QStringList chosen{pick(QStringLiteral("manual.pdf"))};
    for (const QString &name : refused)
        chosen << pick(name);
    panels.choices = {chosen};

    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 20000));
    EXPECT_EQ(manager().m_BookList().size(), 1);
    ASSERT_EQ(alerts.shown.size(), 1) << "one alert for the batch";
    const QStringList lines = alerts.shown.first().informativeText.split(u'\n');
    ASSERT_EQ(lines.size(), refused.size()) << alerts.shown.first().informativeText.toStdString();
    for (qsizetype i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(refused.at(i).toStdString());
        // The name, then why.
        EXPECT_TRUE(lines.at(i).startsWith(refused.at(i) + QStringLiteral(": ")));
        // The separator takes two characters, so the reason needs at least three. For "notes.txt",
        // 9 long, the line must have 14 or more.
        EXPECT_GT(lines.at(i).size(), refused.at(i).size() + 4);
    }
    EXPECT_NE(lines.at(0), lines.at(1)) << "a text file and a broken book are refused for different reasons";
    // The comic that is none still gets the caution alert at once.
    ASSERT_TRUE(controller->view()->fileWarningAlert);
}

TEST_F(LibraryImportTest, AnImportLeavesTheWindowAnsweringAndItsCancelLeavesNothing)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the PDF helper program is not built";
    // Poppler reads all 64 MB of it, for a second or two, before it gives up.
    ASSERT_TRUE(HostilePdfs::writeCutAndPadded(pick(QStringLiteral("slow.pdf")), 64 * 1024 * 1024));
    panels.choices = {QStringList{pick(QStringLiteral("slow.pdf"))}};

    // Measured before the import starts, as the gap this machine shows when idle; it is added to
    // the allowance below.
    const qint64 idleGap = GuiStallMeter::idleGapMs();
    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([] { return UserBookInstallManager::importsInProgress() > 0; }, 5000));
    // From here the file is being copied and checked.
    GuiStallMeter stall;
    // Leaves the import time to be under way when it is cancelled. qWait keeps the event loop
    // turning, so a blocked window shows up in the meter.
    QTest::qWait(200);
    ASSERT_TRUE(controller->view()->userBookAddViewController);
    controller->view()->userBookAddViewController->cancelButton->click();
    QElapsedTimer clock;
    clock.start();
    // Waits much longer than the second allowed below, so that a slow cancel is reported with its
    // time and not as a mere timeout.
    ASSERT_TRUE(QTest::qWaitFor([] { return UserBookInstallManager::importsInProgress() == 0; }, 20000));
    EXPECT_LT(clock.elapsed(), 1000) << "the cancel waited for the check";
    // A cancelled batch ends with the reload call too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 5000));
    // The allowance grows with the build's slowdown factor: at a factor of 1 and an idle gap of 5
    // ms, the longest stall must stay under 105 ms.
    EXPECT_LT(stall.longestGapMs(), 100 * ResourceMeters::kBuildSlowdown + idleGap);
    RecordProperty("gui stall ms", int(stall.longestGapMs()));
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
}

} // namespace
