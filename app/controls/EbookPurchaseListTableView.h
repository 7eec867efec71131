#pragma once

#include <QColor>
#include <QList>
#include <QTableView>

// The table of the library list, the purchase list and the book-club list:
// with an alternate colour it paints every odd row in that colour, also the
// empty rows beyond the last real one down to the bottom of the view.
class EbookPurchaseListTableView : public QTableView {
    Q_OBJECT
public:
    explicit EbookPurchaseListTableView(QWidget *parent = nullptr);

    // Invalid (the default) for no stripes.
    void setAlternateBackgroundColor(const QColor &color);
    QColor alternateBackgroundColor() const { return m_alternateBackgroundColor; }

    // The striped rectangles within `clip` (viewport coordinates); empty
    // without an alternate colour.
    QList<QRect> stripeRects(const QRect &clip) const;
    // The distance of the stripes beyond the last row: the row height, 2
    // more with grid lines.
    int stripePitch() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_alternateBackgroundColor;
};
