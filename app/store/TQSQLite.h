#pragma once

#include "PlatformError.h"
#include "TQOptions.h"
#include "TQResultSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;
class TQDateFormatter;
class TQStatement;

// Blocks that turn stored values into bytes and back; each takes the
// collection and the key first. Sanitizers are only held for callers.
using TQSerializer = std::function<QByteArray(const QString &collection, const QString &key, const QVariant &object)>;
using TQDeserializer = std::function<QVariant(const QString &collection, const QString &key, const QByteArray &data)>;
using TQSanitizer = std::function<QVariant(const QString &collection, const QString &key, const QVariant &object)>;
using TQErrorPtr = std::shared_ptr<PlatformError>;
// The body of an SQL function made with makeFunctionNamed().
using TQSQLFunction = std::function<void(sqlite3_context *context, int argc, sqlite3_value **argv)>;
// Called for every row of executeStatements(); a non-zero answer stops the run.
using TQResultBlock = std::function<int(const QVariantMap &row)>;

// One connection to one SQLite database file, set up for write-ahead logging
// and carrying the key-value table "TQSQLite.Database2". Values always travel
// as bound parameters. A connection is used by one thread at a time (it is
// opened without SQLite's own mutex); connections are only handed out as
// shared pointers, and result rows keep theirs alive while they are open.
class TQSQLite : public std::enable_shared_from_this<TQSQLite> {
public:
    ~TQSQLite();
    // Domain of the connection's errors; codes are SQLite's.
    static inline const QString ErrorDomain = QStringLiteral("TQSQLite");

    TQSQLite(const TQSQLite &) = delete;
    TQSQLite &operator=(const TQSQLite &) = delete;

    // Creation: each answers an open connection, or none when the file could
    // not be opened and set up (after setting a damaged file aside or
    // deleting it, as the options say). A null path is an in-memory database.
    static std::shared_ptr<TQSQLite> databaseWithPath(const QString &path);
    // As above; when none is answered, `failure` receives SQLite's message
    // for the open and set-up that failed.
    static std::shared_ptr<TQSQLite> databaseWithPath(const QString &path, QString *failure);
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path);
    static std::shared_ptr<TQSQLite> init();
    // The fuller forms retry no busy database until setMaxBusyRetryTimeInterval().
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path, const TQOptions &options);
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path, TQSerializer serializer,
                                                  TQDeserializer deserializer);
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path, TQSerializer serializer,
                                                  TQDeserializer deserializer, const TQOptions &options);
    static std::shared_ptr<TQSQLite> initWithPathSerializerDeserializerPreSanitizerPostSanitizerOptions(
        const QString &path, TQSerializer serializer, TQDeserializer deserializer, TQSanitizer preSanitizer,
        TQSanitizer postSanitizer, const TQOptions &options);
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path, TQSerializer objectSerializer,
                                                  TQDeserializer objectDeserializer,
                                                  TQSerializer metadataSerializer,
                                                  TQDeserializer metadataDeserializer);
    static std::shared_ptr<TQSQLite> initWithPath(const QString &path, TQSerializer objectSerializer,
                                                  TQDeserializer objectDeserializer,
                                                  TQSerializer metadataSerializer,
                                                  TQDeserializer metadataDeserializer, const TQOptions &options);
    static std::shared_ptr<TQSQLite> initWithPath(
        const QString &path, TQSerializer objectSerializer, TQDeserializer objectDeserializer,
        TQSerializer metadataSerializer, TQDeserializer metadataDeserializer, TQSanitizer objectPreSanitizer,
        TQSanitizer objectPostSanitizer, TQSanitizer metadataPreSanitizer, TQSanitizer metadataPostSanitizer,
        const TQOptions &options);

    const QString &databasePath() const { return m_databasePath; }
    QString databasePath_wal() const;
    QString databasePath_shm() const;
    const TQOptions &options() const { return m_options; }
    const TQSerializer &objectSerializer() const { return m_blocks.objectSerializer; }
    const TQDeserializer &objectDeserializer() const { return m_blocks.objectDeserializer; }
    const TQSerializer &metadataSerializer() const { return m_blocks.metadataSerializer; }
    const TQDeserializer &metadataDeserializer() const { return m_blocks.metadataDeserializer; }
    const TQSanitizer &objectPreSanitizer() const { return m_blocks.objectPreSanitizer; }
    const TQSanitizer &objectPostSanitizer() const { return m_blocks.objectPostSanitizer; }
    const TQSanitizer &metadataPreSanitizer() const { return m_blocks.metadataPreSanitizer; }
    const TQSanitizer &metadataPostSanitizer() const { return m_blocks.metadataPostSanitizer; }

    // Opening and closing. A created connection is already open.
    bool open();
    bool openWithFlags(int flags);
    bool openWithFlags(int flags, const QString &vfsName);
    // Always true: closes cached statements and open result rows first.
    bool close();
    bool databaseExists() const { return m_db != nullptr; }
    sqlite3 *sqliteHandle() const { return m_db; }
    bool goodConnection();
    bool interrupt();

    // Updates: true when the statement ran to completion. Exactly one value
    // per "?" parameter, in order; values past the parameters are ignored.
    template <typename... Args>
    bool executeUpdate(const QString &sql, Args &&...args)
    {
        const QVariantList values{argument(std::forward<Args>(args))...};
        return runUpdate(sql, &values, nullptr, nullptr);
    }
    bool executeUpdateWithArgumentsInArray(const QString &sql, const QVariantList &arguments);
    // Named parameters ":name", the key being the name.
    bool executeUpdateWithParameterDictionary(const QString &sql, const QVariantMap &arguments);
    bool executeUpdateValuesError(const QString &sql, const QVariantList &values, TQErrorPtr *error);
    // An update run many times with new values (a batch's inserts): the
    // statement is prepared once, and each run binds its values straight
    // from where the caller holds them. `bind` binds through the statement
    // with the connection's date format and answers how many it bound; a
    // run that bound another number than the statement's parameters fails.
    // The caller drops the statement before the connection closes.
    std::shared_ptr<TQStatement> prepareUpdate(const QString &sql);
    bool executePreparedUpdate(TQStatement &statement,
                               const std::function<int(const TQStatement &, const TQDateFormatter *)> &bind);
    template <typename... Args>
    bool executeUpdateWithErrorAndBindings(const QString &sql, TQErrorPtr *error, Args &&...args)
    {
        return executeUpdateValuesError(sql, QVariantList{argument(std::forward<Args>(args))...}, error);
    }
    template <typename... Args>
    bool executeUpdateWithFormat(const QString &format, Args &&...args)
    {
        return runFormattedUpdate(format, QVariantList{argument(std::forward<Args>(args))...});
    }

    // Queries: result rows, or none on failure. Rows are stepped with next().
    template <typename... Args>
    std::shared_ptr<TQResultSet> executeQuery(const QString &sql, Args &&...args)
    {
        const QVariantList values{argument(std::forward<Args>(args))...};
        return runQuery(sql, &values, nullptr);
    }
    std::shared_ptr<TQResultSet> executeQueryWithArgumentsInArray(const QString &sql, const QVariantList &arguments);
    std::shared_ptr<TQResultSet> executeQueryWithParameterDictionary(const QString &sql, const QVariantMap &arguments);
    std::shared_ptr<TQResultSet> executeQueryValuesError(const QString &sql, const QVariantList &values,
                                                         TQErrorPtr *error);
    template <typename... Args>
    std::shared_ptr<TQResultSet> executeQueryWithFormat(const QString &format, Args &&...args)
    {
        return runFormattedQuery(format, QVariantList{argument(std::forward<Args>(args))...});
    }

    // The first column of the first row; none (or 0) when there is no row.
    template <typename... Args>
    QString stringForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::stringForColumnIndex, QString());
    }
    template <typename... Args>
    int intForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::intForColumnIndex, 0);
    }
    template <typename... Args>
    qint64 longForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::longForColumnIndex, qint64(0));
    }
    template <typename... Args>
    bool boolForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::boolForColumnIndex, false);
    }
    template <typename... Args>
    double doubleForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::doubleForColumnIndex, 0.0);
    }
    template <typename... Args>
    QByteArray dataForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::dataForColumnIndex,
                          QByteArray());
    }
    template <typename... Args>
    QDateTime dateForQuery(const QString &sql, Args &&...args)
    {
        return firstValue(sql, {argument(std::forward<Args>(args))...}, &TQResultSet::dateForColumnIndex,
                          QDateTime());
    }

    // Several statements in one text; the block sees every result row as a
    // map from column name to text (an invalid value for NULL).
    bool executeStatements(const QString &sql);
    bool executeStatements(const QString &sql, const TQResultBlock &block);
    bool validateSQL(const QString &sql, TQErrorPtr *error);

    // Transactions and savepoints.
    bool beginTransaction();
    bool beginDeferredTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }
    bool startSavePointWithName(const QString &name, TQErrorPtr *error);
    bool releaseSavePointWithName(const QString &name, TQErrorPtr *error);
    bool rollbackToSavePointWithName(const QString &name, TQErrorPtr *error);
    // Runs the block inside a fresh savepoint, rolled back when the block
    // sets its flag; the last error, or none.
    TQErrorPtr inSavePoint(const std::function<void(bool *rollback)> &block);

    // Errors and state.
    QString lastErrorMessage() const;
    int lastErrorCode() const;
    int lastExtendedErrorCode() const;
    bool hadError() const;
    TQErrorPtr errorWithMessage(const QString &message) const;
    TQErrorPtr lastError() const;
    qint64 lastInsertRowId() const;
    int changes() const;
    bool shouldCacheStatements() const { return m_shouldCacheStatements; }
    void setShouldCacheStatements(bool value);
    double maxBusyRetryTimeInterval() const { return m_maxBusyRetryTimeInterval; }
    void setMaxBusyRetryTimeInterval(double seconds);
    // Called after every update (transactions and savepoints included) that
    // failed, with SQLite's extended result code and message, once the
    // connection is ready for the next statement.
    using TQFailureObserver = std::function<void(int extendedCode, const QString &message)>;
    void setUpdateFailureObserver(TQFailureObserver observer) { m_updateFailureObserver = std::move(observer); }
    bool hasOpenResultSets() const { return !m_openResultSets.empty(); }
    void closeOpenResultSets();
    // Encrypted databases are not supported: always false.
    bool setKey(const QString &key);
    bool rekey(const QString &key);
    bool setKeyWithData(const QByteArray &keyData);
    bool rekeyWithData(const QByteArray &keyData);

    // Dates bound and read as text through a formatter while one is set.
    void setDateFormat(std::shared_ptr<TQDateFormatter> formatter);
    bool hasDateFormatter() const { return m_dateFormat != nullptr; }
    QDateTime dateFromString(const QString &text) const;
    QString stringFromDate(const QDateTime &date) const;
    // A formatter with the pattern, in GMT, with English names.
    static std::shared_ptr<TQDateFormatter> storeableDateFormat(const QString &format);

    // Schema.
    bool tableExists(const QString &tableName);
    std::shared_ptr<TQResultSet> getSchema();
    std::shared_ptr<TQResultSet> getTableSchema(const QString &tableName);
    bool columnExists(const QString &columnName, const QString &tableName);
    // Row count of the application's book-club table; 0 when unreadable.
    qint64 getArticlesCount();

    // Database header values.
    quint32 applicationID();
    void setApplicationID(quint32 appID);
    QString applicationIDString();
    void setApplicationIDString(const QString &text);
    int userVersion();
    void setUserVersion(int version);

    // SQL functions written as blocks; the connection keeps the block.
    void makeFunctionNamed(const QString &name, int maximumArguments, TQSQLFunction block);
    static int valueType(sqlite3_value *value);
    static int valueInt(sqlite3_value *value);
    static qint64 valueLong(sqlite3_value *value);
    static double valueDouble(sqlite3_value *value);
    static QByteArray valueData(sqlite3_value *value);
    static QString valueString(sqlite3_value *value);
    static void resultNullInContext(sqlite3_context *context);
    static void resultInt(int value, sqlite3_context *context);
    static void resultLong(qint64 value, sqlite3_context *context);
    static void resultDouble(double value, sqlite3_context *context);
    static void resultData(const QByteArray &data, sqlite3_context *context);
    static void resultString(const QString &value, sqlite3_context *context);
    static void resultError(const QString &error, sqlite3_context *context);
    static void resultErrorCode(int errorCode, sqlite3_context *context);
    static void resultErrorNoMemoryInContext(sqlite3_context *context);
    static void resultErrorTooBigInContext(sqlite3_context *context);

    // Serializer blocks.
    static TQSerializer defaultSerializer();
    static TQDeserializer defaultDeserializer();
    static TQSerializer propertyListSerializer();
    static TQDeserializer propertyListDeserializer();
    static TQSerializer timestampSerializer();
    static TQDeserializer timestampDeserializer();
    static TQSerializer jsonSerializer();
    static TQDeserializer jsonDeserializer();
    static QByteArray object2Data(const QVariant &object);
    static QVariant data2Object(const QVariant &value);

    static QString sqliteLibVersion();
    static bool isSQLiteThreadSafe();
    static QString TQUserVersion();
    static quint32 TQVersion();

    // Called by result rows as they close.
    void resultSetDidClose(TQResultSet *resultSet);

    // Turns one argument of the variadic forms into a bound value: text kinds
    // become text, data stays data, numbers keep their stored type.
    template <typename T>
    static QVariant argument(T &&value)
    {
        using D = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<D, QVariant>)
            return value;
        else if constexpr (std::is_same_v<D, std::nullptr_t>)
            return QVariant::fromValue(nullptr);
        else if constexpr (std::is_same_v<D, QByteArray>)
            return QVariant(value);
        else if constexpr (!std::is_arithmetic_v<D> && std::is_constructible_v<QString, D>)
            return QVariant(QString(value));
        else
            return QVariant::fromValue(D(value));
    }

private:
    struct Blocks {
        TQSerializer objectSerializer;
        TQDeserializer objectDeserializer;
        TQSerializer metadataSerializer;
        TQDeserializer metadataDeserializer;
        TQSanitizer objectPreSanitizer;
        TQSanitizer objectPostSanitizer;
        TQSanitizer metadataPreSanitizer;
        TQSanitizer metadataPostSanitizer;
    };
    enum class Creation { Plain, Full };

    TQSQLite(const QString &path, const TQOptions &options);
    static std::shared_ptr<TQSQLite> create(const QString &path, Blocks blocks, const TQOptions &options,
                                            Creation creation, QString *failure = nullptr);
    bool openAndSetUp(bool isNew);
    bool setUpOpenedFile(bool isNew);
    bool recoverDamagedFile();
    // SQLite's primary result code of the last failed open and set-up.
    int m_openFailure = 0;
    QString m_openFailureMessage;
    void closeHandle();
    QByteArray sqlitePath() const;
    void installBusyHandler();
    static int busyHandler(void *connection, int count);
    static int multiProcessBusyHandler(void *connection, int count);
    int exec(const QString &sql);

    std::shared_ptr<TQStatement> statementForQuery(const QString &sql);
    int bindArguments(TQStatement &statement, const QVariantList *array, const QVariantMap *dictionary,
                      TQErrorPtr *error);
    void finishStatement(const std::shared_ptr<TQStatement> &statement);
    bool runUpdate(const QString &sql, const QVariantList *array, const QVariantMap *dictionary, TQErrorPtr *error);
    bool stepUpdate(TQStatement &statement, TQErrorPtr *error);
    std::shared_ptr<TQResultSet> runQuery(const QString &sql, const QVariantList *array,
                                          const QVariantMap *dictionary);
    bool runFormattedUpdate(const QString &format, const QVariantList &values);
    std::shared_ptr<TQResultSet> runFormattedQuery(const QString &format, const QVariantList &values);
    bool runSavePointStatement(const QString &pattern, const QString &name, TQErrorPtr *error);
    void clearCachedStatements();

    template <typename R>
    R firstValue(const QString &sql, const QVariantList &values, R (TQResultSet::*read)(int) const, R none)
    {
        const std::shared_ptr<TQResultSet> rows = executeQueryWithArgumentsInArray(sql, values);
        if (!rows)
            return none;
        const R value = rows->next() ? ((*rows).*read)(0) : none;
        rows->close();
        return value;
    }

    sqlite3 *m_db = nullptr;
    QString m_databasePath;
    TQOptions m_options;
    Blocks m_blocks;
    bool m_shouldCacheStatements = false;
    QHash<QString, std::vector<std::shared_ptr<TQStatement>>> m_cachedStatements;
    bool m_isExecutingStatement = false;
    bool m_inTransaction = false;
    double m_maxBusyRetryTimeInterval = 0.0;
    qint64 m_busyStartMSecs = 0;
    // Held without owning them: every result set takes itself out as it closes.
    std::vector<TQResultSet *> m_openResultSets;
    std::shared_ptr<TQDateFormatter> m_dateFormat;
    std::list<TQSQLFunction> m_functions;
    TQFailureObserver m_updateFailureObserver;
};
