/*
 * Ties strips along a window's edge to widgets that appear while the pointer is over them. A
 * tracking area joins a strip, the widget to reveal and a name used to remove it again. One test
 * feeds positions to pointerMoved directly; the other sends mouse moves to a child.
 */
#include "HoverStrips.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(HoverStrips, RevealsWhileThePointerIsInsideTheStripEvenWhenCovered)
{
    QWidget root;
    root.resize(400, 300);
    auto *strip = new QWidget(&root);
    strip->setGeometry(0, 250, 400, 50);
    auto *footer = new QWidget(&root);
    footer->setGeometry(0, 250, 400, 50); // covers its own strip
    footer->hide();
    HoverStrips strips(&root);
    strips.addTrackingArea(strip, footer, QStringLiteral("footView"));

    strips.pointerMoved(QPoint(100, 260));
    // The root is never shown here, so isVisible would be false throughout; isVisibleTo asks
    // whether the footer would show with its root.
    EXPECT_TRUE(footer->isVisibleTo(&root));
    // Moving inside the revealed footer keeps it: the strip's rectangle decides.
    strips.pointerMoved(QPoint(300, 290));
    EXPECT_TRUE(footer->isVisibleTo(&root));
    strips.pointerMoved(QPoint(100, 100));
    EXPECT_FALSE(footer->isVisibleTo(&root));

    strips.removeTrackingArea(QStringLiteral("footView"));
    EXPECT_FALSE(strips.hasTrackingArea(QStringLiteral("footView")));
    strips.pointerMoved(QPoint(100, 260));
    EXPECT_FALSE(footer->isVisibleTo(&root));
}

TEST(HoverStrips, MouseMovesOverChildrenReachTheStrips)
{
    QWidget root;
    root.resize(400, 300);
    auto *child = new QWidget(&root);
    child->setGeometry(0, 0, 400, 300);
    // Without tracking, a widget gets no moves while no button is pressed, and the child, lying
    // above the lowered strip, is what receives them.
    child->setMouseTracking(true);
    auto *strip = new QWidget(&root);
    strip->setGeometry(0, 0, 60, 300);
    strip->lower();
    auto *arrow = new QWidget(&root);
    arrow->hide();
    HoverStrips strips(&root);
    strips.addTrackingArea(strip, arrow, QStringLiteral("button"));
    root.show();
    QTest::mouseMove(child, QPoint(20, 150));
    EXPECT_TRUE(arrow->isVisible());
    QTest::mouseMove(child, QPoint(200, 150));
    EXPECT_FALSE(arrow->isVisible());
}

} // namespace
