/*
 * Keeps QVariant values as serialized data in rows found by collection and key. Each read or write
 * fetches the queue for the current path and runs its SQL there, while serializing and
 * deserializing happen outside the queue's work. The value type is not written to the row, so a
 * value must be read with the type it was stored with. defaultMutex guards the shared instance and
 * m_mutex the path and queue; where both are needed, defaultMutex is taken first.
 */
#include "TQKeyValue.h"

#include "TQDatabaseQueue.h"

namespace {

std::mutex defaultMutex;
std::shared_ptr<TQKeyValue> defaultStore;

// Tests for null rather than empty: a null text means the default collection, while an empty one
// is a collection of its own.
QString collectionOrDefault(const QString &collection)
{
    return collection.isNull() ? TQKeyValue::DefaultCollection : collection;
}

QVariant dataOrNone(const QByteArray &data)
{
    // Keeps a serializer's null result apart from data that is present but empty.
    return data.isNull() ? QVariant() : QVariant(data);
}

} // namespace

TQKeyValue::TQKeyValue(qint64 valueType) : m_valueType(valueType) {}

TQKeyValue::~TQKeyValue() = default;

std::shared_ptr<TQKeyValue> TQKeyValue::defaultKeyValueWithPath(const QString &path)
{
    const std::lock_guard<std::mutex> lock(defaultMutex);
    if (!defaultStore)
        defaultStore = std::make_shared<TQKeyValue>(KeyedArchive);
    // Everyone holding the shared store has the same object, so earlier holders move to the new
    // path too.
    defaultStore->setPath(path);
    return defaultStore;
}

void TQKeyValue::resetDefaultKeyValueForTesting()
{
    const std::lock_guard<std::mutex> lock(defaultMutex);
    // Existing holders keep the old store alive; only the next request for the default makes a new
    // one.
    defaultStore.reset();
}

QString TQKeyValue::path() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

void TQKeyValue::setPath(const QString &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
}

// The queue follows the path: a new path gets its own queue and connection,
// while work already handed to the old queue finishes there.
std::shared_ptr<TQDatabaseQueue> TQKeyValue::queue() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.isNull())
        return nullptr;
    // setPath leaves the queue alone, so a change of path is noticed here, on the next use.
    if (!m_queue || m_queue->path() != m_path)
        m_queue = std::make_shared<TQDatabaseQueue>(m_path);
    return m_queue;
}

TQSerializer TQKeyValue::objectSerializer() const
{
    // setValueType accepts any number, and those without a case fall back to the archive.
    switch (m_valueType) {
    case PropertyList:
        return TQSQLite::propertyListSerializer();
    case JSON:
        return TQSQLite::jsonSerializer();
    default:
        return TQSQLite::defaultSerializer();
    }
}

TQDeserializer TQKeyValue::objectDeserializer() const
{
    switch (m_valueType) {
    case PropertyList:
        return TQSQLite::propertyListDeserializer();
    case JSON:
        return TQSQLite::jsonDeserializer();
    default:
        return TQSQLite::defaultDeserializer();
    }
}

void TQKeyValue::setObject(const QVariant &object, const QString &key, const QString &inCollection,
                           const QVariant &metadata)
{
    const std::shared_ptr<TQDatabaseQueue> databaseQueue = queue();
    if (!databaseQueue || key.isNull())
        return;
    const QString collection = collectionOrDefault(inCollection);
    // Serialized before the transaction starts, so that a large value does not lengthen the time
    // the database is locked.
    const QVariant data = dataOrNone(objectSerializer()(collection, key, object));
    // Capturing by reference works because inTransaction returns only after the work has ended.
    // The first write of a key stops after the insert; a second one falls through to the update,
    // and a rollback is asked for only if that fails as well.
    databaseQueue->inTransaction([&](TQSQLite &db, bool *rollback) {
        // The insert fails when the pair exists; the row is then updated.
        if (db.executeUpdate(QStringLiteral("insert into 'TQSQLite.Database2' (collection, key, data, metadata) "
                                            "values (?, ?, ?, ?);"),
                             collection, key, data, metadata))
            return;
        *rollback = !db.executeUpdate(QStringLiteral("update 'TQSQLite.Database2' set  data = ? , metadata = ?  "
                                                     "where collection = ? and key = ?;"),
                                      data, metadata, collection, key);
    });
}

void TQKeyValue::setObject(const QVariant &object, const QString &key)
{
    setObject(object, key, QString(), QVariant());
}

QVariant TQKeyValue::objectForKey(const QString &key, const QString &inCollection)
{
    const std::shared_ptr<TQDatabaseQueue> databaseQueue = queue();
    if (!databaseQueue || key.isNull())
        return {};
    const QString collection = collectionOrDefault(inCollection);
    QByteArray data;
    // Kept apart from data, so that a row with empty data still reaches the deserializer while an
    // absent row gives an invalid value.
    bool found = false;
    databaseQueue->inDatabase([&](TQSQLite &db) {
        const auto rows = db.executeQuery(
            QStringLiteral("select data from 'TQSQLite.Database2' where key = ? and collection = ?;"), key,
            collection);
        if (!rows)
            return;
        found = rows->next();
        if (found)
            data = rows->dataForColumn(QStringLiteral("data"));
        // Closed inside the work, so the statement is reset while this thread still has the
        // connection to itself.
        rows->close();
    });
    return found ? objectDeserializer()(collection, key, data) : QVariant();
}

QVariant TQKeyValue::objectForKey(const QString &key)
{
    return objectForKey(key, QString());
}
