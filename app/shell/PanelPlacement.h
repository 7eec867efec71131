#pragma once

#include <QRectF>

#include <functional>

class QWidget;

// Where a top-bar panel goes: the frame it asks for, measured from the
// button that opened it in the view it covers, moved as little as needed to
// lie wholly inside that view (a button near the window's edge, a small
// window).
namespace PanelPlacement {

// The frame of `button` in `view`, bottom-left based; an empty frame at the
// origin without a button.
QRectF buttonFrame(const QWidget *button, const QWidget *view);

// Places `panel` at the bottom-left based `frame` inside its parent, then
// keeps it inside the parent; a panel larger than its parent keeps its
// top-left corner in view.
void place(QWidget *panel, const QRectF &frame);

// Places `panel` at the frame `frameFor` gives now and again whenever its
// parent changes size (a window made smaller or larger, maximised or
// restored): at once, and once more after the parent's layout has moved the
// buttons, so that the panel stays next to its button and inside the window.
void follow(QWidget *panel, std::function<QRectF()> frameFor);

} // namespace PanelPlacement
