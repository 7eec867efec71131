/*
 * Keeps a list of titles and the index of the selected one, which is -1 while the list is empty. A
 * click runs showItems, which builds a menu from the list, passes the choice to selectItem and
 * then emits itemSelected. The text and hovering colours live in the cell, so their setters
 * forward to it and ask for a repaint.
 */
#include "OrvelPopupButton.h"

#include "OrvelPopupButtonCell.h"

#include <QAction>
#include <QMenu>

OrvelPopupButton::OrvelPopupButton(QWidget *parent)
    : OrvelButton(std::make_unique<OrvelPopupButtonCell>(), parent)
{
    connect(this, &QAbstractButton::clicked, this, &OrvelPopupButton::showItems);
}

OrvelPopupButtonCell *OrvelPopupButton::popupCell() const
{
    // The cast holds because the constructor hands this cell type to OrvelButton.
    return static_cast<OrvelPopupButtonCell *>(cell());
}

void OrvelPopupButton::addItem(const QString &title)
{
    m_items.append(title);
    // The first title added selects itself; later ones leave the selection alone.
    if (m_selectedIndex < 0)
        selectItem(0);
}

// An index out of range changes nothing. No signal is emitted from here, so a selection made in
// code stays silent.
void OrvelPopupButton::selectItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_selectedIndex = index;
    setText(m_items.at(index));
}

QString OrvelPopupButton::titleOfSelectedItem() const
{
    return m_selectedIndex < 0 ? QString() : m_items.at(m_selectedIndex);
}

void OrvelPopupButton::showItems()
{
    if (m_items.isEmpty())
        return;
    QMenu menu(this);
    for (int i = 0; i < m_items.size(); ++i) {
        QAction *action = menu.addAction(m_items.at(i));
        action->setCheckable(true);
        action->setChecked(i == m_selectedIndex);
        action->setData(i);
    }
    // exec() blocks until the menu closes and gives null when it is dismissed, which leaves the
    // selection as it was. Picking the item already selected emits the signal again.
    if (QAction *chosen = menu.exec(mapToGlobal(QPoint(0, height())))) {
        selectItem(chosen->data().toInt());
        emit itemSelected(m_selectedIndex);
    }
    // Runs after a choice and a dismissal alike, as the pointer may have left the button while the
    // menu was open.
    popupCell()->resetHovering();
}

void OrvelPopupButton::setTextColor(const QColor &color)
{
    popupCell()->setTextColor(color);
    update();
}

QColor OrvelPopupButton::textColor() const
{
    return popupCell()->textColor();
}

void OrvelPopupButton::setHighlightTextColor(const QColor &color)
{
    popupCell()->setHighlightTextColor(color);
    update();
}

QColor OrvelPopupButton::highlightTextColor() const
{
    return popupCell()->highlightTextColor();
}

void OrvelPopupButton::setHoveringBackgroundColor(const QColor &color)
{
    popupCell()->setHoveringBackgroundColor(color);
    update();
}

QColor OrvelPopupButton::hoveringBackgroundColor() const
{
    return popupCell()->hoveringBackgroundColor();
}

void OrvelPopupButton::setHoveringTextColor(const QColor &color)
{
    popupCell()->setHoveringTextColor(color);
    update();
}

QColor OrvelPopupButton::hoveringTextColor() const
{
    return popupCell()->hoveringTextColor();
}

void OrvelPopupButton::setPopupBackgroundColor(const QColor &color)
{
    setBackgroundColor(color);
    update();
}

void OrvelPopupButton::setPopupHighlightBackgroundColor(const QColor &color)
{
    setHighlightBackgroundColor(color);
    update();
}
