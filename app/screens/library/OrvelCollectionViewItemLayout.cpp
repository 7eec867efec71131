/*
 * Gives a grid item's drawing record its default look. Colours come from
 * OrvelCollectionViewPalette and the title's font, shadow and alignment are set in the
 * constructor, while the numeric defaults stand beside their fields in the header.
 */
#include "OrvelCollectionViewItemLayout.h"

#include "OrvelCollectionViewPalette.h"

OrvelCollectionViewItemLayout::OrvelCollectionViewItemLayout()
    : backgroundColor_(OrvelCollectionViewPalette::itemBackgroundColor()),
      selectionRingColor_(OrvelCollectionViewPalette::itemSelectionRingColor())
{
    itemTitleTextAttributes_.font = QFont(QStringLiteral("Helvetica"));
    itemTitleTextAttributes_.font.setPixelSize(12);
    itemTitleTextAttributes_.shadowColor = OrvelCollectionViewPalette::itemTitleShadowColor();
    // Qt's y axis points down, so -1 puts the shadow one unit above the text.
    itemTitleTextAttributes_.shadowOffset = QPointF(0, -1);
    itemTitleTextAttributes_.foregroundColor = OrvelCollectionViewPalette::itemTitleColor();
    itemTitleTextAttributes_.alignment = Qt::AlignHCenter;
}

std::shared_ptr<OrvelCollectionViewItemLayout> OrvelCollectionViewItemLayout::defaultLayout()
{
    return std::make_shared<OrvelCollectionViewItemLayout>();
}
