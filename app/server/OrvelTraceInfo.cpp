/*
 * Collects the application's trace values once and nests them under "trace".
 */
#include "OrvelTraceInfo.h"

// The base class is named for osVersion because this class's getter hides it and would read a
// member not yet constructed.
OrvelTraceInfo::OrvelTraceInfo()
    : applicationVersion_(appVersion())
    , deviceModel_(machineModel())
    , osVersion_(OrvelComObject::osVersion())
    , packageName_(appBundleID())
{
}

QVariantMap OrvelTraceInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    result.insert(QStringLiteral("trace"), QVariantMap{
        {QStringLiteral("applicationVersion"), applicationVersion_},
        {QStringLiteral("deviceModel"), deviceModel_},
        {QStringLiteral("osVersion"), osVersion_},
        {QStringLiteral("packageName"), packageName_},
    });
    return result;
}
