/*
 * Exercises the loading cover and the base view's show and close cycle with real Qt widgets. The
 * cover tests set a value and read the resulting state at once. The base view tests go through the
 * event loop, because a delegate hears about finished animations later; they log those calls and
 * wait for them. Object lifetime matters throughout: a view with a parent belongs to its window,
 * while a view that has been closed must be deleted by the test.
 */
#include "FrameGeometry.h"
#include "JOVBaseView.h"
#include "JOVBaseViewDelegate.h"
#include "JOVUtil.h"
#include "JOVePubCoverView.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Keeps running until the condition holds or the time is up and returns whether it held, so
// callers wrap it in an expectation. The default limit is three seconds.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 3000)
{
    return TestEnvironment::runUntil(condition, timeoutMs);
}

// Logs which animation finished and ignores the view it is told about.
struct RecordingBaseDelegate : JOVBaseViewDelegate {
    QStringList events;
    void showAnimationFinished(JOVBaseView *) override { events << QStringLiteral("show"); }
    void closeAnimationFinished(JOVBaseView *) override { events << QStringLiteral("close"); }
};

} // namespace

TEST(CoverView, MadeByNameWithItsPanelsHidden)
{
    // Registered first because the view is then requested by class name alone.
    qRegisterMetaType<JOVePubCoverView *>();
    std::unique_ptr<QWidget> made(JOVUtil::loadView(QStringLiteral("JOVePubCoverView")));
    // The cast only borrows the pointer; the unique_ptr above still owns the widget.
    auto *cover = qobject_cast<JOVePubCoverView *>(made.get());
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isCoverView());
    EXPECT_EQ(cover->m_PageType, 1);
    EXPECT_TRUE(cover->uProgressView->isHidden());
    EXPECT_TRUE(cover->uTitleLabel->isHidden());
    EXPECT_EQ(cover->uTitleLabel->textFormat(), Qt::PlainText);
}

TEST(CoverView, Progress)
{
    struct Case {
        float percent;
        double bar;
        bool hides;
    };
    // A value past the end is limited to a full bar: 1.5 reads back as 1.0 and hides the cover
    // just as 1.0 does.
    for (const Case &c : {Case{0.66f, 0.66, false}, Case{1.0f, 1.0, true}, Case{1.5f, 1.0, true}}) {
        QWidget window;
        // Owned by the window, which deletes it at the end of each pass.
        auto *cover = new JOVePubCoverView(&window);
        window.show();
        cover->show();
        cover->setPercent(c.percent);
        // The tolerance is needed because 0.66f widened to double is not exactly 0.66.
        EXPECT_NEAR(cover->progress(), c.bar, 1e-6) << c.percent;
        EXPECT_EQ(cover->isHidden(), c.hides) << c.percent;
    }
    JOVePubCoverView cover;
    // Once the panel is removed, setPercent(0.5f) no longer moves the progress from 0, and the
    // loading indicator is not hidden.
    cover.removeCoverView();
    cover.setPercent(0.5f);
    EXPECT_EQ(cover.progress(), 0.0) << "without its panel the cover keeps its progress";
    EXPECT_FALSE(cover.uLoadingAcitivty->isHidden());
}

TEST(CoverView, Theme)
{
    JOVePubCoverView cover;
    // The title colour comes first and the background second, both as hex digits without a leading
    // #.
    cover.setThemeInfo(QStringLiteral("000000"), QStringLiteral("ffffff"), false);
    EXPECT_EQ(cover.titleColor(), QColor(Qt::black));
    EXPECT_EQ(cover.backgroundColor(), QColor(Qt::white));
    cover.setThemeInfo(QStringLiteral("ffd700"), QStringLiteral("2e4158"), false);
    EXPECT_EQ(cover.titleColor(), QColor(0xff, 0xd7, 0x00));
    EXPECT_EQ(cover.backgroundColor(), QColor(0x2e, 0x41, 0x58));
    // With the last argument true the two colours passed in are ignored, and the cover falls back
    // to black on white.
    cover.setThemeInfo(QStringLiteral("ffd700"), QStringLiteral("2e4158"), true);
    EXPECT_EQ(cover.titleColor(), QColor(Qt::black));
    EXPECT_EQ(cover.backgroundColor(), QColor(Qt::white));
}

TEST(CoverView, LayoutIsBottomLeftBased)
{
    QWidget window;
    window.resize(1000, 700);
    auto *cover = new JOVePubCoverView(&window);
    // The layout is worked out from the parent's size, so the window is resized before this call.
    cover->setOrientation();
    // The bar is centred: 75 on each side of 850 makes 1000. Measured from the bottom, y = 660
    // plus the height of 9 leaves 31 to the top edge of the 700 high window.
    EXPECT_EQ(FrameGeometry::frame(cover->uProgressView), QRectF(75, 660, 850, 9));
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 1000, 700));
}

TEST(BaseView, ShowKinds)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    {
        RecordingBaseDelegate delegate;
        auto *view = new JOVBaseView;
        view->setDelegate(&delegate);
        view->showInView(&window, 0);
        EXPECT_EQ(view->parentWidget(), &window);
        ASSERT_NE(view->uBackgroundView(), nullptr);
        EXPECT_EQ(view->uBackgroundView()->geometry(), window.rect());
        // Runs events for 50 ms so that a late delegate call would be caught before the log is
        // checked for being empty.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(delegate.events.isEmpty()) << "kind 0 tells the delegate nothing";
        // The delegate is a local variable, so it is detached before the view goes away. Deleting
        // the view also takes it out of its parent, so the window will not delete it again.
        view->setDelegate(nullptr);
        delete view;
    }
    {
        RecordingBaseDelegate delegate;
        auto *view = new JOVBaseView;
        view->setDelegate(&delegate);
        view->showInView(&window, 1);
        // The show animation must have finished before closing starts, otherwise the two would
        // overlap.
        EXPECT_TRUE(waitFor([&] { return delegate.events.contains(QStringLiteral("show")); }));
        view->closeWithAnimation(1);
        EXPECT_TRUE(waitFor([&] { return delegate.events.contains(QStringLiteral("close")); }));
        EXPECT_EQ(view->opacity(), 0.0) << "a closed view stays transparent";
        EXPECT_EQ(view->parentWidget(), nullptr);
        // Closing removed the parent, so no window owns the view any more and the test has to
        // delete it.
        delete view;
    }
}

TEST(BaseView, NoActiveWindowShowsNothing)
{
    // A platform may refuse to give up its active window. The test is then skipped, since its
    // starting condition cannot be met.
    QApplication::setActiveWindow(nullptr);
    if (QApplication::activeWindow())
        GTEST_SKIP() << "the platform keeps an active window";
    // Declared before the view so that it outlives it.
    RecordingBaseDelegate delegate;
    JOVBaseView view;
    view.setDelegate(&delegate);
    view.showWithAnimation(1);
    EXPECT_EQ(view.parentWidget(), nullptr);
    EXPECT_EQ(view.uBackgroundView(), nullptr);
    EXPECT_TRUE(delegate.events.isEmpty());
}
