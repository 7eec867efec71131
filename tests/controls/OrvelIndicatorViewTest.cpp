/*
 * Checks the animated overlay that covers a view: its geometry, its blocking of clicks, its timer
 * and the order of its seven frames. Geometry and frame order are tested by direct calls, without
 * waiting; the click test shows a real window and the timer test runs the event loop. An overlay
 * normally belongs to the view it covers, and removal ends both that tie and the animation.
 */
#include "FrameGeometry.h"
#include "OrvelIndicatorView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // Accepting keeps the press from travelling on to the parent, so the counts of nested
        // widgets tell which one was reached.
        event->accept();
    }
};

TEST(OrvelIndicatorView, CoversTheViewWithTheBoxInTheMiddle)
{
    QWidget view;
    view.resize(800, 600);
    auto *overlay = new OrvelIndicatorView(&view);
    EXPECT_EQ(overlay->geometry(), view.rect());
    // The 300 by 200 box is centred on the view: 800 / 2 - 150 = 250 and 600 / 2 - 100 = 200.
    EXPECT_EQ(overlay->boxFrame(), QRectF(250, 200, 300, 200));
    EXPECT_EQ(overlay->imageFrame(), QRectF(250, 235, 300, 100));
    EXPECT_EQ(overlay->textFrame(), QRectF(250, 200, 300, 60));
    ASSERT_EQ(overlay->charsImageView().size(), 7);
    EXPECT_EQ(overlay->visibleFrame(), 0) << "frame 1 shows from the start";
    EXPECT_FALSE(overlay->isAnimating());
    EXPECT_FALSE(overlay->charsImageView().at(3)->pixmap().isNull());
    // The frames count y from the bottom, Qt from the top, so the label's geometry is converted
    // with the view's height of 600 before comparing.
    EXPECT_EQ(FrameGeometry::toBottomLeft(overlay->charsImageView().at(0)->geometry(), 600),
              QRectF(250, 235, 300, 100));

    overlay->setCenterPostion(QPointF(200, 150));
    EXPECT_EQ(overlay->boxFrame(), QRectF(50, 50, 300, 200));
}

TEST(OrvelIndicatorView, CoversAViewThatIsNotAtItsParentsOrigin)
{
    PressCounter parent;
    parent.resize(800, 600);
    auto *view = new QWidget(&parent);
    view->setGeometry(100, 80, 600, 400);
    auto *beneath = new PressCounter;
    beneath->setParent(view);
    beneath->setGeometry(0, 0, 50, 50);
    auto *overlay = new OrvelIndicatorView(view);
    parent.show();
    EXPECT_EQ(overlay->geometry(), view->rect());

    // The click goes to the window, so Qt itself finds the target. Point (110, 90) is (10, 10) in
    // the view, inside the widget beneath.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 90));
    EXPECT_EQ(beneath->presses, 0) << "a click on the overlay reaches nothing beneath";
    EXPECT_EQ(parent.presses, 0);

    view->resize(700, 500);
    EXPECT_EQ(overlay->geometry(), view->rect()) << "follows the view's size";
}

TEST(OrvelIndicatorView, OneTimerAndNoTickAfterRemoval)
{
    OrvelIndicatorView::setFrameInterval(5);
    QWidget view;
    view.resize(800, 600);
    auto *overlay = new OrvelIndicatorView(&view);
    overlay->startAnimation();
    // The second start must not add another running timer, which would double the frame rate.
    overlay->startAnimation();
    int active = 0;
    for (QTimer *timer : overlay->findChildren<QTimer *>())
        active += timer->isActive() ? 1 : 0;
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(overlay->isAnimating());

    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->animatingIdx() >= 3; }, 2000));
    EXPECT_EQ(overlay->visibleFrame(), overlay->animatingIdx() - 1);

    overlay->removeOrvelIndicatorView();
    const int stoppedAt = overlay->animatingIdx();
    // Eight intervals of 5 ms: a timer still running would have moved the index by now.
    QTest::qWait(40);
    EXPECT_EQ(overlay->animatingIdx(), stoppedAt);
    EXPECT_FALSE(overlay->isAnimating());
    EXPECT_EQ(overlay->parentWidget(), nullptr);
    // Removal cleared the parent, so the view no longer deletes the overlay.
    delete overlay;
    // The interval is set through a static call, not on one overlay, so it is put back for later
    // tests.
    OrvelIndicatorView::setFrameInterval(200);
}

// Calls the tick function directly. Nine ticks are enough to see the wrap: the seventh shows frame
// 6, the eighth frame 0 again.
TEST(OrvelIndicatorView, FramesCycleAfterTheSeventh)
{
    QWidget view;
    view.resize(400, 400);
    OrvelIndicatorView overlay(&view);
    QList<int> shown;
    for (int tick = 0; tick < 9; ++tick) {
        overlay._aniTimerFunc();
        shown.append(overlay.visibleFrame());
    }
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4, 5, 6, 0, 1}));
}

} // namespace
