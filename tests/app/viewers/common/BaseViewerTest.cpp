/*
 * Checks how a viewer closes and who owns its view. A test subclass replaces the steps of closing
 * with entries in a list, and a recorder collects the notifications posted at the end, so the
 * order can be compared: save first, then either ask the reader or close the surface, unload the
 * book and post. The book loader and the notification center are shared by the whole process, so
 * what one test leaves in them is seen by the next.
 */
#include "BaseViewer.h"

#include "BaseKeyboardView.h"
#include "ContentsDataLoader.h"
#include "CoreBookInfo.h"
#include "NotificationCenter.h"
#include "TestEnvironment.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// A viewer that records the steps of its closing.
class StepViewer : public BaseViewer {
public:
    using BaseViewer::BaseViewer;
    using BaseViewer::finishClosing;

    QStringList steps;
    bool lastPage = false;
    int type = 0;

protected:
    void saveReadingState() override
    {
        // The page count is taken at the moment of saving. "save:2" therefore proves that the
        // two-page book was still loaded then; saving after the unload would record "save:0".
        steps.append(QStringLiteral("save:%1").arg(ContentsDataLoader::sharedInstance().numberOfPages()));
    }
    bool stoppedOnLastPage() const override { return lastPage; }
    // Only notes the question and gives no answer, which leaves the close pending until a test
    // calls finishClosing itself.
    void askFinishedReading() override { steps.append(QStringLiteral("ask")); }
    int viewType() const override { return type; }
    void closeReadingSurface() override { steps.append(QStringLiteral("closeSurface")); }
};

// Records the window-level notifications a closing viewer posts.
class ClosePosts {
public:
    ClosePosts()
    {
        // Both possible endings are watched, so a close that posted the wrong one, or both, shows
        // up in the list. Each must come without a sender and without user info.
        for (const char *name : {"ShowMyLibrary", "CloseViewer"}) {
            NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(name), nullptr,
                                                            [this](const Notification &n) {
                                                                names.append(n.name);
                                                                EXPECT_EQ(n.sender, nullptr);
                                                                EXPECT_TRUE(n.userInfo.isEmpty());
                                                            });
        }
    }
    // The callbacks capture this object, so they must not stay in the shared center after it.
    ~ClosePosts() { NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList names;
};

// A comic book with two pages, loaded so that closing can be seen to unload it.
void loadTwoPageComic()
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("comic"));
    // One byte is enough for each page: the test needs the pages counted, not decoded.
    TestEnvironment::writeFile(folder + "/p1.jpg", "x");
    TestEnvironment::writeFile(folder + "/p2.jpg", "x");
    auto book = std::make_shared<CoreBookInfo>();
    book->contentsType = QStringLiteral("CPUB");
    book->savePath = folder;
    ContentsDataLoader::sharedInstance().load(book);
    ASSERT_EQ(ContentsDataLoader::sharedInstance().numberOfPages(), 2);
}

struct CloseCase {
    const char *name;
    int viewType;
    const char *posted;
};

class BaseViewerClosing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(BaseViewerClosing, SavesUnloadsRemovesObserversAndPosts)
{
    loadTwoPageComic();
    ClosePosts posts;
    StepViewer viewer(QStringLiteral("StepViewer"));
    viewer.type = GetParam().viewType;
    int heard = 0;
    // Registered in the viewer's name, as a viewer's own observers would be, so that closing has
    // something to remove. The notification posted after the close would raise the count if it
    // were still there.
    NotificationCenter::defaultCenter().addObserver(&viewer, QStringLiteral("viewerKeyboard"), viewer.view(),
                                                    [&heard](const Notification &) { ++heard; });

    viewer.readyToCloseViewer();

    // The viewer is not on the last page here, so no "ask" stands between saving and closing the
    // surface.
    EXPECT_EQ(viewer.steps, (QStringList{"save:2", "closeSurface"}));
    EXPECT_EQ(ContentsDataLoader::sharedInstance().numberOfPages(), 0);
    EXPECT_NE(ContentsDataLoader::sharedInstance().bookInfo(), nullptr) << "the book stays until the next load";
    EXPECT_EQ(posts.names, QStringList{QString::fromLatin1(GetParam().posted)});
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("viewerKeyboard"), viewer.view());
    EXPECT_EQ(heard, 0) << "the viewer's observers are gone";
}

// Of these view types, only 0 goes back to the library; 1 and 2 close the viewer instead.
const CloseCase kCloseCases[] = {
    {"Library", 0, "ShowMyLibrary"},
    {"PurchaseList", 1, "CloseViewer"},
    {"BookClub", 2, "CloseViewer"},
};

INSTANTIATE_TEST_SUITE_P(Table, BaseViewerClosing, ::testing::ValuesIn(kCloseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BaseViewer, OnTheLastPageClosingWaitsForTheAnswer)
{
    ClosePosts posts;
    StepViewer viewer;
    viewer.lastPage = true;
    viewer.readyToCloseViewer();
    // The state is saved even though the close is not yet settled. The count is 0 because no book
    // is loaded in this test.
    EXPECT_EQ(viewer.steps, (QStringList{"save:0", "ask"}));
    EXPECT_TRUE(posts.names.isEmpty());

    viewer.finishClosing();
    EXPECT_EQ(posts.names, QStringList{"ShowMyLibrary"});
}

TEST(BaseViewer, OwnsItsViewUntilTheViewGoesFirst)
{
    // A QPointer turns null when its widget is deleted, which makes the deletion visible without
    // touching freed memory.
    QPointer<BaseKeyboardView> view;
    {
        StepViewer viewer(QStringLiteral("StepViewer"));
        view = viewer.view();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->objectName(), QStringLiteral("StepViewer"));
    }
    EXPECT_TRUE(view.isNull());

    QWidget host;
    auto viewer = std::make_unique<StepViewer>();
    // Reparenting hands the view to the host in Qt's terms, so it can now be deleted from outside
    // while the viewer lives on.
    viewer->view()->setParent(&host);
    delete viewer->view();
    EXPECT_EQ(viewer->view(), nullptr) << "the viewer sees its view go";
    viewer.reset(); // must not delete the view a second time
    EXPECT_TRUE(host.findChildren<QWidget *>().isEmpty());

    // A view placed in a host still goes with a viewer that goes first.
    viewer = std::make_unique<StepViewer>();
    const QPointer<BaseKeyboardView> hosted = viewer->view();
    hosted->setParent(&host);
    viewer.reset();
    EXPECT_TRUE(hosted.isNull());
    EXPECT_TRUE(host.findChildren<QWidget *>().isEmpty());
}

TEST(BaseViewer, LeavesForwardedKeysToTheHost)
{
    StepViewer viewer;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Marked accepted beforehand, so the check below can pass only if keyDown itself ignores the
    // event and leaves it to the host.
    key.accept();
    viewer.keyDown(&key);
    EXPECT_FALSE(key.isAccepted());
}

} // namespace
