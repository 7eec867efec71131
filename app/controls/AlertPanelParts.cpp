#include "AlertPanelParts.h"

#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "OrvelButton.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace AlertPanelParts {

QFont systemFont(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void placeOver(QWidget *panel, QWidget *parent, const QSize &size, qreal offsetX, qreal offsetY)
{
    panel->setParent(parent);
    const QRectF frame(parent->width() / 2.0 - offsetX, parent->height() / 2.0 - offsetY, size.width(), size.height());
    FrameGeometry::setFrame(panel, frame);
    panel->show();
    panel->raise();
}

void skinButton(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

QLabel *plainLabel(QWidget *parent, int pixelSize, const QColor &color, bool bold)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(pixelSize, bold));
    // Inside a list the label takes the list's text role (it inherits the
    // list's background role), so both roles carry the colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

void setFill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(color.isValid());
}

QWidget *filledArea(QWidget *parent, const QColor &color, const QRectF &frame)
{
    auto *area = new QWidget(parent);
    setFill(area, color);
    FrameGeometry::setFrame(area, frame);
    return area;
}

TitledPanel buildTitledPanel(QWidget *panel, const QSize &size)
{
    TitledPanel parts;
    panel->resize(size);
    panel->setFocusPolicy(Qt::StrongFocus);
    setFill(panel, colorWithHexValue(0x0E131B, 1.0));
    const qreal width = size.width();
    parts.body = filledArea(panel, colorWithHexValue(0xFFFFFF, 1.0), QRectF(1, 1, width - 2, 120));
    parts.titleBar = filledArea(panel, colorWithHexValue(0x282E38, 1.0), QRectF(1, 121, width - 2, 30));
    parts.title = plainLabel(parts.titleBar, 13, colorWithHexValue(0xFAFAFA, 1.0), true);
    FrameGeometry::setFrame(parts.title, QRectF(14, 0, 320, 30));
    parts.closeButton = new OrvelButton(parts.titleBar);
    parts.closeButton->setFocusPolicy(Qt::NoFocus);
    skinButton(parts.closeButton, QStringLiteral("popup_button_close"));
    FrameGeometry::setFrame(parts.closeButton, QRectF(width - 2 - 27, 3, 24, 24));
    return parts;
}

} // namespace AlertPanelParts
