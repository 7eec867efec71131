/*
 * Checks the arithmetic behind the zoom menu: the scale a step gives for a page in an area, the
 * next step up or down from a percentage, and the step titles. The functions are called directly
 * with plain numbers, so no window or document is needed.
 */
#include "ZoomSteps.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomSteps, ScaleForAStepInAPageArea)
{
    struct Case {
        const char *name;
        int step;
        QSizeF page, area;
        double scale;
    };
    // The whole-page step takes the smaller ratio: 900/600 is 1.5 and 600/800 is 0.75, so 0.75.
    // The result is cut to two decimals: 700/792 is 0.8838 and gives 0.88. In the tiny area 1/800
    // would be cut to 0, so the floor of 0.01 applies.
    const Case cases[] = {
        {"whole page", 0, {600, 800}, {900, 600}, 0.75},
        {"page width", 2, {600, 800}, {900, 600}, 1.5},
        {"50%", 4, {600, 800}, {900, 600}, 0.5},
        {"original size", 1, {600, 800}, {900, 600}, 1.0},
        {"100%", 6, {600, 800}, {900, 600}, 1.0},
        {"200%", 10, {600, 800}, {900, 600}, 2.0},
        {"whole page, rounded down", 0, {612, 792}, {1000, 700}, 0.88},
        {"whole page of a wide page", 0, {800, 400}, {400, 600}, 0.5},
        {"tiny area floors at 0.01", 0, {600, 800}, {1, 1}, 0.01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ZoomSteps::scaleFor(c.step, c.page, c.area, 0.3), c.scale);
    }
    // 600 wide at the whole-page scale of 0.75 gives 450.
    EXPECT_DOUBLE_EQ(ZoomSteps::targetSize(0, {600, 800}, {900, 600}).width(), 450);
    // The ratio is taken in single precision.
    EXPECT_NEAR(ZoomSteps::targetSize(2, {600, 800}, {900, 600}).height(), 1200, 1e-3);
}

TEST(ZoomSteps, UnmeasuredOrEmptySizesKeepTheScale)
{
    // Each row sets one of the four dimensions to 0. The scale passed in as the last argument,
    // 0.42, must then come back unchanged.
    const QSizeF sizes[][2] = {{{0, 800}, {900, 600}}, {{600, 0}, {900, 600}}, {{600, 800}, {0, 600}}, {{600, 800}, {900, 0}}};
    for (const auto &s : sizes)
        EXPECT_DOUBLE_EQ(ZoomSteps::scaleFor(0, s[0], s[1], 0.42), 0.42);
}

TEST(ZoomSteps, UpAndDownFromAPercentage)
{
    struct Case {
        const char *name;
        float percent;
        bool up;
        int step;
    };
    // A percentage between two steps goes to its neighbours: 88 lies between steps 5 and 6. At the
    // top, 200 up stays on step 10.
    const Case cases[] = {
        {"100 up", 100, true, 7},   {"25 up", 25, true, 4},      {"30 down", 30, false, 3},
        {"25 down", 25, false, 3},  {"200 up", 200, true, 10},   {"200 down", 200, false, 9},
        {"88 up", 88, true, 6},     {"88 down", 88, false, 5},   {"10 up", 10, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.up ? ZoomSteps::stepUp(c.percent) : ZoomSteps::stepDown(c.percent), c.step);
    }
    EXPECT_EQ(ZoomSteps::title(7), QStringLiteral("125%"));
    // The valid steps run from 0 to 10, which makes eleven titles, and the step after the last has
    // a null title.
    EXPECT_TRUE(ZoomSteps::title(11).isNull());
    EXPECT_EQ(ZoomSteps::menuTitles().size(), 11);
}

} // namespace
