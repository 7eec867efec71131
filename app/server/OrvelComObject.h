#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Root of every message exchanged with the store: each message turns itself
// into the JSON object it travels as. Also answers the facts about this
// computer and application that every request carries.
class OrvelComObject {
public:
    virtual ~OrvelComObject() = default;

    // The message's JSON object. Subclasses start from their parent's result
    // and add their own keys.
    virtual QVariantMap dictionary() const;

    // Facts about the running client, read afresh on every call.
    static QString serialNumber();   // the device identifier; "" when the machine has none
    static QString computerName();
    static QString appVersion();     // short version and build number, "%@%03d"
    static QString osVersion();
    static QString appBundleID();
    static QString machineModel();   // "Unknown model" when the system gives none

    // Where the machine facts come from. An empty function keeps the default:
    // no device identifier, the host name, the firmware's product name.
    struct FactSources {
        std::function<QString()> serialNumber;
        std::function<QString()> computerName;
        std::function<QString()> machineModel;
    };
    static void setFactSources(FactSources sources);

    // The object under `key` of a message; none unless it is an object.
    static std::optional<QVariantMap> nestedObject(const QVariantMap &message, const QString &key);

protected:
    // The JSON objects of a list of messages, in order.
    template <class Messages>
    static QVariantList dictionaries(const Messages &messages)
    {
        QVariantList objects;
        objects.reserve(messages.size());
        for (const auto &message : messages)
            objects.append(message->dictionary());
        return objects;
    }
    // Puts the list under `key` unless it is empty: the store leaves out
    // lists that have nothing to say.
    template <class Messages>
    static void insertNonEmpty(QVariantMap &object, const QString &key, const Messages &messages)
    {
        if (!messages.isEmpty())
            object.insert(key, dictionaries(messages));
    }
};
