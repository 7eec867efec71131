/*
 * Exercises the settings drop-down: its place in the window, the dialogs it opens, the order of
 * keyboard focus, and the import of the reader's own files. An import starts with the scripted
 * file chooser, hides the drop-down, shows a progress panel and hands the files one after another
 * to a recording importer. The host delegate counts requests to remove the hub and to reload the
 * bookshelf, and the reload is what the tests take as the end of an import. The step interval
 * between files is shared by the whole class, so tests lengthen it to act in the middle of an
 * import and TearDown restores it.
 */
#include "SettingsViewController.h"
#include "UserBookAddViewController.h"
#include "ShellTestSupport.h"

#include "Localized.h"
#include "ModalService.h"
#include "OpenPanelService.h"
#include "SettingMenuButton.h"
#include "UserBookImporter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QTest>
#include <QUrl>

namespace {

// Takes the files without reading them and notes the kind and name of each, so the paths in these
// tests need not exist. The order of the entries is the order of import.
struct RecordingImporter : UserBookImporter {
    QStringList calls;
    // File names the importer takes for no file at all.
    QStringList notFiles;
    bool addUserEpubFile(const QUrl &url) override { return record("epub", url, true); }
    bool addUserPdfFile(const QUrl &url) override { return record("pdf", url, true); }
    bool addUserCpubFile(const QUrl &url) override { return record("zip", url, false); }
    bool isImportableFile(const QString &path) override { return !notFiles.contains(QUrl::fromLocalFile(path).fileName()); }
    // Adds an entry such as "pdf:b.pdf" for /tmp/b.pdf and passes back the fixed answer of its
    // caller: true for EPUB and PDF, false for ZIP.
    bool record(const char *kind, const QUrl &url, bool answer)
    {
        calls.append(QString::fromLatin1(kind) + QLatin1Char(':') + url.fileName());
        return answer;
    }
};

// The two counters are kept apart because an import may end with a reload while the hub stays.
struct Host : SettingsViewControllerDelegate {
    int removed = 0, reload = 0;
    void SettingsViewControllerShouldRemove(SettingsViewController *) override { ++removed; }
    void SettingsViewControllerShouldReloadBookshelf(SettingsViewController *) override { ++reload; }
};

class SettingsHubTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenPanelService::setShared(&panels);
        ModalService::setShared(&modal);
        // With no pause between files, imports finish quickly. A test that needs time to act sets
        // a longer interval before it starts the import.
        SettingsView::setImportStepInterval(0);
        // The window is the button's parent and deletes it, so the fixture keeps a plain pointer.
        button = new QWidget(window.get());
        button->setGeometry(600, 20, 40, 40);
        controller.reset(SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"),
                                                                 window.get(), button));
        controller->setDelegate(&host);
        hub()->setImporter(&importer);
    }
    void TearDown() override
    {
        // The controller goes first, while the window, the services, the host and the importer it
        // works with still exist.
        controller.reset();
        SettingsView::setImportStepInterval(1.0);
        OpenPanelService::setShared(nullptr);
        ModalService::setShared(nullptr);
        ShellTest::TearDown();
    }
    SettingsView *hub() { return controller->view(); }
    // The counter is not set back, so this waits properly for the first import of a test; after
    // that it returns at once.
    void waitForImportEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 5000));
    }

    ScriptedOpenPanelService panels;
    ScriptedModalService modal;
    RecordingImporter importer;
    Host host;
    QWidget *button = nullptr;
    std::unique_ptr<SettingsViewController> controller;
};

// The button covers rows 20 to 60 from the top, so the hub starts 5 pixels below it. Its left edge
// lies 140 pixels left of the button's, at 600 - 140 = 460.
TEST_F(SettingsHubTest, PlacedBelowTheButton)
{
    // The button's bottom-left frame is (600, 640, 40, 40) in a 700 high window: the
    // hub's is (460, 280, 400, 355), which is y 65 from the top.
    EXPECT_EQ(hub()->geometry(), QRect(460, 65, 400, 355));
    // isVisibleTo asks whether the entry would show if the hub did, so the check does not depend
    // on the hub being on screen.
    EXPECT_FALSE(hub()->SNSManagementViewCallButton->isVisibleTo(hub()));
}

TEST_F(SettingsHubTest, ImportsChosenFilesInOrder)
{
    // The mix covers the cases in one import: two accepted kinds, an extension in capitals, and a
    // text file in the second place, which must not stop the files after it.
    panels.choices = {QStringList{QStringLiteral("/tmp/a.epub"), QStringLiteral("/tmp/notes.txt"),
                                  QStringLiteral("/tmp/pictures.zip"), QStringLiteral("/tmp/B.EPUB")}};
    hub()->userBookAddViewCall();
    ASSERT_EQ(panels.shown.size(), 1);
    const OpenPanelRequest &request = panels.shown.first();
    // The chooser is titled by the entry that opened it, not by the program.
    EXPECT_EQ(request.title, Localized::string(QStringLiteral("SettingsUserBookAddEntry")));
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_FALSE(request.canChooseDirectories);
    EXPECT_TRUE(request.allowsMultipleSelection);
    // The chooser offers txt files although they are not imported; picking one leads to the
    // caution alert checked below.
    EXPECT_EQ(request.allowedFileTypes,
              (QStringList{QStringLiteral("epub"), QStringLiteral("pdf"), QStringLiteral("zip"), QStringLiteral("txt")}));
    // The panel is there as soon as the call returns, even with an interval of zero, because the
    // files are imported later, from the event loop.
    ASSERT_TRUE(hub()->userBookAddViewController);
    EXPECT_TRUE(hub()->userBookAddViewController->view()->isVisible());
    EXPECT_FALSE(hub()->isVisible()) << "the drop-down closes once the import starts";

    waitForImportEnd();
    EXPECT_EQ(importer.calls, (QStringList{QStringLiteral("epub:a.epub"), QStringLiteral("zip:pictures.zip"),
                                           QStringLiteral("epub:B.EPUB")}))
        << "the text file is passed over; an extension in capitals is read like any other";
    ASSERT_TRUE(hub()->fileWarningAlert);
    EXPECT_EQ(window->findChildren<OrvelFileCautionAlert *>().size(), 1);
    EXPECT_FALSE(hub()->userBookAddViewController);
    EXPECT_EQ(host.reload, 1);
    // The counters return to zero at the end, so a later import would start its progress afresh.
    EXPECT_EQ(hub()->userBookCount, 0);
    EXPECT_EQ(hub()->progressNum, 0);
    // With the caution alert raised, the hub has not asked to be removed, unlike the plain import
    // in EscapeKeepsTheHubWhileImporting.
    EXPECT_EQ(host.removed, 0);
}

TEST_F(SettingsHubTest, ExtensionsAreReadInAnyLetterCase)
{
    importer.calls.clear();
    // Two spellings for each of the three kinds. The kind recorded is the method that was called,
    // while the file name must arrive with its letters unchanged.
    panels.choices = {QStringList{QStringLiteral("/tmp/A.EPUB"), QStringLiteral("/tmp/b.Epub"), QStringLiteral("/tmp/C.PDF"),
                                  QStringLiteral("/tmp/d.Pdf"), QStringLiteral("/tmp/E.ZIP"), QStringLiteral("/tmp/f.Zip")}};
    hub()->userBookAddViewCall();
    waitForImportEnd();
    EXPECT_EQ(importer.calls,
              (QStringList{QStringLiteral("epub:A.EPUB"), QStringLiteral("epub:b.Epub"), QStringLiteral("pdf:C.PDF"),
                           QStringLiteral("pdf:d.Pdf"), QStringLiteral("zip:E.ZIP"), QStringLiteral("zip:f.Zip")}));
}

TEST_F(SettingsHubTest, WhatIsNoFileIsRefusedWithTheCautionAlertBeforeAnyImport)
{
    // Both names end in an extension the hub accepts, so what turns them away is the importer's
    // isImportableFile and not the extension.
    importer.notFiles = {QStringLiteral("pipe.pdf"), QStringLiteral("zero.epub")};
    panels.choices = {QStringList{QStringLiteral("/tmp/pipe.pdf"), QStringLiteral("/tmp/zero.epub"),
                                  QStringLiteral("/tmp/real.pdf")}};
    hub()->userBookAddViewCall();
    waitForImportEnd();
    EXPECT_EQ(importer.calls, QStringList{QStringLiteral("pdf:real.pdf")});
    ASSERT_TRUE(hub()->fileWarningAlert);
    EXPECT_TRUE(hub()->fileWarningAlert->isVisible());
    // Two files are refused, yet they share a single alert object.
    EXPECT_EQ(window->findChildren<OrvelFileCautionAlert *>().size(), 1) << "one alert, raised again";
}

TEST_F(SettingsHubTest, ThePanelShowsTheProgressReport)
{
    panels.choices = {QStringList{QStringLiteral("/tmp/a.epub"), QStringLiteral("/tmp/b.epub"),
                                  QStringLiteral("/tmp/c.epub")}};
    // The pause leaves the panel showing the first file long enough for its labels to be read
    // before the second one starts.
    SettingsView::setImportStepInterval(0.2);
    hub()->userBookAddViewCall();
    // The pointer turns null by itself if the panel is deleted, and the wait tests it before it
    // reads a label.
    QPointer<UserBookAddViewController> panel = hub()->userBookAddViewController;
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->addingbookCountLabel->text() == QLatin1String("1"); },
                                5000));
    EXPECT_EQ(panel->addbookCountLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(panel->fileNameLabel->text(), QStringLiteral("a.epub"));
    // One file of three is 33 per cent, in whole numbers.
    EXPECT_EQ(panel->progressIndicator->value(), 33);
    // Lets the remaining steps run out before TearDown destroys the hub.
    waitForImportEnd();
}

TEST_F(SettingsHubTest, CancellingThePanelStopsTheRest)
{
    panels.choices = {QStringList{QStringLiteral("/tmp/a.epub"), QStringLiteral("/tmp/b.epub"),
                                  QStringLiteral("/tmp/c.epub")}};
    SettingsView::setImportStepInterval(0.2);
    hub()->userBookAddViewCall();
    // Stops waiting right after the first file, so the cancel falls into the 0.2 second pause
    // before the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return importer.calls.size() == 1; }, 5000));
    hub()->userBookAddViewController->cancelButtonPress();
    EXPECT_FALSE(hub()->userBookAddViewController);
    // A cancelled import still reports its end with a reload; the first book has been added by
    // then.
    waitForImportEnd();
    EXPECT_EQ(importer.calls, QStringList{QStringLiteral("epub:a.epub")});
    EXPECT_FALSE(hub()->isCancel) << "the import's end clears the cancel";
}

TEST_F(SettingsHubTest, TheDropDownStaysOpenWhenTheChooserIsCancelled)
{
    panels.choices = {QStringList{}};
    hub()->userBookAddViewCall();
    // Lets queued events run first, so that a late hide or removal would be seen by the checks.
    ShellTest::settle();
    EXPECT_TRUE(hub()->isVisible()) << "nothing was chosen: the reader may choose again";
    EXPECT_EQ(host.removed, 0);
}

TEST_F(SettingsHubTest, ImportAfterACancelledPanelImportsEverything)
{
    // The first opening of the chooser is cancelled and the second picks two files.
    panels.choices = {QStringList{}, QStringList{QStringLiteral("/tmp/a.epub"), QStringLiteral("/tmp/b.pdf")}};
    hub()->userBookAddViewCall();
    // Cancelling the chooser leaves isCancel set. The next import has to clear it, or it would
    // stop before its first file.
    EXPECT_TRUE(hub()->isCancel);
    EXPECT_FALSE(hub()->userBookAddViewController);
    ShellTest::settle();
    EXPECT_EQ(host.reload, 0);

    hub()->userBookAddViewCall();
    waitForImportEnd();
    EXPECT_EQ(importer.calls, (QStringList{QStringLiteral("epub:a.epub"), QStringLiteral("pdf:b.pdf")}));
}

TEST_F(SettingsHubTest, EscapeKeepsTheHubWhileImporting)
{
    panels.choices = {QStringList{QStringLiteral("/tmp/a.epub")}};
    // The interval keeps the import running while Escape is pressed.
    SettingsView::setImportStepInterval(0.3);
    hub()->userBookAddViewCall();
    // The key goes straight to the hub, whose drop-down is already hidden by the import.
    QTest::keyClick(hub(), Qt::Key_Escape);
    EXPECT_EQ(host.removed, 0);
    EXPECT_TRUE(hub()->userBookAddViewController) << "the hub goes on importing behind its closed drop-down";
    waitForImportEnd();
    // Its drop-down closed, the hub asks to go by itself once the import is over.
    EXPECT_EQ(host.removed, 1);
}

TEST_F(SettingsHubTest, BackgroundClickClosesAndTellsTheHost)
{
    // The point lies near the hub's corner, on its background and away from the entries.
    QTest::mouseClick(hub(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.removed, 1);
    EXPECT_FALSE(hub()->isVisible());
}

TEST_F(SettingsHubTest, DialogsRunModallyAndCloseThroughTheHub)
{
    // No response is scripted, so the modal call returns with the dialog still open as far as the
    // hub knows, and the test can close it itself.
    hub()->synchroSettingViewCallButton->click();
    ASSERT_TRUE(hub()->synchroSettingViewController);
    EXPECT_EQ(modal.shown.size(), 1);
    hub()->synchroSettingViewController->closeButtonPress();
    EXPECT_FALSE(hub()->synchroSettingViewController);
    EXPECT_EQ(host.removed, 0);

    hub()->programInfoViewCallButton->click();
    ASSERT_TRUE(hub()->programInfoViewController);
    // Escape is handed to the controller directly. The first one is used up by the open dialog,
    // and the second reaches the hub and asks for its removal.
    controller->keyEvent(QStringLiteral("ESC"));
    EXPECT_FALSE(hub()->programInfoViewController) << "Escape closes the dialog first";
    EXPECT_EQ(host.removed, 0);
    controller->keyEvent(QStringLiteral("ESC"));
    EXPECT_EQ(host.removed, 1);
}

TEST_F(SettingsHubTest, EscapeInADialogClosesItThroughTheHubSoTheNextEscapeClosesTheHub)
{
    for (SettingMenuButton *entry : {hub()->synchroSettingViewCallButton, hub()->savePathChangeViewCallButton,
                                     hub()->programInfoViewCallButton}) {
        // Presses Escape inside the dialog while its modal call is running, so the hub learns of
        // the close through the dialog and not through the controller's own key handling.
        modal.respond = [](QDialog &dialog) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return int(QDialog::Rejected);
        };
        entry->click();
        EXPECT_FALSE(hub()->synchroSettingViewController || hub()->savePathChangeViewController
                     || hub()->programInfoViewController)
            << qPrintable(entry->text()) << ": the hub forgets a dialog Escape closed";
    }
    EXPECT_EQ(host.removed, 0);
    // If the hub still held one of the dialogs, this Escape would be spent on it and the count
    // would stay at 0.
    controller->keyEvent(QStringLiteral("ESC"));
    EXPECT_EQ(host.removed, 1);
}

TEST_F(SettingsHubTest, TabGoesRoundTheEntriesAndReturnOpensTheOneInFocus)
{
    // A control of the screen the hub lies over, next in the window's chain.
    auto *behind = new QPushButton(QStringLiteral("behind"), window.get());
    behind->show();
    // A child added later is stacked on top of its siblings, so the hub is raised over the new
    // button again.
    hub()->raise();
    const QList<SettingMenuButton *> entries{hub()->synchroSettingViewCallButton, hub()->savePathChangeViewCallButton,
                                             hub()->userBookAddViewCallButton, hub()->programInfoViewCallButton};
    entries.first()->setFocus();
    // Focus starts on entry 0 and there are four entries, so step 1 expects entry 1 and step 4
    // expects 4 % 4 = 0, the first again. Reaching the button behind would break the round.
    for (int step = 1; step <= entries.size(); ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(window->focusWidget(), entries.at(step % entries.size())) << "Tab number " << step;
    }
    // Qt reports Shift+Tab as the separate key Backtab. From the first entry it wraps to the last,
    // which opens the program information, and so the Return below is expected to open that
    // dialog.
    QTest::keyClick(window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), entries.last()) << "Shift+Tab goes back round";

    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(hub()->programInfoViewController) << "Return opens the entry in focus";
    EXPECT_EQ(modal.shown.size(), 1);
}

TEST_F(SettingsHubTest, AHubThatHidesForAnImportGivesTheFocusAway)
{
    // QApplication::focusWidget() gives a widget of the active window, so the window must be
    // active before the focus can be checked this way.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Gives the focus somewhere to go outside the hub once the hub hides.
    auto *behind = new QPushButton(QStringLiteral("behind"), window.get());
    behind->show();
    hub()->raise();
    hub()->synchroSettingViewCallButton->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), hub()->synchroSettingViewCallButton);
    panels.choices = {QStringList{QStringLiteral("/nowhere/a.epub")}};
    hub()->userBookAddViewCall();
    ASSERT_FALSE(hub()->isVisible()) << "the drop-down hid for the import";
    EXPECT_FALSE(hub()->isAncestorOf(QApplication::focusWidget()))
        << "Space or Return would open an entry no one sees";
    waitForImportEnd();
}

} // namespace

namespace {

// The import panel stays in the middle of the window it covers while the
// window changes size, so that one opened in a maximised window stays whole
// when the window is restored or made small.
TEST_F(SettingsHubTest, TheImportPanelStaysInTheMiddleWhenTheWindowChangesSize)
{
    // The panel is created in the large window, so the first size in the loop makes the window
    // smaller around a panel already placed.
    window->resize(1920, 1080);
    std::unique_ptr<UserBookAddViewController> panel(
        UserBookAddViewController::initWithNibName(QStringLiteral("UserBookAddViewController"), window.get()));
    ASSERT_TRUE(panel);
    for (const QSize size : {QSize(1024, 640), QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        // The panel moves in response to the window's change of size, so pending events are
        // handled before its place is read.
        settle();
        const QRect placed = panel->view()->geometry();
        EXPECT_TRUE(window->rect().contains(placed));
        // QRect::center() rounds to whole pixels, so centred rectangles of odd and even width can
        // differ by one; hence the tolerance of 1.
        EXPECT_NEAR(placed.center().x(), window->rect().center().x(), 1);
        EXPECT_NEAR(placed.center().y(), window->rect().center().y(), 1);
    }
}

} // namespace
