#pragma once

#include <QPoint>

class QWidget;

// Operations over a widget's direct children.

// Whether `view` is one of the receiver's direct children.
bool containsSubView(const QWidget *receiver, const QWidget *view);
// Whether the receiver is one of `view`'s direct children.
bool isSubviewOfView(const QWidget *receiver, const QWidget *view);
// The first direct child, bottom of the stack first, that is shown, takes
// the mouse and lies under `point` (in the receiver's coordinates); null
// when none does.
QWidget *hitTestt(const QWidget *receiver, const QPoint &point);
// Enables or disables every direct child and, through it, its subtree, and
// redraws each at once.
void ssetEnabled(QWidget *receiver, bool enabled);
// Enables or disables the controls among the children; the search goes on
// only through children that are not controls.
void setEnabledd(QWidget *receiver, bool enabled);
