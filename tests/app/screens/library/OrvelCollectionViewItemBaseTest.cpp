/*
 * Checks a single item without a grid: which of its layout records is current, what survives
 * reuse, and how it is painted. setSelected and setHovered move the current record at the moment
 * they are called, so the order of calls decides the look; setHoverLayout alone does not change
 * it. prepareForReuse returns an item to an unselected state with no index.
 */
#include "OrvelCollectionViewItemBase.h"
#include "OrvelCollectionViewItemDelegate.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

enum class Look { Default, Hover, Selection };

struct LayoutCase {
    const char *name;
    std::vector<std::pair<char, bool>> steps; // 's' selected, 'h' hovered
    Look shown;
};

class ItemLayoutRules : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ItemLayoutRules, TheCurrentRecordFollowsTheLastChangeOfState)
{
    // Three separate records, so that comparing currentLayout() with one of them tells which slot
    // it came from.
    auto def = OrvelCollectionViewItemLayout::defaultLayout();
    auto hover = OrvelCollectionViewItemLayout::defaultLayout();
    auto selection = OrvelCollectionViewItemLayout::defaultLayout();
    OrvelCollectionViewItemBase item(def, QStringLiteral("OrvelCollectionViewItem"));
    item.setHoverLayout(hover);
    item.setSelectionLayout(selection);
    for (auto [state, on] : GetParam().steps)
        state == 's' ? item.setSelected(on) : item.setHovered(on);
    const auto expected = GetParam().shown == Look::Default ? def : GetParam().shown == Look::Hover ? hover : selection;
    EXPECT_EQ(item.currentLayout(), expected);
}

// The last change decides, not the sum of states: after hover, select and deselect the item is
// still hovered yet shows the default record, and ending a hover on a selected item goes back to
// the selection record.
INSTANTIATE_TEST_SUITE_P(
    States, ItemLayoutRules,
    ::testing::Values(LayoutCase{"Selected", {{'s', true}}, Look::Selection},
                      LayoutCase{"Hovered", {{'h', true}}, Look::Hover},
                      LayoutCase{"DeselectedWhileHoveredShowsDefault", {{'h', true}, {'s', true}, {'s', false}},
                                 Look::Default},
                      LayoutCase{"UnhoveringASelectedItemShowsSelection", {{'s', true}, {'h', true}, {'h', false}},
                                 Look::Selection},
                      LayoutCase{"SelectingAHoveredItemShowsSelection", {{'h', true}, {'s', true}}, Look::Selection}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ItemBase, DefaultsAndReuse)
{
    OrvelCollectionViewItemBase item;
    EXPECT_EQ(item.reuseIdentifier(), "OrvelCollectionViewItem");
    EXPECT_EQ(item.index(), OCVNotFound);
    EXPECT_EQ(item.defaultLayout(), item.selectionLayout()); // one record shared by the four slots
    EXPECT_NE(OrvelCollectionViewItemLayout::defaultLayout(), OrvelCollectionViewItemLayout::defaultLayout());

    item.setIndex(4);
    item.setEdited(true);
    item.setSelected(true);
    EXPECT_FALSE(item.isReuseable());
    item.prepareForReuse();
    EXPECT_EQ(item.index(), OCVNotFound);
    EXPECT_FALSE(item.selected());
    // Reuse clears the index and the selection but not this flag, so a recycled item still carries
    // its earlier edit mode.
    EXPECT_TRUE(item.edited());
    EXPECT_TRUE(item.isReuseable());

    OrvelCollectionViewItemBase named(OrvelCollectionViewItemLayout::defaultLayout(), QStringLiteral("Other"));
    EXPECT_EQ(named.reuseIdentifier(), "Other");
}

TEST(ItemBase, NewHoverRecordTakesEffectAtTheNextHoverChange)
{
    OrvelCollectionViewItemBase item;
    item.setHovered(true);
    auto before = item.currentLayout();
    auto hover = OrvelCollectionViewItemLayout::defaultLayout();
    item.setHoverLayout(hover);
    EXPECT_EQ(item.currentLayout(), before);
    // Hovered is already true; repeating the call is still enough to take up the new record.
    item.setHovered(true);
    EXPECT_EQ(item.currentLayout(), hover);
}

TEST(ItemBase, DraggingImageHasTheItemSize)
{
    OrvelCollectionViewItemBase item;
    EXPECT_EQ(item.draggingImageRepresentation(QSizeF(198, 270)).size(), QSize(198, 270));
}

// On a high-density display an item's rounded background and selection
// ring are drawn in the screen's pixels, not as a picture of the item in
// points doubled up: such a picture is made of 2 × 2 blocks of one colour.
TEST(ItemBase, AtDoubleScaleTheSelectedItemsCornerIsDrawnInDevicePixels)
{
    OrvelCollectionViewItemBase item;
    item.setSelected(true);
    const QSize size(198, 270);
    // The image is 396 by 540 pixels; with a ratio of 2 the painter still works in points, so the
    // 198 by 270 rectangle fills it.
    QImage screen(size * 2, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels until it is filled.
    screen.fill(Qt::black);
    QPainter painter(&screen);
    OrvelCollectionViewItemDelegate::paintItem(&painter, item, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    int finerBlocks = 0;
    // The loops visit 20 by 20 blocks in the top left corner, 40 pixels or 20 points a side. A
    // block counts once if any of its other three pixels differs from the first; a doubled picture
    // would count 0.
    for (int y = 0; y < 40; y += 2)
        for (int x = 0; x < 40; x += 2) {
            const QRgb corner = screen.pixel(x, y);
            finerBlocks += screen.pixel(x + 1, y) != corner || screen.pixel(x, y + 1) != corner
                           || screen.pixel(x + 1, y + 1) != corner;
        }
    EXPECT_GT(finerBlocks, 0) << "the corner was drawn at half the screen's resolution";
}

} // namespace
