#pragma once

#include "OrvelButtonCell.h"

// The cell of the skinned pop-up button: the skin of OrvelButtonCell with a
// plain fill when there is no image, and title colours by state. Colours left
// unset take their defaults the first time they are needed and keep them.
class OrvelPopupButtonCell : public OrvelButtonCell {
public:
    void mouseExited() override;

    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }
    void setHighlightTextColor(const QColor &color) { m_highlightTextColor = color; }
    QColor highlightTextColor() const { return m_highlightTextColor; }
    void setHoveringBackgroundColor(const QColor &color) { m_hoveringBackgroundColor = color; }
    QColor hoveringBackgroundColor() const { return m_hoveringBackgroundColor; }
    void setHoveringTextColor(const QColor &color) { m_hoveringTextColor = color; }
    QColor hoveringTextColor() const { return m_hoveringTextColor; }

    void drawWithFrame(QPainter &painter, const QRect &frame) override;
    void drawBezelWithFrame(QPainter &painter, const QRect &frame) override;
    void drawTitle(QPainter &painter, const QString &title, const QRect &frame) override;
    void drawFrame(QPainter &painter, const QRect &frame);

    // The title colour in the current state (stores the defaults it uses).
    QColor currentTitleColor();

    static QColor defaultBackgroundColor();

private:
    void fillBackground(QPainter &painter, const QRect &frame);

    QColor m_textColor;
    QColor m_highlightTextColor;
    QColor m_hoveringBackgroundColor;
    QColor m_hoveringTextColor;
};
