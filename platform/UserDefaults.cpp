/*
 * Keeps small values in one QSettings object, created at first use and shared by the whole process
 * behind one mutex. The typed readers go through objectForKey() and the typed writers through
 * setObject(), and those two take the lock.
 */
#include "UserDefaults.h"

#include "TextValue.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
// This mutex is not recursive: a method that holds it must not call objectForKey(), setObject() or
// hasKey(), or it would deadlock.
QMutex &defaultsMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

UserDefaults::UserDefaults() = default;

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

// Callers must hold the mutex, because the first call creates the object. The organization and
// application names are read at that moment, so they must be set before any default is used.
QSettings &UserDefaults::settings() const
{
    if (!m_settings) {
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QCoreApplication::organizationName(),
                                                 QCoreApplication::applicationName());
    }
    return *m_settings;
}

void UserDefaults::resetForTests()
{
    QMutexLocker lock(&defaultsMutex());
    UserDefaults &d = standardUserDefaults();
    d.settings().clear();
    d.settings().sync();
    // Dropped only after the cleared state is synced; references from settings() are invalid from
    // here on.
    d.m_settings.reset();
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&defaultsMutex());
    return settings().value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return QString();
    return v.toString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0;
    // Values read back from a text file can arrive as strings. "12abc" gives 12 here, where
    // QVariant's own conversion would give 0.
    if (v.typeId() == QMetaType::QString)
        return TextValue::longLongValue(v.toString());
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return TextValue::doubleValue(v.toString());
    return v.toDouble();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return false;
    // QVariant would take the text "no" as true; the text reading gives false, and "true" counts
    // through its leading 't'.
    if (v.typeId() == QMetaType::QString)
        return TextValue::boolValue(v.toString());
    return v.toBool();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    // An absent key gives an empty map.
    return objectForKey(key).toMap();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&defaultsMutex());
    // An invalid value means removal, which removeObjectForKey() relies on.
    if (!value.isValid())
        settings().remove(key);
    else
        settings().setValue(key, value);
    settings().sync();
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant::fromValue(value), key);
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    setObject(QVariant(), key);
}

bool UserDefaults::hasKey(const QString &key) const
{
    QMutexLocker lock(&defaultsMutex());
    return settings().contains(key);
}
