// The application started as a reader starts it, with the real library
// screen and EPUB viewer in the main window's slots, reading a real book.
#include "MainWindowTestSupport.h"

#include "AppDelegate.h"
#include "JOVURLProtocol.h"
#include "JOVePubMacView.h"
#include "JOVePubViewController.h"
#include "MainContentFactories.h"
#include "OrvelButton.h"
#include "OrvelDB.h"
#include "SettingMenuButton.h"
#include "SettingsView.h"
#include "SettingsViewController.h"
#include "ViewerAlert.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

// The engine's schemes must be known before the application object exists.
const bool schemesRegistered = [] {
    // The call sits in the initializer of a namespace constant, so it runs during static
    // initialization, before main() is entered.
    JOVURLProtocol::registerSchemes();
    return true;
}();

class MainWindowEpubGuiTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        resetEngineRegistry();
        // A failed assertion here makes googletest skip the test body but still run TearDown(),
        // which therefore has to cope with a delegate that was never made.
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        MainContentFactories::install();
    }
    void TearDown() override
    {
        // The application goes first, while the registry and the base fixture its objects may use
        // still stand. After a skip before launch() the pointer is null and reset() does nothing.
        delegate.reset();
        flushDeletes();
        resetEngineRegistry();
        MainWindowTest::TearDown();
    }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        // The lambda holds the fixture's this, which stays valid because TearDown() destroys the
        // delegate before the fixture goes.
        delegate->window()->setQuitHandler([this](int status) { quitStatus = status; });
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->window()->isVisible(); }, 20000));
        // A fixed size keeps the points that the backdrop test derives from the view's size the
        // same from run to run.
        delegate->window()->resize(1280, 800);
        settle();
    }
    // Usable only between launch() and TearDown(), since it dereferences the delegate unchecked.
    MainViewController &content() { return *delegate->window()->mainViewController(); }
    // The open EPUB viewer once its first page shows, else null.
    JOVePubViewController *openBook(const std::shared_ptr<CoreBookInfo> &book)
    {
        postViewerRequest(QStringLiteral("ShowEPUBViewer"), book);
        auto *viewer = dynamic_cast<JOVePubViewController *>(content().viewer());
        if (!viewer)
            return nullptr;
        // The identity test comes first and short-circuits, so a viewer that was closed or
        // replaced during the wait is not dereferenced. Page numbers start at 0, hence >= 0 for
        // the page but > 0 for the total.
        const bool shown = QTest::qWaitFor(
            [&] {
                return content().viewer() == viewer && !viewer->m_bPrepareContent && viewer->leftPageNo >= 0
                    && viewer->totalPageNo > 0;
            },
            120000);
        return shown ? viewer : nullptr;
    }

    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(MainWindowEpubGuiTest, ABookOpensOverTheLibraryClosesBackToItAndKeepsItsPlaceWhenTheWindowCloses)
{
    const auto book = importFixtureEpub(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book wasteland.epub is missing";
    launch();
    ASSERT_TRUE(content().myLibraryViewController()) << "the library screen is in the main window";

    JOVePubViewController *viewer = openBook(book);
    ASSERT_TRUE(viewer) << "the viewer showed the book's first page";
    EXPECT_TRUE(content().isViewerShow);
    EXPECT_TRUE(viewer->view()->isVisible());
    EXPECT_EQ(viewer->view()->window(), delegate->window()) << "the viewer opens over the main content";
    EXPECT_FALSE(viewer->loadAlert);

    // The viewer's close button goes back to the library.
    QTest::mouseClick(viewer->uCloseButton, Qt::LeftButton);
    settle();
    // Closing may stop at this alert with the viewer still in place, and then it has to be
    // answered before the wait below can succeed. The pointer is compared with the current viewer
    // before its fields are read.
    if (viewer && content().viewer() == viewer && viewer->allReadAlert)
        viewer->alertOtherReturn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !content().viewer(); }, 10000));
    flushDeletes();
    EXPECT_FALSE(content().isViewerShow);
    EXPECT_EQ(delegate->window()->windowTitle(), QStringLiteral("PAXEL eBook"));
    ASSERT_TRUE(content().myLibraryViewController());
    EXPECT_TRUE(content().myLibraryViewController()->view()->isVisible());

    // Open again, turn a page, then close the whole window.
    viewer = openBook(book);
    ASSERT_TRUE(viewer);
    const int left = viewer->leftPageNo;
    viewer->uePubView->MoveToNextPage();
    // Any change counts, not just left + 1: from page 0, a spread of two pages moves to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->leftPageNo != left; }, 20000)) << "the page turned";
    delegate->window()->close();
    settle();
    EXPECT_EQ(quitStatus, 0) << "closing the main window asks the application to quit with status 0";

    // The position went to the database before it closed.
    OrvelDB::resetSharedInstanceForTests();
    // With the shared instance reset, the books are loaded through a new one, so the check does
    // not rest on what the old one held in memory.
    const auto stored = OrvelDB::sharedInstance().LoadBookInfo();
    ASSERT_TRUE(stored.has_value());
    std::shared_ptr<CoreBookInfo> saved;
    // Books are matched by uniqueId because the loaded objects need not be the imported one.
    // Without a match, saved stays null and the next assertion stops the test.
    for (const auto &b : *stored)
        if (b->uniqueId == book->uniqueId)
            saved = b;
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->lastReadCFI.isEmpty());
    EXPECT_EQ(saved->lastReadPosType, 1);
    EXPECT_GT(saved->lastReadPercent, 0);
}

TEST_F(MainWindowEpubGuiTest, AClickAnywhereOnTheBackdropClosesTheSettingsHubAlsoAfterACancelledChooser)
{
    launch();
    QWidget *window = delegate->window();
    QWidget *view = content().view();
    // The pointer's place in the window decides what takes the click, as
    // on the display: the widget found there gets the press and release.
    const auto clickAt = [window](const QPoint &at) {
        QWidget *target = window->childAt(at);
        ASSERT_NE(target, nullptr);
        // mouseClick() takes coordinates local to its target: for a target at 100,50 in the
        // window, the window point 120,90 becomes 20,40.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
    };
    // In a view of 1280x800 these are 20,780, then 640,520 and 426,100, each mapped to window
    // coordinates.
    const QList<QPoint> backdrop{view->mapTo(window, QPoint(20, view->height() - 20)),
                                 view->mapTo(window, QPoint(view->width() / 2, view->height() / 2 + 120)),
                                 view->mapTo(window, QPoint(view->width() / 3, 100))};
    // Six rounds in all, three points without the chooser and three with it. Each round opens the
    // hub anew, so the one before must leave it closed.
    for (const bool chooser : {false, true}) {
        for (const QPoint &at : backdrop) {
            SCOPED_TRACE(::testing::Message() << (chooser ? "after the chooser" : "at once") << " at " << at.x() << ","
                                              << at.y());
            QTest::mouseClick(content().setupButton, Qt::LeftButton);
            settle();
            SettingsViewController *hub = content().settingsViewController();
            ASSERT_TRUE(hub);
            if (chooser) {
                // The reader asks for own files and cancels the chooser.
                QTest::mouseClick(hub->view()->userBookAddViewCallButton, Qt::LeftButton);
                QFileDialog *dialog = nullptr;
                // The search starts only after the click has returned, so it relies on the chooser
                // opening without blocking. Hidden dialogs are passed over, as one from an earlier
                // round may still exist.
                ASSERT_TRUE(QTest::qWaitFor([&dialog] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                            dialog = d;
                    return dialog != nullptr;
                }, 10000));
                dialog->reject();
                settle();
                ASSERT_EQ(content().settingsViewController(), hub) << "cancelling the chooser keeps the hub";
            }
            // The point is mapped back to the view's coordinates to prove that it lies beside the
            // hub, not on it.
            ASSERT_FALSE(hub->view()->geometry().contains(view->mapFrom(window, at)));
            EXPECT_EQ(window->childAt(at), content().blockActionBackView);
            clickAt(at);
            settle();
            EXPECT_FALSE(content().settingsViewController());
            EXPECT_FALSE(content().blockActionBackView->isVisible());
            // The expectations above do not end the test, so a hub left open is closed here and
            // one failing point does not spoil the following rounds.
            if (content().settingsViewController()) {
                content().blockActionButton();
                settle();
            }
        }
    }
}

} // namespace
