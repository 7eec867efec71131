#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The user's defaults: small values kept between runs, written through to
// disk at every set. A record archived "with its property names as keys" is
// stored as a QVariantMap under its key.
class UserDefaults {
public:
    static UserDefaults &standardUserDefaults();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;     // null when absent
    qint64 integerForKey(const QString &key) const;     // 0 when absent
    double doubleForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setBool(bool value, const QString &key);
    void removeObjectForKey(const QString &key);
    bool hasKey(const QString &key) const;

    // Empties the defaults file and drops the cached settings object, so that
    // the next use starts from no values and reopens the file under the
    // current application name; for tests.
    static void resetForTests();

private:
    UserDefaults();
    QSettings &settings() const;

    mutable std::unique_ptr<QSettings> m_settings;
};
