#pragma once

#include <QString>

// Reading settings of one book (keyed by its uniqueId) or the global settings
// of a viewer kind (keyed "EPUB", "PDF" or "CPUB"). Records come from the
// application database, which gives a key without stored settings its
// defaults; a plain record has every text absent and every number 0.
class CoreBookConfig {
public:
    QString uniqueId;
    QString fontFamily;
    QString fontPath;
    // Colours as six hex digits without a number sign ("%02X%02X%02X").
    QString fontColor;
    QString backColor;
    // "normal" or "bold"; empty for the default.
    QString fontWeight;
    // Percent; 100 is the normal size.
    int fontSize = 0;
    float lineHeight = 0.0f;
    float paragraphMargin = 0.0f;
    float topBottomMargin = 0.0f;
    float leftRightMargin = 0.0f;
    int textAlign = 0;
    float paragraphIndent = 0.0f;
    bool keepStyle = false;
    bool useGlobal = false;
    int themeIdx = 0;
    // 1 one page, 2 two pages side by side.
    int pageMode = 0;
    // 1 pairs pages 1 and 2; 0 shows page 1 alone.
    int firstPageTwoPageMode = 0;
    int fitMode = 0;
    // 0 left to right, 1 right to left.
    int pageDirection = 0;
};
