/*
 * Checks the scroller's fixed thickness and where it draws its knob when it is made wider than
 * that. Expected rectangles come from drawnKnobRect and rectForPart: the knob follows the part's
 * place along the track but is centred across it. One test also renders the widget and samples
 * pixels.
 */
#include "ViewerPageScroller.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Leaves out the window background, so whatever the scroller does not cover fully stays mixed with
// the black fill.
QImage paint(ViewerPageScroller &scroller)
{
    QImage image(scroller.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    scroller.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isWhitish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

TEST(ViewerPageScroller, IsTenPixelsThickInBothOrientations)
{
    EXPECT_EQ(ViewerPageScroller::scrollerWidth(), 10.0);
    EXPECT_EQ(ViewerPageScroller::scrollerWidthForControlSize(2), 10.0);
    ViewerPageScroller vertical(Qt::Vertical);
    ViewerPageScroller horizontal(Qt::Horizontal);
    EXPECT_EQ(vertical.sizeHint().width(), 10);
    EXPECT_EQ(vertical.maximumWidth(), 10);
    EXPECT_EQ(horizontal.sizeHint().height(), 10);
    EXPECT_EQ(horizontal.maximumHeight(), 10);
}

// A wider vertical scroller still draws a knob 10 px across in the middle
// of the track, over a translucent slate track.
TEST(ViewerPageScroller, VerticalKnobIsTenWideAndCentredWhateverTheWidth)
{
    ViewerPageScroller scroller(Qt::Vertical);
    scroller.setFixedSize(30, 200);
    scroller.setRange(0, 100);
    scroller.setPageStep(50);
    scroller.setValue(0);

    const QRectF knob = scroller.drawnKnobRect();
    // Centred across 30 pixels, the knob starts at (30 - 10) / 2 = 10. Column 15, sampled below,
    // is therefore inside it, and column 2 is bare track.
    EXPECT_EQ(knob.x(), 10.0);
    EXPECT_EQ(knob.width(), 10.0);
    EXPECT_EQ(knob.y(), scroller.rectForPart(ViewerPageScroller::Knob).y());

    const QImage image = paint(scroller);
    const int y = int(knob.center().y());
    EXPECT_TRUE(isWhitish(image.pixel(15, y))) << std::hex << image.pixel(15, y);
    const QRgb track = image.pixel(2, y);
    EXPECT_FALSE(isWhitish(track));
    EXPECT_GT(qBlue(track), qRed(track)) << "the track is slate blue";
}

TEST(ViewerPageScroller, HorizontalKnobIsTenHigh)
{
    ViewerPageScroller scroller(Qt::Horizontal);
    scroller.setFixedSize(200, 24);
    scroller.setRange(0, 100);
    scroller.setPageStep(50);
    const QRectF knob = scroller.drawnKnobRect();
    // The same centring across a height of 24 gives (24 - 10) / 2 = 7.
    EXPECT_EQ(knob.y(), 7.0);
    EXPECT_EQ(knob.height(), 10.0);
    EXPECT_EQ(knob.x(), scroller.rectForPart(ViewerPageScroller::Knob).x());
    EXPECT_TRUE(scroller.rectForPart(ViewerPageScroller::NoPart).isEmpty());
}

} // namespace
