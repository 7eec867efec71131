/*
 * Reparents a widget and raises it above its siblings.
 */
#include "NSViewBringSubviewToFront.h"

#include <QWidget>

namespace NSViewBringSubviewToFront {

void bringSubviewToFront(QWidget *parent, QWidget *view)
{
    if (!parent || !view)
        return;
    // Read first, because setParent hides the widget.
    const bool hidden = view->isHidden();
    view->setParent(parent);
    view->setHidden(hidden);
    view->raise();
}

} // namespace NSViewBringSubviewToFront
