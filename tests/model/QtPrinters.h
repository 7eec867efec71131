#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <ostream>

// Readable failure messages for the Qt values the model tests compare.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << (text.isNull() ? std::string("(absent)") : '"' + text.toStdString() + '"');
}

inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    if (value.isString()) {
        PrintTo(value.toString(), out);
        return;
    }
    const QJsonDocument document(QJsonArray{value});
    *out << document.toJson(QJsonDocument::Compact).toStdString();
}
