#pragma once

#include <QString>

// One entry of the reader font list: the name the reader sees and the
// family the reading settings store. Every field is empty until it is read
// from the list.
class Font {
public:
    QString fontName;
    QString fontFamily;
    // Never filled from the list.
    QString scheme;
    QString path;
    // "default": the row is drawn in the standard font; "addition" in its own.
    QString fontPosType;
    QString url;
};
