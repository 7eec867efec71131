#include "PanelPlacement.h"

#include "FrameGeometry.h"

#include <QWidget>

#include <algorithm>

namespace PanelPlacement {

QRectF buttonFrame(const QWidget *button, const QWidget *view)
{
    return button ? FrameGeometry::frameIn(button, view) : QRectF();
}

void place(QWidget *panel, const QRectF &frame)
{
    FrameGeometry::setFrame(panel, frame);
    const QWidget *parent = panel->parentWidget();
    if (!parent)
        return;
    QRect rect = panel->geometry();
    const QSize room = parent->size();
    rect.moveLeft(std::max(0, std::min(rect.left(), room.width() - rect.width())));
    rect.moveTop(std::max(0, std::min(rect.top(), room.height() - rect.height())));
    panel->setGeometry(rect);
}

} // namespace PanelPlacement
