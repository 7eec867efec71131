#pragma once

#include "OrvelButtonCell.h"

// The cell of a settings menu entry: no image, a dark background under the
// pointer and an almost transparent one after it leaves.
class SettingMenuButtonCell : public OrvelButtonCell {
public:
    void mouseEntered() override;
    void mouseExited() override;

    void drawWithFrame(QPainter &painter, const QRect &frame) override;
    void drawBezelWithFrame(QPainter &painter, const QRect &frame) override;

    static QColor hoverBackgroundColor();
    static QColor exitedBackgroundColor();
};
