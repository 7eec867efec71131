/*
 * Sorts addresses by prefix into actions with a payload or a point. Navigations enter through
 * decide(); page-script reports enter through report(), which checks the name, joins it to the
 * payload and sends the result through the same decide(), then filters pictures further. Book
 * links go on to bookLink(), which compares them with the shown page and maps them back to the
 * spine file. The functions keep no state apart from constant tables.
 */
#include "JOVNavigationPolicy.h"

#include "FileSystem.h"
#include "JOVURLProtocol.h"
#include "UrlText.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

using Action = JOVNavigationPolicy::Action;

// These are compared with a lower-cased address, so they must be lower case themselves. Their
// length is also used to cut the payload out of the original text.
const QString TouchStart = QStringLiteral("touchstart:");
const QString TouchEnd = QStringLiteral("touchend:");
const QString AnnotationScheme = QStringLiteral("kavoscheme:");
const QString ImageScheme = QStringLiteral("kavoimgscheme:");
const QString LogScheme = QStringLiteral("ios-log:");
const QStringList OutsidePrefixes{QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("mailto:")};

QString bookPrefix()
{
    return QString::fromLatin1(JOVURLProtocol::FileScheme) + QLatin1Char(':');
}

// The path after the scheme and the book host ("kavofile://book/path");
// null for an address at any other host or without one, which names no file.
QString pathAfterScheme(const QString &urlText, qsizetype schemeLength)
{
    const QString authority = QStringLiteral("//") + JOVURLProtocol::FileHost;
    const QString rest = urlText.mid(schemeLength);
    if (!rest.startsWith(authority, Qt::CaseInsensitive))
        return QString();
    const QString path = rest.mid(authority.size());
    // Catches a longer host that merely begins with the book host: "//bookshop/a.xhtml" leaves
    // "shop/a.xhtml", which has no leading slash.
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        return QString();
    return path;
}

QString percentDecoded(const QString &text)
{
    return UrlText::percentDecoded(text);
}

// A picture of the book is handed over as its file path, which the host
// opens to show it; only a path inside the book's folder is. Inline pictures
// go as they are; remote ones never (the host would fetch them).
QString imageSource(const QString &source, const QString &bookFolder)
{
    if (source.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive))
        return source;
    // The empty result makes report() refuse the picture. Without a book folder there is nothing
    // to hold the path against, so book pictures are refused then too.
    if (!source.startsWith(bookPrefix(), Qt::CaseInsensitive) || bookFolder.isEmpty())
        return QString();
    return FileSystem::resolveInside(bookFolder, QString(), JOVURLProtocol::filePath(QUrl(source)));
}

JOVNavigationPolicy::Decision decision(Action action, const QString &payload = QString())
{
    JOVNavigationPolicy::Decision result;
    result.action = action;
    result.payload = payload;
    return result;
}

} // namespace

QString JOVNavigationPolicy::decodedPath(const QString &text)
{
    return UrlText::percentDecoded(text);
}

// The first matching prefix decides. The two page paths matter for book links alone, which is why
// report() can pass empty ones.
JOVNavigationPolicy::Decision JOVNavigationPolicy::decide(const QString &urlText, const QString &strPath,
                                                          const QString &strOrgPath)
{
    const QString lower = urlText.toLower();
    if (lower.startsWith(TouchStart))
        return touch(urlText.mid(TouchStart.size()));
    if (lower.startsWith(TouchEnd))
        return touch(urlText.mid(TouchEnd.size()));
    if (lower.startsWith(AnnotationScheme))
        return decision(Action::SelectedAnnotation, urlText.mid(AnnotationScheme.size()));
    if (lower.startsWith(bookPrefix()))
        return bookLink(urlText, pathAfterScheme(urlText, bookPrefix().size()), strPath, strOrgPath);
    if (lower.startsWith(QStringLiteral("file:")))
        return decision(Action::Refused);
    if (lower.startsWith(ImageScheme))
        return decision(Action::SelectedImage, urlText.mid(ImageScheme.size()));
    // The address goes on as it was written: decoding "%23", "%3F" or
    // "%2F" would make it another address.
    for (const QString &prefix : OutsidePrefixes) {
        if (lower.startsWith(prefix))
            return decision(Action::UrlClicked, urlText);
    }
    // Unlike annotation and image payloads, the log text keeps its prefix.
    if (lower.startsWith(LogScheme))
        return decision(Action::Log, percentDecoded(urlText));
    return decision(Action::Proceed);
}

bool JOVNavigationPolicy::isReport(const QString &urlText)
{
    const QString lower = urlText.toLower();
    for (const QString &name : reportNames()) {
        if (lower.startsWith(name))
            return true;
    }
    return false;
}

const QStringList &JOVNavigationPolicy::reportNames()
{
    // Copies the file's string constants on the first call, so it must not be called while static
    // objects of other files are still being initialised.
    static const QStringList names{TouchStart, TouchEnd, AnnotationScheme, ImageScheme, LogScheme};
    return names;
}

JOVNavigationPolicy::Decision JOVNavigationPolicy::report(const QString &name, const QString &payload,
                                                          const QString &bookFolder)
{
    // The match is exact, lower case and colon included. A name "touchstart:" with payload "10,20"
    // then goes to decide() as "touchstart:10,20".
    if (!reportNames().contains(name))
        return decision(Action::Refused);
    Decision result = decide(name + payload, QString(), QString());
    if (result.action == Action::SelectedImage) {
        result.payload = imageSource(result.payload, bookFolder);
        if (result.payload.isEmpty())
            return decision(Action::Refused);
    }
    return result;
}

JOVNavigationPolicy::Decision JOVNavigationPolicy::touch(const QString &rest)
{
    const QStringList parts = rest.split(QLatin1Char(','));
    if (parts.size() != 2)
        return decision(Action::TouchIgnored);
    Decision result = decision(Action::Touch);
    result.point = QPointF(parts.at(0).toDouble(), parts.at(1).toDouble());
    return result;
}

// Takes the address twice: `rest` is its path, for comparing and for the payload, and `urlText` is
// the unescaped original, for finding a real fragment. With strPath "/b/p1.html" and strOrgPath
// "/b/ch1.xhtml", a link to "/b/p1.html#n2" becomes CheckMoveToAnchor with "/b/ch1.xhtml#n2".
JOVNavigationPolicy::Decision JOVNavigationPolicy::bookLink(const QString &urlText, const QString &rest,
                                                            const QString &strPath, const QString &strOrgPath)
{
    if (rest.isNull())
        return decision(Action::Refused);
    QString path = decodedPath(rest);
    const QString pagePath = percentDecoded(strPath);
    // The shown page without a fragment simply loads. This must come before the suffix test below,
    // which would make the page's own load a link.
    if (!strPath.isEmpty() && path == pagePath)
        return decision(Action::Proceed);
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    QString filePart = hash < 0 ? path : path.left(hash);
    if (hash >= 0) {
        // Links within the page name the file being shown, but the payload has to name the spine
        // file it was built from.
        if (!strPath.isEmpty() && filePart == pagePath)
            filePart = percentDecoded(strOrgPath);
        // Both texts go into one arg() call, so a "%2" inside a decoded file name is not mistaken
        // for a place marker.
        path = QStringLiteral("%1#%2").arg(filePart, path.mid(hash + 1));
    }
    // Looks at the address as written, where an escaped "%23" does not count as the start of a
    // fragment.
    const QString lastComponent = urlText.mid(urlText.lastIndexOf(QLatin1Char('/')) + 1);
    if (lastComponent.contains(QLatin1Char('#')))
        return decision(Action::CheckMoveToAnchor, path);
    // Matches htm, html and xhtml alike; book files with other suffixes are left to load.
    if (QFileInfo(filePart).suffix().contains(QStringLiteral("htm"), Qt::CaseInsensitive))
        return decision(Action::MoveToAnchor, path);
    return decision(Action::Proceed);
}
