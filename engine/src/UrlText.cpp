/*
 * Decodes percent escapes in addresses; text without "%" comes back unchanged.
 */
#include "UrlText.h"

#include <QUrl>

namespace UrlText {

QString percentDecoded(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace UrlText
