/*
 * Wraps a cell that holds all the state and does the drawing; the widget forwards values and asks
 * Qt for layout or repaint where a change needs it.
 */
#include "TarnoCounterButton.h"

#include "TarnoCounterButtonCell.h"

TarnoCounterButton::TarnoCounterButton(QWidget *parent)
    : OrvelButton(std::make_unique<TarnoCounterButtonCell>(), parent)
{
}

TarnoCounterButtonCell *TarnoCounterButton::counterCell() const
{
    // The cast is unchecked and relies on the constructor having installed this cell type.
    return static_cast<TarnoCounterButtonCell *>(cell());
}

void TarnoCounterButton::setButtonType(int type)
{
    counterCell()->setButtonType(type);
}

int TarnoCounterButton::buttonType() const
{
    return counterCell()->buttonType();
}

void TarnoCounterButton::setCounter(quint64 counter)
{
    counterCell()->setCounter(counter);
    // A new layout does not guarantee a repaint, so both are requested.
    updateGeometry();
    update();
}

quint64 TarnoCounterButton::counter() const
{
    return counterCell()->counter();
}

void TarnoCounterButton::setStatus(int status)
{
    counterCell()->setStatus(status);
    update();
}

int TarnoCounterButton::status() const
{
    return counterCell()->status();
}
