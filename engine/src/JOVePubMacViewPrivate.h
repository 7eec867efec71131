#pragma once

// What the engine view's source files share: trace bits and the page body's place in a page's own markup.
#include <QString>
#include <QUrl>

namespace JOVePubMacViewPrivate {

inline constexpr int TraceProgress = 1;
inline constexpr int TraceErrors = 2;
inline constexpr int TraceCallbacks = 4;
inline constexpr int TraceMoves = 8;
inline constexpr int TraceLayout = 0x20;
inline const QString BookBodyPath = QStringLiteral("/HTML/BODY");
inline const QString PageBodyPath = QStringLiteral("/HTML/BODY/DIV/DIV");

inline QString normalisedXPath(QString xpath)
{
    return xpath.replace(PageBodyPath, BookBodyPath);
}

inline QString fileOfHref(const QString &href)
{
    QString path = href;
    path.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(path.toUtf8());
}

} // namespace JOVePubMacViewPrivate
