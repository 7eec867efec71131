/*
 * Holds four texts describing the application and its machine. They are gathered at construction,
 * can be replaced through the setters, and are read again each time the map is built.
 */
#pragma once

#include "OrvelComObject.h"

// The running application as the store traces it, sent as "trace".
class OrvelTraceInfo : public OrvelComObject {
public:
    // This application on this computer.
    OrvelTraceInfo();

    QVariantMap dictionary() const override;

    const QString &applicationVersion() const { return applicationVersion_; }
    void setApplicationVersion(const QString &value) { applicationVersion_ = value; }
    const QString &deviceModel() const { return deviceModel_; }
    void setDeviceModel(const QString &value) { deviceModel_ = value; }
    const QString &osVersion() const { return osVersion_; }
    void setOsVersion(const QString &value) { osVersion_ = value; }
    const QString &packageName() const { return packageName_; }
    void setPackageName(const QString &value) { packageName_ = value; }

private:
    // The constructor's initialisers run in this order, whatever order they are written in.
    QString applicationVersion_;
    QString deviceModel_;
    QString osVersion_;
    QString packageName_;
};
