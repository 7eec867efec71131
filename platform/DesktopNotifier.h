#pragma once

#include "InstalledService.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// One action button of a desktop notification.
struct DesktopNotificationAction {
    QString identifier;
    QString title;
};

// A notice shown by the desktop outside the application's windows.
struct DesktopNotification {
    QString identifier;       // a later notice with the same identifier replaces a shown one
    QString categoryIdentifier;
    QString title;
    QString body;             // plain text
    QVariantMap userInfo;
    QString imagePath;        // attached image file; none when empty or missing
    bool sound = true;        // the desktop's default sound
    double delaySeconds = 0;  // shown this long after posting
    QList<DesktopNotificationAction> actions;
};

// Posts desktop notifications and reports the reader's response to them.
// The real notifier speaks the freedesktop notification protocol on the
// session bus and does nothing when no notification server is there; tests
// install a recording notifier.
class DesktopNotifier : public InstalledService<DesktopNotifier> {
public:
    // The response to a click on the notice itself rather than an action button.
    static inline const QString DefaultActionIdentifier = QStringLiteral("default");

    using ResponseHandler = std::function<void(const QString &actionIdentifier, const DesktopNotification &)>;

    virtual ~DesktopNotifier() = default;

    virtual void post(const DesktopNotification &notification) = 0;
    // Called on the GUI thread with the action chosen on a notice of ours.
    void setResponseHandler(ResponseHandler handler) { m_handler = std::move(handler); }

protected:
    void respond(const QString &actionIdentifier, const DesktopNotification &notification) const
    {
        if (m_handler)
            m_handler(actionIdentifier, notification);
    }

private:
    ResponseHandler m_handler;
    friend class InstalledService<DesktopNotifier>;
    static DesktopNotifier &real();
};

// A notifier that keeps what it is given, for tests; answer() plays the
// reader's response to a kept notice.
class RecordingDesktopNotifier : public DesktopNotifier {
public:
    void post(const DesktopNotification &notification) override { posted.append(notification); }
    void answer(int index, const QString &actionIdentifier) const { respond(actionIdentifier, posted.at(index)); }

    QList<DesktopNotification> posted;
};
