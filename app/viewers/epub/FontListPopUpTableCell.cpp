/*
 * Builds a fixed row of 230 x 30 pixels and keeps its look in step with three setters. The name,
 * its typeface and the chosen state are set independently, so a caller may set them in any order.
 * The row does not mark itself on a click: it emits clicked, and setSelected has to be called from
 * outside to move the check mark.
 */
#include "FontListPopUpTableCell.h"

#include "ColorPalette.h"
#include "Images.h"
#include "VCenterTextFieldCell.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>

FontListPopUpTableCell::FontListPopUpTableCell(QWidget *parent)
    : QWidget(parent)
{
    resize(230, 30);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, colorWithHexValue(0x384A5D, 1.0));
    setPalette(background);
    // Inside a list the row would take the list's white base and dark text
    // roles; it keeps its own navy and light name.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);

    FontNameTextField = new VCenterTextFieldCell(this);
    FontNameTextField->setGeometry(10, 0, 180, 30);
    FontNameTextField->setAlingType(1);
    FontNameTextField->setTextFormat(Qt::PlainText);
    FontNameTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = FontNameTextField->font();
    font.setPointSize(12);
    FontNameTextField->setFont(font);
    QPalette text = FontNameTextField->palette();
    text.setColor(QPalette::WindowText, colorWithHexValue(0xFAFAFA, 1.0));
    FontNameTextField->setPalette(text);
    FontNameTextField->setForegroundRole(QPalette::WindowText);
    FontNameTextField->setTextInteractionFlags(Qt::NoTextInteraction);

    checkMarkImgView = new QLabel(this);
    checkMarkImgView->setGeometry(0, 0, 30, 30);
    checkMarkImgView->setAlignment(Qt::AlignCenter);
    checkMarkImgView->setPixmap(Images::named(QStringLiteral("tooltop_background_selectdropdown"), QSize(30, 30)));
    checkMarkImgView->hide();
}

void FontListPopUpTableCell::setFontName(const QString &name)
{
    fontName_ = name;
    FontNameTextField->setText(name);
}

void FontListPopUpTableCell::setTextFiledFont(const QString &family)
{
    // The font is built anew from the family, so the 12 points set in the constructor are lost and
    // must be set again.
    QFont font(family);
    font.setPointSize(12);
    FontNameTextField->setFont(font);
}

void FontListPopUpTableCell::setSelected(bool selected)
{
    isSelected_ = selected;
    checkMarkImgView->setVisible(selected);
    // The width stays 180, so the name ends at 190 in a plain row and at 210 in a chosen one, both
    // inside the 230.
    FontNameTextField->setGeometry(selected ? 30 : 10, 0, 180, 30);
}

void FontListPopUpTableCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it;
    // the test drops a press that was dragged off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
