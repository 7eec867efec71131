#pragma once

#include "TQSQLite.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class TQDatabaseQueue;

// A small key-value store over the table "TQSQLite.Database2" that every
// connection's database carries. All work goes through one serial database
// queue per path, so the store may be used from several threads at once.
class TQKeyValue {
public:
    // How values become data: 0 archive, 1 binary property list, 2 JSON text.
    enum ValueType : qint64 { KeyedArchive = 0, PropertyList = 1, JSON = 2 };
    static inline const QString DefaultCollection = QStringLiteral("TQSQLite.Collection");

    explicit TQKeyValue(qint64 valueType = KeyedArchive);
    ~TQKeyValue();
    TQKeyValue(const TQKeyValue &) = delete;
    TQKeyValue &operator=(const TQKeyValue &) = delete;

    // The process's shared store, made on first use; every call points it at
    // the given path.
    static std::shared_ptr<TQKeyValue> defaultKeyValueWithPath(const QString &path);
    // Forgets the shared store so that a test starts from a fresh one.
    static void resetDefaultKeyValueForTesting();

    qint64 valueType() const { return m_valueType; }
    void setValueType(qint64 valueType) { m_valueType = valueType; }
    QString path() const;
    void setPath(const QString &path);
    TQSerializer objectSerializer() const;
    TQDeserializer objectDeserializer() const;

    // Nothing is written while the path or the key is absent (a null text).
    // An absent collection means DefaultCollection.
    void setObject(const QVariant &object, const QString &key, const QString &collection, const QVariant &metadata);
    void setObject(const QVariant &object, const QString &key);
    // An invalid value when the key is absent or nothing is stored under it.
    QVariant objectForKey(const QString &key, const QString &collection);
    QVariant objectForKey(const QString &key);

private:
    std::shared_ptr<TQDatabaseQueue> queue() const;

    std::atomic<qint64> m_valueType;
    mutable std::mutex m_mutex;
    QString m_path;
    mutable std::shared_ptr<TQDatabaseQueue> m_queue;
};
