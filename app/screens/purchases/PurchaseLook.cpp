#include "PurchaseLook.h"

#include "ColorPalette.h"
#include "ElidingLabel.h"
#include "OrvelButton.h"

#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableView>

#include <algorithm>

void PurchaseLook::fill(QWidget *view, quint32 rgb)
{
    view->setAutoFillBackground(true);
    // A view inside a button would otherwise fill with the button's role.
    view->setBackgroundRole(QPalette::Window);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(rgb, 1.0));
    view->setPalette(palette);
}

void PurchaseLook::setSkin(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

namespace {

QLabel *styled(QLabel *l, int pixelSize, quint32 rgb)
{
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(rgb, 1.0));
    l->setPalette(palette);
    // On a button the label would take the button's text role.
    l->setForegroundRole(QPalette::WindowText);
    return l;
}

} // namespace

QLabel *PurchaseLook::label(QWidget *parent, int pixelSize, quint32 rgb)
{
    return styled(new QLabel(parent), pixelSize, rgb);
}

QLabel *PurchaseLook::textLabel(QWidget *parent, int pixelSize, quint32 rgb)
{
    return styled(new ElidingLabel(parent), pixelSize, rgb);
}

void PurchaseLook::configureRowTable(QTableView *table, int rowHeight)
{
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab walks the rows' own buttons and goes on past the list; the table
    // would otherwise keep it to move a current cell that nothing shows.
    table->setTabKeyNavigation(false);
    // Rows follow the width; only the list scrolls, by pixels, since an
    // open row is taller than the view at small window sizes.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

namespace {

constexpr int TextX = 92;
constexpr int MinTextWidth = 120;
constexpr int MinTextColumn = 150;
constexpr int ColumnGap = 20;

// Right to left from the button: the choice button's column (none when
// `selectWidth` is 0), the size, the second date and the first; the texts
// take what is left.
PurchaseLook::RowColumns columnsFor(int width, int selectWidth, int secondWidth)
{
    PurchaseLook::RowColumns c;
    c.buttonX = width - 120;
    c.selectX = selectWidth > 0 ? c.buttonX - selectWidth : -1;
    c.sizeX = (selectWidth > 0 ? c.selectX : c.buttonX) - 100;
    c.secondWidth = secondWidth;
    c.secondX = c.sizeX - 10 - c.secondWidth;
    c.firstDateWidth = 90;
    c.firstDateX = c.secondX - 10 - c.firstDateWidth;
    c.textX = TextX;
    c.textWidth = std::max(MinTextWidth, c.firstDateX - ColumnGap - TextX);
    const int half = c.textWidth / 2;
    c.stacked = half < MinTextColumn;
    c.titleWidth = c.stacked ? c.textWidth : half - ColumnGap / 2;
    c.authorX = c.stacked ? c.textX : c.textX + half;
    c.authorWidth = c.stacked ? c.textWidth : c.textWidth - half;
    return c;
}

} // namespace

PurchaseLook::RowColumns PurchaseLook::purchaseColumns(int width)
{
    return columnsFor(width, 0, 150);
}

PurchaseLook::RowColumns PurchaseLook::bookClubColumns(int width)
{
    return columnsFor(width, 110, 90);
}
