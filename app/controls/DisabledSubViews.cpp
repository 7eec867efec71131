/*
 * Answers parent and hit-test questions about a widget's children and switches them on or off,
 * working one level of Qt's object tree at a time. The two enabling functions recurse, one through
 * every child and the other only until it meets a control. Children that are windows of their own,
 * such as dialogs, are left out throughout.
 */
#include "DisabledSubViews.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

QList<QWidget *> directChildren(const QWidget *widget)
{
    return widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget);
}

} // namespace

bool containsSubView(const QWidget *receiver, const QWidget *view)
{
    return receiver && view && view->parentWidget() == receiver && !view->isWindow();
}

bool isSubviewOfView(const QWidget *receiver, const QWidget *view)
{
    return containsSubView(view, receiver);
}

QWidget *hitTestt(const QWidget *receiver, const QPoint &point)
{
    if (!receiver)
        return nullptr;
    for (QWidget *child : directChildren(receiver)) {
        if (child->isWindow() || child->isHidden() || child->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (child->geometry().contains(point))
            return child;
    }
    return nullptr;
}

void ssetEnabled(QWidget *receiver, bool enabled)
{
    if (!receiver)
        return;
    for (QWidget *child : directChildren(receiver)) {
        if (child->isWindow())
            continue;
        // Qt passes the state down by itself but skips widgets that were disabled on their own;
        // the recursion sets each one explicitly, so enabling also revives those.
        child->setEnabled(enabled);
        ssetEnabled(child, enabled);
        child->repaint();
    }
}

void setEnabledd(QWidget *receiver, bool enabled)
{
    if (!receiver)
        return;
    for (QWidget *child : directChildren(receiver)) {
        if (child->isWindow())
            continue;
        // A control's inner widgets, such as a spin box's line edit, follow it through Qt, so the
        // search stops here.
        if (isControl(child))
            child->setEnabled(enabled);
        else
            setEnabledd(child, enabled);
    }
}
