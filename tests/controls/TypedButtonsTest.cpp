/*
 * Checks how the ghost, counter and segment buttons choose colours, images and geometry from their
 * type and state. Most checks ask the cell directly what it would draw, and a few grab the widget
 * into an image to confirm that the pixels agree. State is built up in steps with synthetic enter
 * and leave events, setDown and setEnabled, so the order of the steps inside a test decides what
 * each expectation means. Between them the tests fix which state wins when several hold at once,
 * and that differs between the button kinds.
 */
#include "ColorContrast.h"
#include "ColorPalette.h"
#include "ControlsTestSupport.h"
#include "TarnoCounterButton.h"
#include "TarnoCounterButtonCell.h"
#include "TarnoGhostButton.h"
#include "TarnoGhostButtonCell.h"
#include "TarnoSegmentButtonCell.h"
#include "OrvelButton.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ControlsTestSupport;

namespace {

// Has bits set above the 24 that the expected colours use, so it cannot be mistaken for white,
// 0xFFFFFF.
constexpr quint32 kNone = 0xFFFFFFFFu;

// An invalid QColor reports the components of black. Without the separate marker, a missing fill
// would compare equal to a black one.
quint32 rgbOrNone(const QColor &color)
{
    return color.isValid() ? rgbOf(color) : kNone;
}

// Per type: line, title, hover title, pressed fill, hover fill (what the bezel
// fills while hovered; kNone for an outline), radius.
struct GhostCase {
    const char *name;
    int type;
    quint32 line, title, hoverTitle, pressedFill, hoverFill;
    bool hoverKeepsOutline;
    qreal radius;
};

class GhostTypes : public ::testing::TestWithParam<GhostCase> {};

// One button walks through rest, hover, pressed while hovered, pressed alone, disabled, and
// disabled with a border colour. Each step starts from the state the previous one left, so moving
// a block changes what the later expectations test.
TEST_P(GhostTypes, ColoursAndBezelPerState)
{
    const GhostCase c = GetParam();
    TarnoGhostButton button;
    button.resize(100, 30);
    button.setTarnoButtonType(c.type);
    TarnoGhostButtonCell *cell = button.ghostCell();

    EXPECT_EQ(rgbOf(cell->lineColorForButtonType()), c.line);
    EXPECT_EQ(rgbOf(cell->titleColorForButtonType()), c.title);
    // Read while the button is at rest: the highlight colour depends on the type and not on being
    // pressed. The pressed bezel further down must fill with the same value.
    EXPECT_EQ(rgbOrNone(cell->highlightColorForButtonType()), c.pressedFill);
    EXPECT_DOUBLE_EQ(cell->cornerRadius(), c.radius);

    TarnoGhostButtonCell::Bezel rest = cell->bezelForSize(QSizeF(100, 30));
    // Type 3 still reports a line colour, checked above, but its bezel does not use it until the
    // state changes.
    if (c.type == 3) {
        EXPECT_FALSE(rest.stroke.isValid()) << "type 3 draws nothing at rest";
        EXPECT_FALSE(rest.fill.isValid());
    } else {
        EXPECT_EQ(rgbOf(rest.stroke), c.line);
        EXPECT_FALSE(rest.fill.isValid());
    }

    sendEnter(&button);
    EXPECT_EQ(rgbOf(cell->titleColorForButtonType()), c.hoverTitle);
    const TarnoGhostButtonCell::Bezel hover = cell->bezelForSize(QSizeF(100, 30));
    EXPECT_EQ(rgbOrNone(hover.fill), c.hoverFill);
    EXPECT_EQ(hover.stroke.isValid(), c.hoverKeepsOutline);
    EXPECT_DOUBLE_EQ(hover.radius, c.radius);

    button.setDown(true);
    const TarnoGhostButtonCell::Bezel pressed = cell->bezelForSize(QSizeF(100, 30));
    EXPECT_EQ(rgbOrNone(pressed.fill), c.pressedFill);
    // The pointer is still over the button here. Types 1, 2 and 4 keep their outline under hover
    // but lose it once pressed; only 6 and 7 hold on to it. Types 4, 8 and 9 have no pressed fill
    // either, so their pressed bezel has neither fill nor stroke.
    EXPECT_EQ(pressed.stroke.isValid(), c.type == 6 || c.type == 7);
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), c.hoverTitle) << "hovering wins over pressed";
    sendLeave(&button);
    // With the pointer gone but the button still down, the title takes one pressed colour shared
    // by all the types.
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), 0x525D70u);

    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(rgbOf(cell->lineColorForButtonType()), 0xAAAAAAu);
    EXPECT_EQ(rgbOf(cell->titleColorForButtonType()), 0xAAAAAAu);
    // An explicit border colour overrides even the disabled grey, but for the line alone; the
    // title stays grey.
    button.setBorderColor(colorWithHexValue(0x123456, 1.0));
    EXPECT_EQ(rgbOf(cell->lineColorForButtonType()), 0x123456u) << "the border colour wins for the line";
    EXPECT_EQ(rgbOf(cell->titleColorForButtonType()), 0xAAAAAAu);
}

// The row for type 42 repeats the values of type 0, which fixes type 0 as the fallback for unknown
// numbers. The name field becomes part of the test name, so it must be unique and may hold only
// characters that gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Types, GhostTypes,
    ::testing::Values(
        GhostCase{"type0", 0, 0xBBC4D1, 0xCBD4E1, 0x333333, 0x05141E, 0xBBC4D1, false, 2.0},
        GhostCase{"type1", 1, 0xF5ABA7, 0xF0F0F0, 0xF4C3C0, 0x05141E, kNone, true, 2.0},
        GhostCase{"type2", 2, 0x236F9B, 0xCBD4E1, 0x1091F4, 0x05141E, kNone, true, 2.0},
        GhostCase{"type3", 3, 0xBBC4D1, 0xCBD4E1, 0xCBD4E1, 0xCBD4E1, 0xBBC4D1, false, 0.0},
        GhostCase{"type4", 4, 0x475465, 0x475465, 0x475465, kNone, kNone, true, 2.0},
        GhostCase{"type5", 5, 0xBBC4D1, 0xFFFFFF, 0x1091F4, 0x05141E, 0xBBC4D1, false, 2.0},
        GhostCase{"type6", 6, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x05141E, 0x353C48, true, 2.0},
        GhostCase{"type7", 7, 0x236F9B, 0x1091F4, 0x1091F4, 0x05141E, 0x353C48, true, 2.0},
        GhostCase{"type8", 8, 0x236F9B, 0xCBD4E1, 0xFFFFFF, kNone, 0x236F9B, false, 2.0},
        GhostCase{"type9", 9, 0x475465, 0xCBD4E1, 0xFFFFFF, kNone, 0x475465, false, 2.0},
        GhostCase{"unknownType", 42, 0xBBC4D1, 0xCBD4E1, 0x333333, 0x05141E, 0xBBC4D1, false, 2.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TarnoGhostButton, ProgressIsClampedAndFillsFromTheLeft)
{
    TarnoGhostButton button;
    button.setTarnoButtonType(2);
    button.setProgress(-0.5);
    EXPECT_EQ(button.progress(), 0.0);
    // Written as a negated comparison so that an empty rectangle of zero or negative width passes.
    EXPECT_FALSE(button.ghostCell()->bezelForSize(QSizeF(100, 30)).progressRect.width() > 0)
        << "at 0 only the outline shows";
    button.setProgress(1.7);
    EXPECT_EQ(button.progress(), 1.0);
    button.setProgress(0.5);
    const auto bezel = button.ghostCell()->bezelForSize(QSizeF(100, 30));
    EXPECT_EQ(rgbOf(bezel.progressFill), 0x236F9Bu);
    // Half of 99, not of 100: the fill is measured against one pixel less than the button's width.
    EXPECT_DOUBLE_EQ(bezel.progressRect.width(), 49.5);
}

TEST(TarnoGhostButton, TitleMakesRoomForAnImageOnItsRight)
{
    TarnoGhostButton button;
    button.resize(100, 30);
    const QRect frame(0, 0, 100, 30);
    EXPECT_EQ(button.ghostCell()->titleRectForFrame(frame), frame);
    // Setting the position alone reserves the room, 100 - 30 = 70, although no image has been
    // given to the button.
    button.ghostCell()->setImagePosition(OrvelButtonCell::ImagePosition::ImageRight);
    EXPECT_EQ(button.ghostCell()->titleRectForFrame(frame), QRect(0, 0, 70, 30));
}

TEST(TarnoGhostButton, HalfProgressShowsOnTheLeftOnly)
{
    TarnoGhostButton button;
    button.resize(100, 30);
    button.setTarnoButtonType(2);
    button.setProgress(0.5);
    const QImage image = button.grab().toImage();
    // The fill ends near column 50, so column 25 lies well inside it and column 75 well outside.
    // Row 15 is the middle of the 30 rows.
    EXPECT_EQ(rgbOf(image.pixelColor(25, 15)), 0x236F9Bu);
    EXPECT_NE(rgbOf(image.pixelColor(75, 15)), 0x236F9Bu);
}

// The contrast the strongest glyph pixels reach against the ground colour,
// within the columns [from, to) of the image's middle rows.
double inkContrast(const QImage &image, const QColor &ground, int from, int to)
{
    // An empty column range leaves this at 1.0, which fails the 4.5 the caller asks for instead of
    // passing unnoticed.
    double best = 1.0;
    // Leaving out four rows at the top and bottom keeps the bezel's outline from being counted as
    // glyph ink.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = from; x < to; ++x)
            best = std::max(best, ColorContrast::ratio(image.pixelColor(x, y), ground));
    return best;
}

TEST(TarnoGhostButton, TheTitleReadsOverTheFillAndBesideIt)
{
    // A downloading row's button: the title straddles the progress fill;
    // the solid type 8 lies wholly under its title.
    const struct {
        const char *name;
        int type;
        double progress;
    } cases[] = {{"type 2 half", 2, 0.5}, {"type 2 full", 2, 1.0}, {"type 7 half", 7, 0.5}, {"type 8", 8, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget ground;
        ground.setAutoFillBackground(true);
        QPalette palette = ground.palette();
        // A known dark ground gives the part beside the fill a fixed colour to measure the title
        // against.
        palette.setColor(QPalette::Window, colorWithHexValue(0x0A1420, 1.0));
        ground.setPalette(palette);
        ground.resize(120, 32);
        auto *button = new TarnoGhostButton(&ground);
        button->setGeometry(0, 0, 120, 32);
        // Wide letters all along the button put ink on both sides of the fill's edge.
        button->setText(QStringLiteral("WWWWWWWWWWWW"));
        button->setTarnoButtonType(c.type);
        button->setProgress(c.progress);
        const QImage image = ground.grab().toImage();
        const QColor fill = colorWithHexValue(0x236F9B, 1.0);
        const QRectF over = button->ghostCell()->bezelForSize(QSizeF(button->size())).progressRect;
        // This holds for type 8 too, whose progress is 0.0: its solid fill is also reported
        // through progressRect. An empty rectangle would leave no columns to measure.
        ASSERT_FALSE(over.isEmpty());
        const int edge = int(over.right());
        // At half progress the edge falls near column 60. Stopping 2 columns before it and
        // resuming 3 after it keeps the blended pixels of the edge out of both measurements. The
        // cap at 117 keeps the right border out when the fill spans the whole button.
        EXPECT_GE(inkContrast(image, fill, 3, std::min(edge - 2, 117)), 4.5) << "over the fill";
        // A fill that reaches past column 100 leaves too little ground beside it to measure, so
        // the full and solid cases skip this check.
        if (edge < 100) {
            EXPECT_GE(inkContrast(image, colorWithHexValue(0x0A1420, 1.0), edge + 3, 117), 4.5) << "beside the fill";
        }
    }
}

TEST(TarnoGhostButton, ClearingTheBorderColourRemovesTheBorder)
{
    TarnoGhostButton button;
    button.resize(100, 30);
    button.setTarnoButtonType(3); // draws nothing at rest, so only the border shows
    button.setBorderColor(colorWithHexValue(0xFF0000, 1.0));
    QImage image = button.grab().toImage();
    EXPECT_EQ(rgbOf(image.pixelColor(50, 0)), 0xFF0000u);
    // An invalid colour is the way to take the border away again; the grab afterwards shows that
    // the drawing follows and not just the stored value.
    button.setBorderColor(QColor());
    image = button.grab().toImage();
    EXPECT_NE(rgbOf(image.pixelColor(50, 0)), 0xFF0000u);
}

TEST(TarnoCounterButton, BadgeImageFollowsTheCounterLength)
{
    TarnoCounterButton button;
    button.setButtonType(TarnoCounterButtonCell::CountBadge);
    TarnoCounterButtonCell *cell = button.counterCell();
    EXPECT_EQ(cell->counterString(), QStringLiteral("0"));
    // The image is chosen by the number of digits: two give the circle, three the ellipse, four
    // the grown ellipse. In a width of 40 the circle sits centred, (40 - 20) / 2 = 10, while the
    // wider images start further left, at 4 and 0.
    const struct {
        quint64 counter;
        const char *image;
        QRect rect;
    } cases[] = {{99, "lnb_icon_circle", QRect(10, 0, 20, 20)},
                 {100, "lnb_icon_ellipse", QRect(4, 0, 30, 20)},
                 {1000, "lnb_icon_ellipse_grow", QRect(0, 0, 35, 20)}};
    for (const auto &c : cases) {
        button.setCounter(c.counter);
        EXPECT_EQ(cell->counterString(), QString::number(c.counter));
        const auto placed = cell->contentImage(QSize(40, 20));
        EXPECT_EQ(placed.name, QString::fromUtf8(c.image)) << c.counter;
        EXPECT_EQ(placed.rect, c.rect);
        // The text rectangle takes no size of its own, so it is compared with the placement just
        // made: the same rectangle moved down by 3.
        EXPECT_EQ(cell->counterTextRect(), c.rect.translated(0, 3));
    }
}

TEST(TarnoCounterButton, ListKindsAndDropDownBox)
{
    TarnoCounterButton button;
    button.resize(200, 40);
    TarnoCounterButtonCell *cell = button.counterCell();
    button.setButtonType(TarnoCounterButtonCell::ListWithSeparator);
    EXPECT_TRUE(cell->drawsSeparator());
    EXPECT_EQ(cell->contentImage(button.size()).name, QStringLiteral("lnb_backgroundimage_list"));
    button.setStatus(1);
    EXPECT_EQ(cell->contentImage(button.size()).name, QStringLiteral("lnb_backgroundimage_listopen"));
    // Pressed wins over the open status: status is still 1, yet the image changes.
    button.setDown(true);
    EXPECT_EQ(cell->contentImage(button.size()).name, QStringLiteral("gnb_button_accountadmin_preview_focus_down"));
    button.setDown(false);
    const QImage image = button.grab().toImage();
    // Row 39 is the last of the 40 rows.
    EXPECT_EQ(rgbOf(image.pixelColor(5, 39)), 0x596C84u) << "separator along the bottom";

    button.setButtonType(TarnoCounterButtonCell::List);
    EXPECT_FALSE(cell->drawsSeparator());
    button.setButtonType(TarnoCounterButtonCell::DropDownBox);
    EXPECT_FALSE(cell->drawsSeparator());
    const auto arrow = cell->contentImage(QSize(120, 30));
    // The arrow is a square as high as the box, 30, and ends 3 short of the right side: 120 - 30 -
    // 3 = 87.
    EXPECT_EQ(arrow.rect, QRect(87, 0, 30, 30));
    EXPECT_EQ(rgbOf(cell->boxLineColor()), 0xBBC4D1u);
    EXPECT_EQ(rgbOf(cell->currentTitleColor()), 0x333333u);
}

// The opposite precedence to the ghost button, whose hover title colour wins over the pressed one.
TEST(TarnoCounterButton, PressedTitleIsFaintAlsoWhileHovered)
{
    TarnoCounterButton button;
    button.setButtonType(TarnoCounterButtonCell::CountBadge);
    sendEnter(&button);
    EXPECT_EQ(rgbOf(button.counterCell()->currentTitleColor()), 0x1091F4u);
    button.setDown(true);
    const QColor pressed = button.counterCell()->currentTitleColor();
    EXPECT_EQ(rgbOf(pressed), 0xFAFAFAu);
    // The expected colour above has no alpha part, so the faintness needs a check of its own.
    EXPECT_NEAR(pressed.alphaF(), 0.2, 0.01);
}

// A tab button stand-in: an OrvelButton with a segment cell.
class SegmentButton : public OrvelButton {
public:
    SegmentButton()
        : OrvelButton(std::make_unique<TarnoSegmentButtonCell>(), nullptr)
    {
    }
    // The cast is unchecked and relies on the constructor having supplied a segment cell.
    TarnoSegmentButtonCell *segmentCell() const { return static_cast<TarnoSegmentButtonCell *>(cell()); }
};

TEST(TarnoSegmentButtonCell, SelectionIsExclusiveAndSelectedTabsTakeNoHover)
{
    SegmentButton a, b, c;
    for (SegmentButton *button : {&a, &b, &c}) {
        for (SegmentButton *other : {&a, &b, &c}) {
            // Membership is entered from both sides, so that each cell knows the other two, and a
            // cell is not added to itself.
            if (other != button)
                button->segmentCell()->addMember(other->segmentCell());
        }
        button->segmentCell()->setSelectedImageName(QStringLiteral("sel"));
        button->segmentCell()->setUnselectedImageName(QStringLiteral("unsel"));
        button->setHoverImageName(QStringLiteral("hover"));
    }
    a.segmentCell()->setSelected(true);
    b.segmentCell()->setSelected(true);
    EXPECT_FALSE(a.segmentCell()->isSelected());
    EXPECT_TRUE(b.segmentCell()->isSelected());
    EXPECT_FALSE(c.segmentCell()->isSelected());
    // Only selecting touches the other members. After this no tab is selected at all, which the
    // cell allows.
    b.segmentCell()->setSelected(false);
    EXPECT_FALSE(a.segmentCell()->isSelected()) << "deselecting leaves the others";

    c.segmentCell()->setSelected(true);
    sendEnter(&c);
    // The selected tab ignores the enter event altogether, so its selected image cannot be
    // replaced by the hover image. The unselected tab below takes the same event and does switch.
    EXPECT_FALSE(c.isHovering());
    EXPECT_EQ(c.segmentCell()->bezelImageName(), QStringLiteral("sel"));
    sendEnter(&a);
    EXPECT_EQ(a.segmentCell()->bezelImageName(), QStringLiteral("hover"));
    EXPECT_EQ(b.segmentCell()->bezelImageName(), QStringLiteral("unsel"));
}

TEST(TarnoSegmentButtonCell, AMemberThatIsGoneIsSkipped)
{
    SegmentButton a;
    {
        SegmentButton gone;
        a.segmentCell()->addMember(gone.segmentCell());
        EXPECT_EQ(a.segmentCell()->members().size(), 1);
    }
    // The destroyed button's cell has dropped out of the list without being removed by hand.
    // Selecting afterwards goes through the remaining members, here none.
    EXPECT_TRUE(a.segmentCell()->members().isEmpty());
    a.segmentCell()->setSelected(true);
    EXPECT_TRUE(a.segmentCell()->isSelected());
}

} // namespace
