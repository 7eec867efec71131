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
#include "ViewerAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// The engine's schemes must be known before the application object exists.
const bool schemesRegistered = [] {
    JOVURLProtocol::registerSchemes();
    return true;
}();

class MainWindowEpubGuiTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        resetEngineRegistry();
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        MainContentFactories::install();
    }
    void TearDown() override
    {
        delegate.reset();
        flushDeletes();
        resetEngineRegistry();
        MainWindowTest::TearDown();
    }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->window()->setQuitHandler([this](int status) { quitStatus = status; });
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->window()->isVisible(); }, 20000));
        delegate->window()->resize(1280, 800);
        settle();
    }
    MainViewController &content() { return *delegate->window()->mainViewController(); }
    // The open EPUB viewer once its first page shows, else null.
    JOVePubViewController *openBook(const std::shared_ptr<CoreBookInfo> &book)
    {
        postViewerRequest(QStringLiteral("ShowEPUBViewer"), book);
        auto *viewer = dynamic_cast<JOVePubViewController *>(content().viewer());
        if (!viewer)
            return nullptr;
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->leftPageNo != left; }, 20000)) << "the page turned";
    delegate->window()->close();
    settle();
    EXPECT_EQ(quitStatus, 0) << "closing the main window asks the application to quit with status 0";

    // The position went to the database before it closed.
    OrvelDB::resetSharedInstanceForTests();
    const auto stored = OrvelDB::sharedInstance().LoadBookInfo();
    ASSERT_TRUE(stored.has_value());
    std::shared_ptr<CoreBookInfo> saved;
    for (const auto &b : *stored)
        if (b->uniqueId == book->uniqueId)
            saved = b;
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->lastReadCFI.isEmpty());
    EXPECT_EQ(saved->lastReadPosType, 1);
    EXPECT_GT(saved->lastReadPercent, 0);
}

} // namespace
