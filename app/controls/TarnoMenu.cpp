/*
 * Turns key presses in a list into calls on a delegate and holds no highlight or selection itself.
 * keyPressEvent maps a key to an action method, which calls the delegate if there is one and
 * otherwise does nothing. The action methods are public, so the same steps can be started without
 * a key event.
 */
#include "TarnoMenu.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TarnoMenu::TarnoMenu(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget takes no focus by default; this lets the list be focused by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
}

void TarnoMenu::moveUp()
{
    if (TarnoMenuDelegate *delegate = m_delegate.get())
        delegate->highlightMenuItemUp(this);
}

void TarnoMenu::moveDown()
{
    if (TarnoMenuDelegate *delegate = m_delegate.get())
        delegate->highlightMenuItemDown(this);
}

void TarnoMenu::moveLeft()
{
    // Left and right follow up and down, as the items form a single column.
    moveUp();
}

void TarnoMenu::moveRight()
{
    moveDown();
}

void TarnoMenu::insertNewline()
{
    if (TarnoMenuDelegate *delegate = m_delegate.get())
        delegate->selectMenuItem(this);
}

void TarnoMenu::cancelOperation()
{
    if (TarnoMenuDelegate *delegate = m_delegate.get())
        delegate->cancelMenu(this);
}

void TarnoMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: moveUp(); break;
    case Qt::Key_Down: moveDown(); break;
    case Qt::Key_Left: moveLeft(); break;
    case Qt::Key_Right: moveRight(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: insertNewline(); break;
    case Qt::Key_Escape: cancelOperation(); break;
    default:
        // Tested after the named keys, so arrows and Enter from the keypad still act.
        if (event->modifiers() & Qt::KeypadModifier)
            break; // keypad keys are taken and do nothing
        // An ignored event is what lets Qt offer the key to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void TarnoMenu::mousePressEvent(QMouseEvent *event)
{
    // A click inside the list never counts as a click outside it.
    event->accept();
}

void TarnoMenu::paintEvent(QPaintEvent *)
{
    // Draws the background set through the palette or a style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
