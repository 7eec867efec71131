/*
 * Supplies one fixed style sheet for vertical and horizontal scroll bars alike. The line buttons
 * have no size, which leaves the full length to the groove, and the 30 px minimum keeps the handle
 * easy to grab in a very long list.
 */
#include "ViewerPanelScrollBar.h"

namespace ViewerPanelScrollBar {

// The 10 px bar less the handle's 1 px margin on both sides leaves 8 px, so a radius of 4 px gives
// fully round ends.
QString styleSheet()
{
    // The handle reads at about 5:1 against the groove.
    return QStringLiteral(
        "QScrollBar:vertical { background: #202933; width: 10px; margin: 0; border: none; }"
        "QScrollBar:horizontal { background: #202933; height: 10px; margin: 0; border: none; }"
        "QScrollBar::handle { background: #8A9BB0; border-radius: 4px; margin: 1px; }"
        "QScrollBar::handle:vertical { min-height: 30px; }"
        "QScrollBar::handle:horizontal { min-width: 30px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #B8C6D6; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
}

} // namespace ViewerPanelScrollBar
