#include "PanelKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QList>
#include <QWidget>

namespace PanelKeys {

bool focusNextInside(QWidget *panel, bool next)
{
    // A panel going out of sight hands the focus on as any widget does.
    if (!panel || !panel->isVisible())
        return false;
    // The window's focus chain in its order, cut down to the panel's shown
    // and enabled controls.
    QList<QWidget *> chain;
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && !w->isWindow() && w->isVisibleTo(panel) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(panel->window()->focusWidget());
    qsizetype to;
    if (at < 0)
        to = next ? 0 : chain.size() - 1;
    else
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool pressFocusedButton(QWidget *panel, const QKeyEvent *event)
{
    if (!panel || !event || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(panel->window()->focusWidget());
    if (!button || !panel->isAncestorOf(button) || !button->isVisibleTo(panel) || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace PanelKeys
