/*
 * Checks the page slider in two layers. The geometry functions are called with plain numbers to
 * pin how far the bar is filled and where the knob sits. The widget itself is then mirrored for
 * right-to-left reading and clicked with the mouse. Its delegate calls and its pageSliding signal
 * go into one list of events, so that their order can be compared.
 */
#include "PageSliderGeometry.h"
#include "ViewerPageSlider.h"
#include "ViewerPageSliderDelegate.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct FillCase {
    const char *name;
    double maximum;
    double value;
    double expected;
};

class FillFraction : public testing::TestWithParam<FillCase> {};

TEST_P(FillFraction, FollowsTheOffsetTable)
{
    // The offset is added in the lower half of the range and taken off in the upper half: over a
    // range of 40, value 10 fills as 10.02 and value 30 as 29.98. A maximum that equals a row's
    // limit belongs to the lower row, so 50 still uses 0.02.
    const FillCase c = GetParam();
    EXPECT_NEAR(PageSliderGeometry::fillFraction(0, c.maximum, c.value, PageSliderGeometry::imageViewerOffsets()),
                c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    ImageViewer, FillFraction,
    testing::Values(FillCase{"range40_lowerHalf", 40, 10, 10.02 / 40}, FillCase{"range40_upperHalf", 40, 30, 29.98 / 40},
                    FillCase{"range1000_lowerHalf", 1000, 250, 251.2 / 1000},
                    FillCase{"range1000_upperHalf", 1000, 750, 748.8 / 1000},
                    FillCase{"exactly50_takesRowBelow", 50, 10, 10.02 / 50},
                    FillCase{"exactly100_takesRowBelow", 100, 10, 10.15 / 100},
                    FillCase{"exactly500_takesRowBelow", 500, 400, 399.5 / 500},
                    FillCase{"range0_noFill", 0, 0, 0.0}, FillCase{"valueAtMinimum_noFill", 40, 0, 0.0},
                    FillCase{"valueBelowOneAboveMinimum_noFill", 40, 0.5, 0.0}),
    [](const testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

TEST(PageSliderGeometry, EpubTableHasNoOffsetForShortRanges)
{
    // The same range and value fill as 10.02 with the image viewer's table; the two tables agree
    // again at a range of 1000.
    EXPECT_DOUBLE_EQ(PageSliderGeometry::fillFraction(0, 40, 10, PageSliderGeometry::epubOffsets()), 10.0 / 40);
    EXPECT_DOUBLE_EQ(PageSliderGeometry::fillFraction(0, 1000, 250, PageSliderGeometry::epubOffsets()),
                     251.2 / 1000);
}

TEST(PageSliderGeometry, EmptyRangePutsTheKnobAtTheStart)
{
    const QRectF bounds(0, 0, 200, 20);
    const QSizeF knob(16, 16);
    // Minimum and maximum are both 5, so a plain division by the range would be 0 / 0; the knob
    // must land where the minimum of a normal range puts it.
    const QRectF single = PageSliderGeometry::knobRect(bounds, knob, 0, 5, 5, 5);
    const QRectF start = PageSliderGeometry::knobRect(bounds, knob, 0, 0, 10, 0);
    EXPECT_DOUBLE_EQ(single.x(), start.x());
    EXPECT_DOUBLE_EQ(single.x(), 8 - 8 + 1);
    const QRectF end = PageSliderGeometry::knobRect(bounds, knob, 0, 0, 10, 10);
    // The knob's centre travels the width less one knob, 200 − 16 = 184, starting half a knob in
    // at 8.
    EXPECT_DOUBLE_EQ(end.x(), 8 + 184 - 8 + 1);
}

class Recorder : public ViewerPageSliderDelegate {
public:
    void pageSlidingDidStart(ViewerPageSlider *) override { events << QStringLiteral("start"); }
    void pageSlidingDidFinish(ViewerPageSlider *) override { events << QStringLiteral("finish"); }
    QStringList events;
};

TEST(ViewerPageSlider, RightToLeftMirrorsTheValueAndFillsToTheRightEdge)
{
    ViewerPageSlider slider;
    slider.resize(300, 20);
    slider.setRange(0, 99);
    slider.setValue(0);
    // Changing the direction mirrors the current value within the range, 0 to 99 − 0 = 99, so
    // range and value have to be set first.
    slider.setDirection(1);
    EXPECT_EQ(slider.value(), 99);
    EXPECT_EQ(slider.direction(), 1);

    const double fraction = PageSliderGeometry::fillFraction(0, 99, slider.value(),
                                                             PageSliderGeometry::imageViewerOffsets());
    const QRectF track = PageSliderGeometry::trackRect(QRectF(slider.rect()));
    const QRectF fill = PageSliderGeometry::fillRect(track, fraction, slider.width(), slider.direction());
    // In direction 1 the fill is anchored at the slider's right edge, 300, and grows leftwards
    // from there.
    EXPECT_DOUBLE_EQ(fill.right(), 300.0);
    const QRectF knob = slider.cell()->knobRectFlipped(false);
    // The short piece from the knob to the right end.
    EXPECT_GT(fill.left(), knob.left());
    EXPECT_LT(fill.width(), knob.width());
}

TEST(ViewerPageSlider, ClickReportsStartOneActionAndFinish)
{
    ViewerPageSlider slider;
    slider.resize(300, 20);
    slider.setRange(0, 100);
    Recorder recorder;
    slider.setDelegate(&recorder);
    QObject::connect(&slider, &ViewerPageSlider::pageSliding, &slider,
                     [&recorder](int value) { recorder.events << QStringLiteral("action %1").arg(value); });
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));

    // x 225 of 300 is three quarters along, so a value near 75 is expected; the wide bounds below
    // leave room for the knob's inset.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(225, 10));
    // The list is read by index next, so a wrong count has to end the test here.
    ASSERT_EQ(recorder.events.size(), 3) << recorder.events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(recorder.events.at(0), QStringLiteral("start"));
    EXPECT_EQ(recorder.events.at(1), QStringLiteral("action %1").arg(slider.value()));
    EXPECT_EQ(recorder.events.at(2), QStringLiteral("finish"));
    // A jump to the pressed place, not a page step.
    EXPECT_GT(slider.value(), 60);
    EXPECT_LT(slider.value(), 90);

    recorder.events.clear();
    // A value set from code stays silent. Only the user's sliding is reported, so code that
    // follows a page turn with setValue does not set off another one.
    slider.setValue(10);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
}

} // namespace
