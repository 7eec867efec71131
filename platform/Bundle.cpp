/*
 * Answers questions about the running application, partly from values fixed at compile time and
 * partly from settings looked up at run time. Version and identifier come straight from macros
 * that a build can define, while infoValue() asks the environment and the configuration file
 * afresh on each call. The compiled-in JSON is parsed once and kept. A missing file, key or
 * resource is not an error here: the caller gets a null string.
 */
#include "Bundle.h"

#include "StringFormat.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

#ifndef ORVEL_SHORT_VERSION
#define ORVEL_SHORT_VERSION "1.0.0"
#endif
#ifndef ORVEL_BUILD_NUMBER
#define ORVEL_BUILD_NUMBER 1
#endif
#ifndef ORVEL_BUNDLE_IDENTIFIER
#define ORVEL_BUNDLE_IDENTIFIER "com.orvel.paxel.ebook"
#endif

namespace Bundle {

QString shortVersion()
{
    return QStringLiteral(ORVEL_SHORT_VERSION);
}

int buildNumber()
{
    return ORVEL_BUILD_NUMBER;
}

QString bundleIdentifier()
{
    return QStringLiteral(ORVEL_BUNDLE_IDENTIFIER);
}

QString versionText()
{
    return versionText(shortVersion(), buildNumber());
}

QString versionText(const QString &shortVersion, int buildNumber)
{
    return StringFormat::format(QStringLiteral("%@%03d"), shortVersion, buildNumber);
}

QString environmentName(const QString &key)
{
    QString name = QStringLiteral("ORVEL_INFO_");
    // Non-ASCII letters become '_' too, so the name survives the Latin-1 conversion in
    // infoValue(): "store-url" gives "ORVEL_INFO_STORE_URL".
    for (QChar c : key)
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c.toUpper() : QChar(u'_');
    return name;
}

namespace {

QString configFilePath()
{
    // A variable set to nothing gives an empty path, and infoValue() then skips the configuration
    // file.
    if (const char *path = std::getenv("ORVEL_CONFIG_FILE"))
        return QString::fromLocal8Bit(path);
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Info.ini");
}

const QJsonObject &compiledDefaults()
{
    static const QJsonObject defaults = [] {
        QFile file(QStringLiteral(":/data/Info.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return defaults;
}

} // namespace

QString infoValue(const QString &key)
{
    const QByteArray env = qgetenv(environmentName(key).toLatin1().constData());
    // Only an unset variable falls through; one set to an empty value overrides the later sources.
    if (!env.isNull())
        return QString::fromUtf8(env);

    const QString path = configFilePath();
    if (QFile::exists(path)) {
        QSettings config(path, QSettings::IniFormat);
        const QVariant v = config.value(key);
        // The INI reader splits a value at its commas; an address keeps them.
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList().join(u',');
        if (v.isValid())
            return v.toString();
    }

    const QJsonValue v = compiledDefaults().value(key);
    if (v.isString())
        return v.toString();
    // Numbers are handed out as text; other JSON types, such as booleans, count as absent.
    if (v.isDouble())
        return QString::number(v.toDouble());
    return QString();
}

QString pathForResource(const QString &name, const QString &type)
{
    const QString path = QStringLiteral(":/data/") + name + (type.isEmpty() ? QString() : QStringLiteral(".") + type);
    return QFile::exists(path) ? path : QString();
}

} // namespace Bundle
