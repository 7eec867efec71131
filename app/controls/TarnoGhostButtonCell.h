#pragma once

#include "OrvelButtonCell.h"

#include <QRectF>

// The drawn outline button: its outline, fills and title colours follow a
// numeric type (0-9) set by the owner, with an optional progress fill from
// the left (types 2 and 7).
class TarnoGhostButtonCell : public OrvelButtonCell {
public:
    // What the bezel draws in the current state.
    struct Bezel {
        QColor fill;          // fill of the rounded frame, invalid for none
        QColor stroke;        // outline colour, invalid for no outline
        qreal radius = 2.0;
        QColor progressFill;  // invalid when no progress or solid fill is drawn
        QRectF progressRect;  // in the frame's coordinates
    };

    void setTarnoButtonType(int type) { m_tarnoButtonType = type; }
    int tarnoButtonType() const { return m_tarnoButtonType; }
    // Stored clamped to 0...1.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    // Invalid for none; when set it is the outline colour in every state.
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    QColor borderColor() const { return m_borderColor; }
    // Invalid for none; when set it replaces the type's title colour, also
    // under the pointer, for a button on a lighter ground than the lists'
    // (where the type's colours would not read).
    void setTitleColorOverride(const QColor &color) { m_titleColorOverride = color; }
    QColor titleColorOverride() const { return m_titleColorOverride; }

    QColor lineColorForButtonType() const;
    QColor titleColorForButtonType() const;
    QColor highlightColorForButtonType() const;
    QColor scrollColorForButtonType() const;
    qreal cornerRadius() const;

    // The bezel for a frame of the given size.
    Bezel bezelForSize(const QSizeF &size) const;
    // The title's rectangle: with the image right of the title, 0.7 of the
    // button's width from the frame's left edge.
    QRect titleRectForFrame(const QRect &frame) const;
    // The title colour in the current state.
    QColor currentTitleColor() const;
    // The colour of the part of the title that lies over the progress or
    // solid fill.
    QColor titleColorOverFill() const;
    // Where the progress or solid fill lies in the frame; empty for none.
    QRectF titleFillRect(const QRect &frame) const;

    void drawWithFrame(QPainter &painter, const QRect &frame) override;
    void drawBezelWithFrame(QPainter &painter, const QRect &frame) override;
    void drawTitle(QPainter &painter, const QString &title, const QRect &frame) override;

private:
    int m_tarnoButtonType = 0;
    double m_progress = 0.0;
    QColor m_borderColor;
    QColor m_titleColorOverride;
};
