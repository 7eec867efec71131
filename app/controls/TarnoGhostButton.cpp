/*
 * Gives a button its outline-drawing cell and forwards type, progress and border colour to it, so
 * the widget keeps no copy that could fall out of step. A caller that changes the border colour
 * has to cause a repaint itself to show it at once.
 */
#include "TarnoGhostButton.h"

#include "TarnoGhostButtonCell.h"

TarnoGhostButton::TarnoGhostButton(QWidget *parent)
    : OrvelButton(std::make_unique<TarnoGhostButtonCell>(), parent)
{
}

TarnoGhostButtonCell *TarnoGhostButton::ghostCell() const
{
    return static_cast<TarnoGhostButtonCell *>(cell());
}

void TarnoGhostButton::setTarnoButtonType(int type)
{
    ghostCell()->setTarnoButtonType(type);
    update();
}

int TarnoGhostButton::tarnoButtonType() const
{
    return ghostCell()->tarnoButtonType();
}

void TarnoGhostButton::setProgress(double progress)
{
    ghostCell()->setProgress(progress);
    update();
}

double TarnoGhostButton::progress() const
{
    return ghostCell()->progress();
}

void TarnoGhostButton::setBorderColor(const QColor &color)
{
    ghostCell()->setBorderColor(color);
}

QColor TarnoGhostButton::borderColor() const
{
    return ghostCell()->borderColor();
}
