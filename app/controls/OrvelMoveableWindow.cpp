#include "OrvelMoveableWindow.h"

#include <QMouseEvent>
#include <QWindow>

OrvelMoveableWindow::OrvelMoveableWindow(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void OrvelMoveableWindow::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the background itself; children handle their own.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        event->accept();
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}
