#include "AlertPanelParts.h"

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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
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

} // namespace AlertPanelParts
