/*
 * Shows a store's logo beside its name, on a background that follows the pointer. Enter and leave
 * events change the palette's fill colour, while createTrackingArea picks it from where the
 * pointer is at that moment. resizeEvent lays out both labels.
 */
#include "BookStoreCellView.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "Images.h"

#include <algorithm>
#include <QCursor>
#include <QLabel>

BookStoreCellView::BookStoreCellView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    image = new QLabel(this);
    // Neither label takes mouse events, so a press on the logo or the name counts as one on the
    // row.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    title = AlertPanelParts::plainLabel(this, 13, colorWithHexValue(0x0A141E, 1.0), true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    createTrackingArea();
}

void BookStoreCellView::bookStoreCell(const QString &text, const QString &imageName)
{
    title->setText(text);
    image->setPixmap(Images::named(imageName, QSize(150, 40)));
}

void BookStoreCellView::createTrackingArea()
{
    // A row not yet shown, as during construction, starts in the colour for no pointer.
    if (isVisible() && rect().contains(mapFromGlobal(QCursor::pos())))
        mouseEntered();
    else
        mouseExited();
}

void BookStoreCellView::mouseEntered()
{
    AlertPanelParts::setFill(this, colorWithHexValue(0xFFFFFF, 1.0));
}

void BookStoreCellView::mouseExited()
{
    AlertPanelParts::setFill(this, colorWithHexValue(0xCFD9E3, 1.0));
}

QColor BookStoreCellView::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

void BookStoreCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void BookStoreCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void BookStoreCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    image->setGeometry(10, (height() - 40) / 2, 150, 40);
    // In a row 240 wide the name gets 60, from 170 to 230; below 180 the width stays at 0.
    title->setGeometry(170, 0, std::max(0, width() - 180), height());
}
