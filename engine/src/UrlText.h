#pragma once

#include <QString>

// Addresses written in a book (manifest, navigation, style sheets) and in
// the page's links are URL texts: only their percent escapes stand for
// other characters. A "+" is a plus sign there, never a blank (that rule
// belongs to form data), so "C++.xhtml" names the file it says.
namespace UrlText {

// The text with every valid percent escape decoded as UTF-8; invalid
// escapes stay as written.
QString percentDecoded(const QString &text);

} // namespace UrlText
