/*
 * Checks the change between frames measured from the bottom left and Qt's rectangles measured from
 * the top left. Both ways need the height of the surrounding area.
 */
#include "FrameGeometry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(FrameGeometry, BottomLeftFramesTurnIntoTopLeftRectangles)
{
    // The new top is the height less y and the frame's own height: 300 - 20 - 50 = 230.
    EXPECT_EQ(FrameGeometry::fromBottomLeft(QRectF(10, 20, 100, 50), 300), QRect(10, 230, 100, 50));
    EXPECT_EQ(FrameGeometry::toBottomLeft(QRectF(10, 230, 100, 50), 300), QRectF(10, 20, 100, 50));
    EXPECT_EQ(FrameGeometry::fromBottomLeft(QRectF(0, 0, 40, 300), 300), QRect(0, 0, 40, 300));
    EXPECT_EQ(FrameGeometry::flippedPoint(QPointF(5, 10), 300), QPointF(5, 290));
}

TEST(FrameGeometry, FractionalNeighboursStayFlush)
{
    const QRect left = FrameGeometry::fromBottomLeft(QRectF(0, 0.4, 10.5, 10.2), 100);
    const QRect right = FrameGeometry::fromBottomLeft(QRectF(10.5, 0.4, 10.5, 10.2), 100);
    EXPECT_EQ(left.x() + left.width(), right.x());
    // The bottom edge, 99.6, becomes 100. Rounding top and height apart would give 89 + 10 = 99
    // and leave a gap.
    EXPECT_EQ(left.y() + left.height(), 100);
}

TEST(FrameGeometry, PlacesAWidgetInItsParent)
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget child(&parent);
    FrameGeometry::setFrame(&child, QRectF(20, 30, 100, 40));
    EXPECT_EQ(child.geometry(), QRect(20, 230, 100, 40));
    EXPECT_EQ(FrameGeometry::frame(&child), QRectF(20, 30, 100, 40));
}

} // namespace
