/*
 * Gives message subclasses the empty map they fill, and answers machine facts from replaceable
 * sources or, where a source is empty, from platform lookups. The sources form one process-wide
 * set that setFactSources() replaces whole, so a function left empty returns that fact to its
 * default.
 */
#include "OrvelComObject.h"

#include "Bundle.h"
#include "Utilities.h"

#include <QFile>
#include <QSysInfo>

namespace {

// Built on first use, so it is ready even for a static object that asks for a fact during
// start-up.
OrvelComObject::FactSources &sources()
{
    static OrvelComObject::FactSources installed;
    return installed;
}

// The hardware model as the firmware names it; readable without privileges.
QString firmwareProductName()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

QVariantMap OrvelComObject::dictionary() const
{
    return QVariantMap();
}

QString OrvelComObject::serialNumber()
{
    const auto &source = sources().serialNumber;
    return source ? source() : Utilities::deviceID();
}

QString OrvelComObject::computerName()
{
    const auto &source = sources().computerName;
    return source ? source() : Utilities::deviceName();
}

QString OrvelComObject::appVersion()
{
    return Bundle::versionText();
}

QString OrvelComObject::osVersion()
{
    return QSysInfo::prettyProductName();
}

QString OrvelComObject::appBundleID()
{
    return Bundle::bundleIdentifier();
}

QString OrvelComObject::machineModel()
{
    const auto &source = sources().machineModel;
    const QString model = source ? source() : firmwareProductName();
    // Empty text from an installed source also ends here; the firmware is not asked in its place.
    return model.isEmpty() ? QStringLiteral("Unknown model") : model;
}

std::optional<QVariantMap> OrvelComObject::nestedObject(const QVariantMap &message, const QString &key)
{
    const QVariant value = message.value(key);
    // The exact type is checked because toMap() would turn a text or a missing key into an empty
    // map, indistinguishable from a real empty object.
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

void OrvelComObject::setFactSources(FactSources factSources)
{
    sources() = std::move(factSources);
}
