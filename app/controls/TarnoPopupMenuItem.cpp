/*
 * Builds an item from a container label holding a title label, and shows hovering by changing the
 * title label's fill. The mouse handlers touch only that fill, while resizeEvent keeps both labels
 * fitted to the widget.
 */
#include "TarnoPopupMenuItem.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

TarnoPopupMenuItem::TarnoPopupMenuItem(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    const QColor base = colorWithHexValue(0x617A97, 1.0);
    AlertPanelParts::setFill(this, base);
    containerView = new QLabel(this);
    AlertPanelParts::setFill(containerView, base);
    itemTitleLabel = AlertPanelParts::plainLabel(containerView, 13, colorWithHexValue(0xFAFAFA, 1.0));
    AlertPanelParts::setFill(itemTitleLabel, base);
    itemTitleLabel->setText(QString());
}

void TarnoPopupMenuItem::setItemTitle(const QString &title)
{
    m_itemTitle = title;
    if (itemTitleLabel)
        itemTitleLabel->setText(title);
}

QString TarnoPopupMenuItem::title() const
{
    return itemTitleLabel ? itemTitleLabel->text() : QString();
}

void TarnoPopupMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Children paint after their parent, so the blue lies beneath containerView, which covers the
    // whole rect.
    painter.fillRect(rect(), QColor(Qt::blue));
}

void TarnoPopupMenuItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    containerView->setGeometry(rect());
    // The title label is a child of containerView, which starts at 0,0, so the same rect serves
    // both. At width 200 the label is 180 wide, and the 10 pixels on either side keep the base
    // colour during hover.
    itemTitleLabel->setGeometry(rect().adjusted(10, 0, -10, 0));
}

void TarnoPopupMenuItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    AlertPanelParts::setFill(itemTitleLabel, colorWithHexValue(0x91A2B6, 1.0));
}

void TarnoPopupMenuItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    AlertPanelParts::setFill(itemTitleLabel, colorWithHexValue(0x617A97, 1.0));
}

void TarnoPopupMenuItem::keyPressEvent(QKeyEvent *event)
{
    // Typed text does nothing here; keys go on to the default handling.
    QWidget::keyPressEvent(event);
}
