#include "MoveBookshelfTableCellView.h"

#include "ColorPalette.h"
#include "OrvelButton.h"

MoveBookshelfTableCellView::MoveBookshelfTableCellView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // Placed in a list's or grid's viewport, which draws with the item
    // roles (Text on Base): this view and what it holds use the window roles
    // whose colours they set.
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
    setObjectName(kIdentifier);
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorWithHexValue(0x2E4158, 1.0));
    setPalette(pal);
    cellClickButton = new OrvelButton(this);
    cellClickButton->setObjectName(QStringLiteral("cellClickButton"));
    cellClickButton->setGeometry(0, 0, frame.width(), frame.height());
}

void MoveBookshelfTableCellView::setButtonTitle(const QString &title)
{
    title_ = title;
    cellClickButton->setNormalImageName(QString());
    cellClickButton->setPressedImageName(QStringLiteral("mybookshelf_backgroundimage_movebooks_dropdown_click"));
    cellClickButton->setHoverImageName(QStringLiteral("mybookshelf_backgroundimage_movebooks_dropdown_rollover"));
    cellClickButton->setFocusedImageName(QStringLiteral("mybookshelf_backgroundimage_movebooks_dropdown_focus"));
    // A shelf name is the reader's text: shown as it stands, light on the
    // row's navy and on its hover fill.
    cellClickButton->setAttributedTitle(title, colorWithHexValue(0xF5F5F5, 1.0));
    // A name too long for the row ends with an ellipsis; the whole name
    // shows under the pointer.
    cellClickButton->setToolTip(title);
}

void MoveBookshelfTableCellView::resizeEvent(QResizeEvent *event)
{
    // The list gives its rows its own width, which its scroller narrows:
    // the button, and the name it centres and shortens, take that width.
    QWidget::resizeEvent(event);
    cellClickButton->setGeometry(rect());
}
