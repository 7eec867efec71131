#pragma once

#include <QEvent>
#include <QMap>
#include <QObject>

// Counts the paints each watched widget receives (install it as an event
// filter on each).
class PaintCounter : public QObject {
public:
    QMap<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};
