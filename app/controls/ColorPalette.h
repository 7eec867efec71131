#pragma once

#include <QColor>

// Fixed colours of the interface are written as 0xRRGGBB with a separate
// alpha; every part of the application makes them here.

// The colour of bits 16-23 (red), 8-15 (green) and 0-7 (blue) of `value`
// with `alpha`; higher bits are ignored.
QColor colorWithHexValue(quint32 value, qreal alpha);

// The colour as the drawing layer takes it. Qt has one colour type, so this
// is the colour itself; kept so that callers can say what they mean.
QColor OrvelCGColor(const QColor &color);

// The platform's light grey, used for disabled titles and outlines.
QColor lightGrayColor();
