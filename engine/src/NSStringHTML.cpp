/*
 * Stateless text helpers: a substring test and a filter by Unicode category.
 */
#include "NSStringHTML.h"

#include <QList>

namespace NSStringHTML {

bool containsString(const QString &text, const QString &search, Qt::CaseSensitivity options)
{
    return text.contains(search, options);
}

QString stringByRemovingControlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Whole code points, not UTF-16 units, so format characters above U+FFFF are recognised too.
    for (const char32_t code : text.toUcs4()) {
        const QChar::Category category = QChar::category(code);
        // Tabs and line feeds are Cc: "a\tb" becomes "ab".
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        result += QStringView(QChar::fromUcs4(code));
    }
    return result;
}

} // namespace NSStringHTML
