/*
 * Merges the JSON resource files into one hash on the first lookup and answers later lookups from
 * it.
 */
#include "Localized.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace Localized {

namespace {

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> all;
        const QDir dir(QStringLiteral(":/strings"));
        // Files are read in name order and insert() overwrites, so a key in both a.json and b.json
        // takes its text from b.json. A file that does not parse to an object adds nothing.
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                all.insert(it.key(), it.value().toString());
        }
        return all;
    }();
    return texts;
}

} // namespace

QString string(const QString &key)
{
    return table().value(key, key);
}

bool contains(const QString &key)
{
    return table().contains(key);
}

} // namespace Localized
