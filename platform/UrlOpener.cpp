/*
 * Screens an address before the desktop sees it: open() checks it with isAllowed(), strips a mail
 * address to plain fields and only then calls launch() on the opener in use. openSecure() adds a
 * scheme check in front and leaves the host check to open().
 */
#include "UrlOpener.h"

#include <QDesktopServices>
#include <QStringList>

namespace {

class DesktopUrlOpener : public UrlOpener {
protected:
    bool launch(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

// A mail address keeps only the header fields a mail program fills in as
// they stand; anything else in its query (attachments above all) is dropped.
QUrl withPlainMailFields(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return url;
    static const QStringList allowed{QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("cc"),
                                     QStringLiteral("bcc"), QStringLiteral("to")};
    QStringList kept;
    // The query stays percent-encoded while it is split, so an encoded '&' inside a body does not
    // start a new field: "subject=Hi&attach=x" keeps only "subject=Hi".
    for (const QString &item : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        if (allowed.contains(item.section(u'=', 0, 0), Qt::CaseInsensitive))
            kept.append(item);
    }
    QUrl safe = url;
    safe.setFragment(QString());
    // A null string removes the query together with its '?'.
    safe.setQuery(kept.isEmpty() ? QString() : kept.join(u'&'), QUrl::StrictMode);
    return safe;
}

} // namespace

bool UrlOpener::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // The recipient must stand in the path: "mailto:?to=a" is refused although "to" is a permitted
    // field.
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool UrlOpener::open(const QUrl &url)
{
    if (!isAllowed(url))
        return false;
    return shared().launch(withPlainMailFields(url));
}

bool UrlOpener::openSecure(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return open(url);
}

UrlOpener &UrlOpener::real()
{
    static DesktopUrlOpener desktop;
    return desktop;
}

bool RecordingUrlOpener::launch(const QUrl &url)
{
    opened.append(url);
    return true;
}
