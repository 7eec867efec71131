#pragma once

#include <QColor>

// The colours of the grid items, kept in one place.
namespace OrvelCollectionViewPalette {

QColor itemBackgroundColor();
QColor itemBackgroundHoverColor();
QColor itemBackgroundSelectionColor();
QColor itemSelectionRingColor();
QColor itemTitleColor();
QColor itemTitleShadowColor();
QColor selectionFrameColor();

} // namespace OrvelCollectionViewPalette
