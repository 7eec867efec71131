#pragma once

#include <QRect>

class QPainter;

// The thumbnail rows' background: the whole row in one grey, so that no
// platform selection highlight is ever drawn.
class ViewerThumbnailTableRowView {
public:
    static constexpr quint32 kRowColor = 0xE2E4E6;
    static constexpr const char *kIdentifier = "VIEWER_THUMBNAIL_TABLE_ROW_VIEW";

    static void drawBackground(QPainter &painter, const QRect &rowRect);
};
