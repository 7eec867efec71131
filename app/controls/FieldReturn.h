#pragma once

#include <functional>

class QLineEdit;

// Return and Enter in a text field belong to the field. A line edit reports
// Return and then passes the key on to the widgets around it, where a
// viewer's keys would answer at once the notice the field's action has just
// raised (a too-short search text, a page outside the book).
namespace FieldReturn {

// Runs `pressed` on Return or Enter in `field` and keeps the key there.
void keep(QLineEdit *field, std::function<void()> pressed);

} // namespace FieldReturn
