#pragma once

#include <QLabel>

// A text field that places its text at the top (0), in the middle (1) or at
// the bottom less 2 pixels (2) of its frame; any other type keeps the
// label's own placement.
class VCenterTextFieldCell : public QLabel {
    Q_OBJECT
public:
    explicit VCenterTextFieldCell(QWidget *parent = nullptr);

    // Takes effect at the next redraw.
    void setAlingType(int type) { m_alingType = type; }
    int alingType() const { return m_alingType; }

    // The text's rectangle inside `bounds` for a text `textHeight` high.
    static QRect titleRectForBounds(const QRect &bounds, int textHeight, int alingType);
    QRect titleRectForBounds(const QRect &bounds) const;
    // The height of the text as it is drawn.
    int textHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_alingType = 0;
};
