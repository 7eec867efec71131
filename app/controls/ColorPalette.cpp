/*
 * Turns packed RGB values into Qt colours by isolating each byte and dividing it by 255, so 0xFF
 * becomes 1.0.
 */
#include "ColorPalette.h"

QColor colorWithHexValue(quint32 value, qreal alpha)
{
    QColor color;
    color.setRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
                  float((value & 0xFF) / 255.0), float(alpha));
    return color;
}

QColor OrvelCGColor(const QColor &color)
{
    return color;
}

QColor lightGrayColor()
{
    return colorWithHexValue(0xAAAAAA, 1.0);
}
