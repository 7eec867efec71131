#pragma once

#include "OrvelButton.h"

class TarnoCounterButtonCell;

// A drawn button with a count badge, a list heading or a drop-down box (see
// TarnoCounterButtonCell). The kind changes only the drawing.
class TarnoCounterButton : public OrvelButton {
    Q_OBJECT
public:
    explicit TarnoCounterButton(QWidget *parent = nullptr);

    TarnoCounterButtonCell *counterCell() const;

    // No redraw; the kind shows at the next one.
    void setButtonType(int type);
    int buttonType() const;
    // Asks for a new layout.
    void setCounter(quint64 counter);
    quint64 counter() const;
    // Redraws.
    void setStatus(int status);
    int status() const;
};
