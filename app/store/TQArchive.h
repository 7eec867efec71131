#pragma once

#include <QByteArray>
#include <QVariant>

// The byte forms that stored values take: an archive of any value Qt can
// stream (standing in for a keyed archive), a binary property list (CBOR),
// and JSON for arrays and dictionaries.
class TQArchive {
public:
    // A null array when the value cannot be archived.
    static QByteArray archivedData(const QVariant &object);
    // An invalid value for missing, empty or unreadable data.
    static QVariant unarchivedObject(const QByteArray &data);

    static QByteArray propertyListData(const QVariant &object);
    static QVariant propertyListObject(const QByteArray &data);

    // An array or dictionary as JSON; a null array for anything else.
    static QByteArray jsonData(const QVariant &object);
    // The array or dictionary the JSON text holds; an invalid value otherwise.
    static QVariant jsonObject(const QByteArray &data);
};
