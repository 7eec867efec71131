#include "UrlOpener.h"

#include <QDesktopServices>

namespace {

class DesktopUrlOpener : public UrlOpener {
protected:
    bool launch(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

bool UrlOpener::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool UrlOpener::open(const QUrl &url)
{
    if (!isAllowed(url))
        return false;
    return shared().launch(url);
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
