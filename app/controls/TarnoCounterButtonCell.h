#pragma once

#include "OrvelButtonCell.h"

// A drawn button of one of four kinds: 1 count badge, 2 list heading with a
// separator line, 3 list heading, 4 drop-down box with an arrow.
class TarnoCounterButtonCell : public OrvelButtonCell {
public:
    enum Kind { CountBadge = 1, ListWithSeparator = 2, List = 3, DropDownBox = 4 };

    // An image and where it is drawn.
    struct Placed {
        QString name;
        QRect rect;
    };

    void setButtonType(int type) { m_buttonType = type; }
    int buttonType() const { return m_buttonType; }
    void setStatus(int status) { m_status = status; }
    int status() const { return m_status; }
    void setCounter(quint64 counter);
    quint64 counter() const { return m_counter; }
    QString counterString() const { return m_counterString; }

    // The kind's image in a frame of the given size; an empty name for none.
    Placed contentImage(const QSize &size) const;
    // Where the count badge's number is drawn.
    QRect counterTextRect() const;
    // Whether the kind draws the separator line along the bottom edge.
    bool drawsSeparator() const;
    QColor currentTitleColor() const;
    // The drop-down box's outline colour.
    QColor boxLineColor() const;

    void drawWithFrame(QPainter &painter, const QRect &frame) override;
    void drawBezelWithFrame(QPainter &painter, const QRect &frame) override;
    void drawTitle(QPainter &painter, const QString &title, const QRect &frame) override;
    void drawFrame(QPainter &painter, const QRect &frame);

private:
    int m_buttonType = 0;
    int m_status = 0;
    quint64 m_counter = 0;
    QString m_counterString = QStringLiteral("0");
};
