#pragma once

#include <QColor>
#include <QString>

class OrvelButton;
class QLabel;
class QWidget;

// Small look helpers of the purchase and book-club screens.
class PurchaseLook {
public:
    // Fills the view's background with the colour (alpha 1).
    static void fill(QWidget *view, quint32 rgb);
    // The four skins "<stem>_normal", "_click", "_rollover", "_focus" as
    // normal, pressed, hover and focused image.
    static void setSkin(OrvelButton *button, const QString &stem);
    // A plain-text label of the given pixel size and colour.
    static QLabel *label(QWidget *parent, int pixelSize, quint32 rgb);
};
