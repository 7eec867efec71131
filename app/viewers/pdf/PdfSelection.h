#pragma once

#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>

// One match of a text search: the page it is on, its rectangles on that
// page (in page points, top-left origin, one per line it spans), the
// matched text and the snippet around it (10 characters before, 20 after).
struct PdfSelection {
    int pageIndex = -1;
    QList<QRectF> rects;
    QString text;
    QString snippet;

    bool isNull() const { return pageIndex < 0; }
};

Q_DECLARE_METATYPE(PdfSelection)
