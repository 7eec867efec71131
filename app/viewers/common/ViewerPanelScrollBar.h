#pragma once

#include <QString>

// The dark scroll bar of the viewers' side panels (outline, contents, page
// list, bookmarks, search results): the platform's pale one would stand out
// as a white strip on the dark panels.
namespace ViewerPanelScrollBar {

// A style sheet for the list (or its parent) whose scroll bars take the look.
QString styleSheet();

} // namespace ViewerPanelScrollBar
