#pragma once

#include <QLabel>

// The title of a drop-down item: one line of plain text, centred vertically
// in its frame.
class TarnoMenuItemTextFieldCell : public QLabel {
    Q_OBJECT
public:
    explicit TarnoMenuItemTextFieldCell(QWidget *parent = nullptr);

    // The bounds with the text's height, moved down by half the difference.
    QRect titleRectForBounds(const QRect &bounds) const;

    void setTextColor(const QColor &color);
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
