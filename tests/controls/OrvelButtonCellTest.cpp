/*
 * Checks which image, tint, opacity and colours the Orvel buttons choose for their pressed, hover
 * and normal states. State goes in through the button's setters, setDown and the sendEnter and
 * sendLeave helpers, and the outcome is read back from the cell or the button, so many checks need
 * no painting. Where the painted result matters, the widget is grabbed into a QImage and pixels
 * are compared. The skin choice runs as a table of SkinCase rows, while several other tests take
 * one widget through successive states, so the order of their steps matters.
 */
#include "ControlsTestSupport.h"
#include "ColorPalette.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "OrvelPopupButton.h"
#include "OrvelPopupButtonCell.h"
#include "SettingMenuButton.h"
#include "SettingMenuButtonCell.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ControlsTestSupport;

namespace {

// Image names of the table cases; "popup_button_yes_*" exist, "missing_*" do not.
struct SkinCase {
    // Becomes the last part of the generated test name, so it must be unique in the table and use
    // only letters, digits or underscores.
    const char *name;
    bool pressed;
    bool hovering;
    const char *normal;
    // Null stands for a button without a pressed image; the test turns it into a null QString.
    const char *pressedName;
    const char *hover;
    bool ownImage;
    const char *expectedName; // "" for none
    // True when the button's icon is to be used instead of a named image; the rows that expect it
    // leave expectedName empty.
    bool expectOwn;
    bool expectTint;
    qreal expectOpacity;
};

class SkinChoice : public ::testing::TestWithParam<SkinCase> {};

TEST_P(SkinChoice, FollowsTheState)
{
    const SkinCase c = GetParam();
    OrvelButton button;
    button.resize(74, 28);
    button.setNormalImageName(QString::fromUtf8(c.normal));
    button.setPressedImageName(c.pressedName ? QString::fromUtf8(c.pressedName) : QString());
    button.setHoverImageName(QString::fromUtf8(c.hover));
    // Set for each row and expected by none, so the last check shows that the focused image is not
    // picked in these states.
    button.setFocusedImageName(QStringLiteral("popup_button_yes_focus"));
    if (c.ownImage) {
        QPixmap own(8, 8);
        own.fill(Qt::red);
        button.setIcon(QIcon(own));
    }
    if (c.hovering)
        sendEnter(&button);
    // setDown gives the pressed state without a click, so no pressed or clicked signal is
    // involved.
    button.setDown(c.pressed);

    // The cell reports its choice as plain values, which lets a row tell "missing image" from "no
    // image" although both would draw nothing.
    const OrvelButtonCell::SkinImage image = button.cell()->skinImage();
    EXPECT_EQ(image.name, QString::fromUtf8(c.expectedName));
    EXPECT_EQ(image.own, c.expectOwn);
    EXPECT_EQ(image.tinted, c.expectTint);
    EXPECT_DOUBLE_EQ(image.opacity, c.expectOpacity);
    EXPECT_NE(image.name, QStringLiteral("popup_button_yes_focus"));
}

const char *kNormal = "popup_button_yes_normal";
const char *kClick = "popup_button_yes_click";
const char *kRollover = "popup_button_yes_rollover";

// Pressed is decided first, then hover, then normal. Pressed without a pressed image takes the
// normal image at opacity 0.2, and if that image does not exist, the icon at 0.2. Hover without a
// hover image tints the normal image or the icon, and the tint flag stays set even when there is
// neither. The normal state is stricter: a name that cannot be loaded is still returned and the
// icon is not used, so "missing_normal" gives that name with own false, while an empty name gives
// the icon.
INSTANTIATE_TEST_SUITE_P(
    States, SkinChoice,
    ::testing::Values(
        SkinCase{"pressedWithPressedImage", true, false, kNormal, kClick, kRollover, false, kClick, false, false, 1.0},
        SkinCase{"pressedWithoutPressedImage", true, false, kNormal, nullptr, kRollover, false, kNormal, false, false, 0.2},
        SkinCase{"pressedWinsOverHover", true, true, kNormal, kClick, kRollover, false, kClick, false, false, 1.0},
        SkinCase{"pressedMissingNormalFallsToOwn", true, false, "missing_normal", nullptr, "", true, "", true, false, 0.2},
        SkinCase{"hoverWithHoverImage", false, true, kNormal, kClick, kRollover, false, kRollover, false, false, 1.0},
        SkinCase{"hoverWithoutHoverImageTints", false, true, kNormal, kClick, "", false, kNormal, false, true, 1.0},
        SkinCase{"hoverTintsOwnImage", false, true, "", kClick, "", true, "", true, true, 1.0},
        SkinCase{"hoverWithNothingDrawsNothing", false, true, "", kClick, "", false, "", false, true, 1.0},
        SkinCase{"normal", false, false, kNormal, kClick, kRollover, false, kNormal, false, false, 1.0},
        SkinCase{"normalMissingImageHasNoFallback", false, false, "missing_normal", kClick, "", true, "missing_normal", false, false, 1.0},
        SkinCase{"noNormalNameGivesOwnImage", false, false, "", kClick, "", true, "", true, false, 1.0},
        SkinCase{"noNormalNameNoOwnImage", false, false, "", kClick, "", false, "", false, false, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

// The setter doubles as a toggle: the first such call latches click and hover together, the next
// identical call releases both. The stored pressed image name has to survive each of them.
TEST(OrvelButtonCell, HoverAndLatchedClickState)
{
    OrvelButton button;
    OrvelButtonCell *cell = button.cell();
    button.setPressedImageName(QStringLiteral("popup_button_yes_click"));
    EXPECT_FALSE(cell->isHovering());

    sendEnter(&button);
    EXPECT_TRUE(button.isHovering());
    sendLeave(&button);
    EXPECT_FALSE(button.isHovering());

    // The empty text latches the click state and keeps the pressed image.
    button.setPressedImageName(QStringLiteral(""));
    EXPECT_TRUE(cell->isClicked());
    EXPECT_TRUE(cell->isHovering());
    EXPECT_EQ(button.pressedImageName(), QStringLiteral("popup_button_yes_click"));
    // The same leave event ended the hover a few lines above; only the latch makes the difference
    // here.
    sendLeave(&button);
    EXPECT_TRUE(cell->isHovering()) << "a latched button keeps its hover look";

    button.setPressedImageName(QStringLiteral(""));
    EXPECT_FALSE(cell->isClicked());
    EXPECT_FALSE(cell->isHovering());
    EXPECT_EQ(button.pressedImageName(), QStringLiteral("popup_button_yes_click"));

    // Hover and latch are both on before the reset, so the two checks show that they are separate
    // flags.
    sendEnter(&button);
    button.setPressedImageName(QStringLiteral(""));
    cell->resetHovering();
    EXPECT_FALSE(cell->isHovering());
    EXPECT_TRUE(cell->isClicked()) << "resetHovering leaves the click state";
}

// Each state reads its own colour: released takes the background colour, pressed the highlight
// colour. Pressed does not fall back to the background colour, and a highlight colour is set only
// after that gap has been checked.
TEST(OrvelButtonCell, BackgroundFillRules)
{
    OrvelButton button;
    OrvelButtonCell *cell = button.cell();
    EXPECT_FALSE(cell->backgroundFill().isValid());
    button.setDown(true);
    EXPECT_FALSE(cell->backgroundFill().isValid()) << "no background colour fills nothing, also pressed";

    button.setBackgroundColor(colorWithHexValue(0x123456, 1.0));
    EXPECT_FALSE(cell->backgroundFill().isValid()) << "pressed without a highlight colour fills nothing";
    button.setHighlightBackgroundColor(colorWithHexValue(0x654321, 1.0));
    EXPECT_EQ(rgbOf(cell->backgroundFill()), 0x654321u);
    button.setDown(false);
    EXPECT_EQ(rgbOf(cell->backgroundFill()), 0x123456u);
}

// Turning the border off must not turn off the fill or the skin. The button is never shown; grab
// renders it offscreen at the size set here.
TEST(OrvelButtonCell, UnborderedButtonPaintsItsBackgroundAndImage)
{
    OrvelButton button;
    button.resize(74, 28);
    button.cell()->setBordered(false);
    button.setBackgroundColor(colorWithHexValue(0xFF0000, 1.0));
    QImage image = button.grab().toImage();
    EXPECT_EQ(rgbOf(image.pixelColor(5, 5)), 0xFF0000u);

    button.setNormalImageName(QStringLiteral("popup_button_yes_normal"));
    image = button.grab().toImage();
    // The background is still red at this point, so a blue pixel proves that the image is painted
    // after the fill.
    EXPECT_EQ(rgbOf(image.pixelColor(5, 5)), 0x1091F4u) << "the skin covers the background";
}

// Enter and leave overwrite whatever background colour was set before. Leave does so even without
// an earlier enter, which the first button shows.
TEST(SettingMenuButton, BackgroundFollowsThePointer)
{
    SettingMenuButton button;
    button.setBackgroundColor(colorWithHexValue(0xABCDEF, 1.0));
    sendLeave(&button);
    EXPECT_EQ(rgbOf(button.backgroundColor()), 0x202933u);

    // A second button is needed because the first has already lost its own colour to the leave
    // event.
    SettingMenuButton fresh;
    fresh.setBackgroundColor(colorWithHexValue(0xABCDEF, 1.0));
    sendEnter(&fresh);
    EXPECT_TRUE(fresh.isHovering());
    EXPECT_EQ(rgbOf(fresh.backgroundColor()), 0x0F1217u);
    // The tolerance absorbs rounding of the stored alpha: 0.1 kept as 26 of 255, for example,
    // reads back as about 0.102.
    EXPECT_NEAR(fresh.backgroundColor().alphaF(), 0.9, 0.01);
    sendLeave(&fresh);
    EXPECT_FALSE(fresh.isHovering());
    EXPECT_EQ(rgbOf(fresh.backgroundColor()), 0x202933u);
    EXPECT_NEAR(fresh.backgroundColor().alphaF(), 0.1, 0.01);
}

// Covers the colours used when the caller sets none. The first item added becomes the current one,
// and selectItem counts from zero, so index 1 is "150%".
TEST(OrvelPopupButton, DefaultsAreStoredWhenFirstNeeded)
{
    OrvelPopupButton button;
    button.resize(100, 24);
    button.addItem(QStringLiteral("100%"));
    button.addItem(QStringLiteral("150%"));
    EXPECT_EQ(button.text(), QStringLiteral("100%"));
    button.selectItem(1);
    EXPECT_EQ(button.titleOfSelectedItem(), QStringLiteral("150%"));

    OrvelPopupButtonCell *cell = button.popupCell();
    // An invalid colour means "not set"; it is checked before currentTitleColor supplies a
    // default.
    EXPECT_FALSE(cell->textColor().isValid());
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), 0xFAFAFAu);
    EXPECT_EQ(rgbOf(cell->highlightTextColor()), 0x0A141Eu);
    // Pressed uses the highlight text colour, hover a third colour. Each state is undone before
    // the next, so the final grab shows the button at rest.
    button.setDown(true);
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), 0x0A141Eu);
    button.setDown(false);
    sendEnter(&button);
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), 0x1091F4u);
    sendLeave(&button);

    // Without any image the frame is filled and the colour kept.
    const QImage image = button.grab().toImage();
    EXPECT_EQ(rgbOf(image.pixelColor(2, 2)), 0x596778u);
    EXPECT_EQ(rgbOf(cell->backgroundColor()), 0x596778u);
}

// White text on black makes a drawn title visible as a non-black pixel. Row 12 is the middle of
// the 24 pixel height, where a line of wide letters would cross it.
TEST(OrvelPopupButton, UnborderedDrawsNoTitle)
{
    OrvelPopupButton button;
    button.resize(100, 24);
    button.setPopupBackgroundColor(colorWithHexValue(0x000000, 1.0));
    button.setTextColor(colorWithHexValue(0xFFFFFF, 1.0));
    button.addItem(QStringLiteral("WWWWWWWW"));
    button.popupCell()->setBordered(false);
    const QImage image = button.grab().toImage();
    // ASSERT ends the test at the first bad pixel instead of reporting up to 100 of them.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(rgbOf(image.pixelColor(x, 12)), 0u) << "x " << x;
}

} // namespace
