/*
 * Checks that a moving band can be started and stopped on a progress bar without changing its
 * value or leaving traces in its painting.
 */
#include "ProgressBarAnimation.h"

#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(ProgressBarAnimation, ABandSweepsTheBarUntilItStops)
{
    QProgressBar bar;
    bar.resize(200, 12);
    bar.setRange(0, 100);
    bar.setValue(40);
    bar.setTextVisible(false);
    bar.show();
    EXPECT_FALSE(ProgressBarAnimation::isRunning(&bar));
    // -1 means that no band exists.
    EXPECT_EQ(ProgressBarAnimation::bandPosition(&bar), -1);
    // Taken before the start as the reference for both later comparisons: different while running,
    // identical after the stop.
    const QImage still = bar.grab().toImage();

    ProgressBarAnimation::start(&bar);
    ProgressBarAnimation::start(&bar);
    ASSERT_TRUE(ProgressBarAnimation::isRunning(&bar));
    EXPECT_EQ(bar.findChildren<ProgressBarAnimation *>().size(), 1) << "one animation per bar";
    // Several intervals are waited, since the band moves only while the event loop runs.
    QTest::qWait(5 * ProgressBarAnimation::IntervalMs);
    const int first = ProgressBarAnimation::bandPosition(&bar);
    const QImage moving = bar.grab().toImage();
    EXPECT_NE(moving, still) << "the band shows on the bar";
    QTest::qWait(5 * ProgressBarAnimation::IntervalMs);
    EXPECT_NE(ProgressBarAnimation::bandPosition(&bar), first) << "and moves";
    EXPECT_NE(bar.grab().toImage(), moving);
    EXPECT_EQ(bar.value(), 40) << "the value stays the bar's own";

    ProgressBarAnimation::stop(&bar);
    EXPECT_FALSE(ProgressBarAnimation::isRunning(&bar));
    EXPECT_EQ(bar.grab().toImage(), still);
}
