#pragma once

#include <QColor>
#include <QString>

class OrvelButton;
class QLabel;
class QTableView;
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
    // The same for a text of any length from the store (a title, a name):
    // what does not fit ends in "…", the whole text in the tooltip.
    static QLabel *textLabel(QWidget *parent, int pixelSize, quint32 rgb);
    // A table of row widgets: no header or row numbers, no grid, no
    // selection highlight, the one column as wide as the table, rows of the
    // given height that the screen alone resizes.
    static void configureRowTable(QTableView *table, int rowHeight);

    // Where the columns of a collapsed row stand for a row width: the
    // texts take what the fixed columns on the right leave, the title its
    // first part and the author (with the publisher under it) the rest. The
    // sort header places its titles by the same columns.
    struct RowColumns {
        int textX = 0;
        int textWidth = 0;
        int titleWidth = 0;
        int authorX = 0;     // author and publisher
        int authorWidth = 0;
        // Too narrow for two text columns: the author and the publisher go
        // under the title, each as wide as the texts' room.
        bool stacked = false;
        int firstDateX = 0;  // order date; the e-book's date in the club
        int firstDateWidth = 0;
        int secondX = 0;     // sale period; the choice date in the club
        int secondWidth = 0;
        int sizeX = 0;
        int selectX = 0;     // the club's choose button, else -1
        int buttonX = 0;     // download button
    };
    static RowColumns purchaseColumns(int width);
    static RowColumns bookClubColumns(int width);
};
