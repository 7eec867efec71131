/*
 * Showing reparents the alert into the given view; closing hides and detaches it, after which no
 * parent deletes it and its holder must.
 */
#include "OrvelAlert.h"


OrvelAlert::OrvelAlert(QWidget *parent)
    : QWidget(parent)
{
    buildContent(this);
}

void OrvelAlert::showAlertOnView(QWidget *view)
{
    if (!view)
        return;
    setParent(view);
    show();
    raise();
    centerView();
}

void OrvelAlert::centerView()
{
    if (QWidget *parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
}

void OrvelAlert::closeAlert()
{
    hide();
    setParent(nullptr);
}
