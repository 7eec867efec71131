#include "BasicBookshelfTableCellView.h"

#include "ColorPalette.h"
#include "ShelfCountBadge.h"
#include "TarnoCounterButton.h"

#include <QPushButton>

BasicBookshelfTableCellView::BasicBookshelfTableCellView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // Placed in a list's or grid's viewport, which draws with the item
    // roles (Text on Base): this view and what it holds use the window roles
    // whose colours they set.
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
    setObjectName(kIdentifier);
    setGeometry(frame);
    basicBookshelvesButton = new QPushButton(QStringLiteral("기본 책장"), this);
    basicBookshelvesButton->setObjectName(QStringLiteral("basicBookshelvesButton"));
    basicBookshelvesButton->setGeometry(0, 0, frame.width(), frame.height());
    basicBookshelvesButton->setFlat(true);
    basicBookshelvesButton->setAutoFillBackground(true);
    circleEllipseButton = new TarnoCounterButton(this);
    circleEllipseButton->setObjectName(QStringLiteral("circleEllipseButton"));
    countRight_ = frame.width() - 6;
    placeShelfCount(circleEllipseButton, countRight_, (frame.height() - 20) / 2);
    // The count only reads: no click and no key reaches it.
    circleEllipseButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    circleEllipseButton->setFocusPolicy(Qt::NoFocus);
    deselectCellColor();
}

QColor BasicBookshelfTableCellView::backgroundColor() const
{
    return basicBookshelvesButton->palette().color(QPalette::Button);
}

void BasicBookshelfTableCellView::setCellColor(const QColor &color)
{
    QPalette pal = basicBookshelvesButton->palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Window, color);
    basicBookshelvesButton->setPalette(pal);
    // The button's style sheet (for its left-aligned title) paints its
    // ground, so the colour goes there too; the palette alone never shows.
    basicBookshelvesButton->setStyleSheet(
        QStringLiteral("text-align: left; padding-left: 12px; color: #F5F5F5; border: none; background-color: %1;")
            .arg(color.name()));
}

void BasicBookshelfTableCellView::selectCellColor()
{
    setCellColor(colorWithHexValue(0x596C84, 1.0));
}

void BasicBookshelfTableCellView::deselectCellColor()
{
    setCellColor(colorWithHexValue(0x2E4158, 1.0));
}

void BasicBookshelfTableCellView::setButtonCount(quint64 count)
{
    circleEllipseButton->setButtonType(1);
    circleEllipseButton->setCounter(count);
    placeShelfCount(circleEllipseButton, countRight_, circleEllipseButton->y());
}
