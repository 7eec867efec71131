#pragma once

class QWidget;

// View helpers the engine view uses to stack its layers.
namespace NSViewBringSubviewToFront {

// Moves `view` from its parent into `parent` as its last, frontmost child.
void bringSubviewToFront(QWidget *parent, QWidget *view);

} // namespace NSViewBringSubviewToFront
