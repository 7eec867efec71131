#pragma once

#include <QString>

// Text tests and clean-up used on page and selection texts.
namespace NSStringHTML {

// Whether the text holds `search`, under the given case rule.
bool containsString(const QString &text, const QString &search, Qt::CaseSensitivity options = Qt::CaseSensitive);
// The text without control and format characters (Unicode Cc and Cf).
QString stringByRemovingControlCharacters(const QString &text);

} // namespace NSStringHTML
