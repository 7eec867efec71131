#pragma once

#include "RegisteredInstance.h"

#include <QString>

// What the library asks of the application delegate: the local notice that a
// book has been downloaded. The shell registers its implementation at
// start-up, which posts the notice only while the download alarm is on;
// until then the notice is skipped.
class AppDelegateInterface : public RegisteredInstance<AppDelegateInterface> {
public:
    virtual ~AppDelegateInterface() = default;
    virtual void addUserNotification(const QString &title, const QString &description,
                                     const QString &thumbnailPath) = 0;
};
