/*
 * Sets up a text edit for plain text that takes neither focus nor mouse.
 */
#include "OrvelUnSelectableTextView.h"

OrvelUnSelectableTextView::OrvelUnSelectableTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The viewport is a widget of its own that receives the mouse, so it needs the attribute too.
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
}
