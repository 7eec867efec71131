/*
 * Converts QVariant values to bytes and back in three independent formats, each with its own
 * writer and reader. Nothing here tags the bytes with their format, so they must go back through
 * the reader of the same pair. A reader checks the status of its parser and answers an invalid
 * value on failure, which a caller cannot tell from an archived invalid value.
 */
#include "TQArchive.h"

#include <QCborValue>
#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Pinned so that stored archives stay readable by later Qt versions.
constexpr QDataStream::Version ArchiveVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray TQArchive::archivedData(const QVariant &object)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(ArchiveVersion);
    stream << object;
    if (stream.status() != QDataStream::Ok)
        return {};
    return data;
}

QVariant TQArchive::unarchivedObject(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QDataStream stream(data);
    stream.setVersion(ArchiveVersion);
    QVariant object;
    stream >> object;
    // A stream can fail partway through a value, so the status decides whether object may be
    // returned.
    if (stream.status() != QDataStream::Ok)
        return {};
    return object;
}

QByteArray TQArchive::propertyListData(const QVariant &object)
{
    return QCborValue::fromVariant(object).toCbor();
}

QVariant TQArchive::propertyListObject(const QByteArray &data)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError)
        return {};
    return value.toVariant();
}

QByteArray TQArchive::jsonData(const QVariant &object)
{
    // String lists and hashes are accepted through QVariant's own conversions. A hash goes through
    // a sorted map, so its iteration order does not affect the text.
    const int type = object.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return QJsonDocument(QJsonArray::fromVariantList(object.toList())).toJson(QJsonDocument::Compact);
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash)
        return QJsonDocument(QJsonObject::fromVariantMap(object.toMap())).toJson(QJsonDocument::Compact);
    return {};
}

QVariant TQArchive::jsonObject(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return document.toVariant();
}
