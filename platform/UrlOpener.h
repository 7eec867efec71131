#pragma once

#include "InstalledService.h"

#include <QList>
#include <QUrl>

// Opens outside addresses in the user's browser or mail program. Only http,
// https and mailto addresses are opened; anything else is refused. Tests
// install a recording opener so that no browser starts.
class UrlOpener : public InstalledService<UrlOpener> {
public:
    virtual ~UrlOpener() = default;

    // Whether the address may be opened: a valid http or https address with
    // a host, or a mailto address.
    static bool isAllowed(const QUrl &url);
    // Opens an allowed address with the opener in use; false when it is
    // refused or could not be opened. A mailto address is opened with only
    // its subject, body, to, cc and bcc fields.
    static bool open(const QUrl &url);
    // Opens only an https address with a host: for downloads and notices
    // whose address comes from the store, which must not travel in clear.
    static bool openSecure(const QUrl &url);

protected:
    // Hands an allowed address to the desktop.
    virtual bool launch(const QUrl &url) = 0;

private:
    friend class InstalledService<UrlOpener>;
    static UrlOpener &real();
};

// An opener that keeps the addresses it is given, for tests.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;

protected:
    bool launch(const QUrl &url) override;
};
