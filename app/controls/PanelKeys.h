#pragma once

class QKeyEvent;
class QWidget;

// The keyboard inside a panel laid over a screen (the account window, the
// settings hub and its dialogs, the download panel, the purchase list's hide
// panel): the reader's Tab goes round the panel's own controls, never to the
// screen the panel covers, and Return or Enter presses the button that has
// the focus.
namespace PanelKeys {

// Moves the focus to the next (or the previous) control of `panel` that
// takes the focus by Tab, from the last one back to the first. Answers
// true: the move is the panel's, also when it has nothing to move to; false
// for a panel that is not shown (being hidden, it gives the focus away as
// Qt does).
bool focusNextInside(QWidget *panel, bool next);

// Return or Enter with a button of `panel` in focus clicks that button and
// answers true; any other key, or no such button, answers false.
bool pressFocusedButton(QWidget *panel, const QKeyEvent *event);

} // namespace PanelKeys
