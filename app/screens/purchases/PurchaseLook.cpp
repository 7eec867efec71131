#include "PurchaseLook.h"

#include "ColorPalette.h"
#include "OrvelButton.h"

#include <QLabel>
#include <QPalette>

void PurchaseLook::fill(QWidget *view, quint32 rgb)
{
    view->setAutoFillBackground(true);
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

QLabel *PurchaseLook::label(QWidget *parent, int pixelSize, quint32 rgb)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(rgb, 1.0));
    l->setPalette(palette);
    return l;
}
