/*
 * Opens a SQLite connection, runs statements on it and closes it. The creation calls end in
 * create(), which opens the file, prepares it for use and, if SQLite calls it damaged, may replace
 * it and open again. Updates and queries share one path: a statement is taken from the cache or
 * prepared, its values are bound and counted, and then it is stepped at once (update) or handed to
 * a TQResultSet that steps it later (query). One flag on the connection refuses a second statement
 * while another is being run or set up. Closing goes in order: open rows, cached statements, then
 * the SQLite handle.
 */
#include "TQSQLite.h"

#include "TQArchive.h"
#include "TQDatabaseFiles.h"
#include "TQDateFormatter.h"
#include "TQFormatQuery.h"
#include "TQStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace {

// Read-write, create, no mutex, private cache.
constexpr int CreationOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX
    | SQLITE_OPEN_PRIVATECACHE;
// The flags add up as 0x2 (read-write) + 0x4 (create) + 0x8000 (no mutex) + 0x40000 (private
// cache) = 0x48006. Without SQLite's mutex, callers must not use the connection from two threads
// at once.
static_assert(CreationOpenFlags == 0x48006);

// The platform's general error domain, used by validateSQL().
const QString GeneralErrorDomain = QStringLiteral("NSCocoaErrorDomain");

// IF NOT EXISTS lets this run at each set-up, on a fresh file as on an old one.
const QString CreateKeyValueTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS \"TQSQLite.Database2\" (\"rowid\" INTEGER PRIMARY KEY, "
    "\"collection\" CHAR NOT NULL, \"key\" CHAR NOT NULL, \"data\" BLOB, \"metadata\" BLOB);");
// The unique index allows one row per pair of collection and key, and serves lookups by that pair.
const QString CreateKeyValueIndex = QStringLiteral(
    "CREATE UNIQUE INDEX IF NOT EXISTS \"true_primary_key\" ON \"TQSQLite.Database2\" (\"collection\", \"key\");");

// Seconds between 1970-01-01 and the platform's reference date 2001-01-01 (UTC).
constexpr double ReferenceDateOffset = 978307200.0;

// Milliseconds of a clock that never goes back, so a change of the system time can't lengthen or
// cut short a busy wait. Only differences between two readings mean anything.
qint64 steadyMSecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Expands a leading "~" and removes "." and ".." parts: "~/a/../b" becomes "b" in the home
// directory. "~name" is left as it is.
QString standardizedPath(const QString &path)
{
    // An empty path is returned untouched so that a null one stays null; sqlitePath() relies on
    // that to choose the in-memory database.
    if (path.isEmpty())
        return path;
    QString expanded = path;
    if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    return QDir::cleanPath(expanded);
}

// Called by sqlite3_exec() for each row. NULL becomes an invalid QVariant, and of two columns with
// the same name the later one wins. What the block returns goes back to SQLite, where anything but
// 0 stops the run.
int rowCallback(void *context, int columns, char **values, char **names)
{
    const auto *block = static_cast<const TQResultBlock *>(context);
    QVariantMap row;
    for (int i = 0; i < columns; ++i)
        row.insert(QString::fromUtf8(names[i]), values[i] ? QVariant(QString::fromUtf8(values[i])) : QVariant());
    return (*block)(row);
}

// The bridge from SQLite's C callback to the stored function. The user data is the address given
// to SQLite in makeFunctionNamed(), so that function object must outlive its registration.
void callFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *function = static_cast<const TQSQLFunction *>(sqlite3_user_data(context));
    (*function)(context, argc, argv);
}

} // namespace

// ---- Creation ----------------------------------------------------------

TQSQLite::TQSQLite(const QString &path, const TQOptions &options)
    : m_databasePath(standardizedPath(path)), m_options(options)
{
}

// The result is ignored because close() copes with a handle that is already closed.
TQSQLite::~TQSQLite()
{
    close();
}

// Returns null on failure, with the reason in *failure when the caller asked for it. The
// connection is made with shared_ptr from the start because runQuery() calls shared_from_this().
std::shared_ptr<TQSQLite> TQSQLite::create(const QString &path, Blocks blocks, const TQOptions &options,
                                           Creation creation, QString *failure)
{
    if (!isSQLiteThreadSafe()) {
        if (failure)
            *failure = QStringLiteral("SQLite was built without thread safety");
        return {};
    }
    std::shared_ptr<TQSQLite> db(new TQSQLite(path, options));
    // Must be read before opening, since opening creates a missing file. An empty path names no
    // file and so counts as new each time.
    const bool isNew = db->m_databasePath.isEmpty() || !QFileInfo::exists(db->m_databasePath);
    // Recovery is tried only after the normal opening failed, and its own answer is final: it
    // opens once more and doesn't come back here.
    if (!db->openAndSetUp(isNew) && !db->recoverDamagedFile()) {
        if (failure)
            *failure = db->m_openFailureMessage;
        return {};
    }
    if (creation == Creation::Plain)
        db->m_maxBusyRetryTimeInterval = 2.0;
    // Unset serializers and deserializers get the archive-based defaults, so they are usable in
    // any connection returned from here. Sanitizers get no default and may stay empty.
    if (!blocks.objectSerializer)
        blocks.objectSerializer = defaultSerializer();
    if (!blocks.metadataSerializer)
        blocks.metadataSerializer = defaultSerializer();
    if (!blocks.objectDeserializer)
        blocks.objectDeserializer = defaultDeserializer();
    if (!blocks.metadataDeserializer)
        blocks.metadataDeserializer = defaultDeserializer();
    db->m_blocks = std::move(blocks);
    return db;
}

std::shared_ptr<TQSQLite> TQSQLite::databaseWithPath(const QString &path)
{
    return initWithPath(path);
}

std::shared_ptr<TQSQLite> TQSQLite::databaseWithPath(const QString &path, QString *failure)
{
    return create(path, Blocks{}, TQOptions{}, Creation::Plain, failure);
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path)
{
    return create(path, Blocks{}, TQOptions{}, Creation::Plain);
}

// A null path gives a private in-memory database, which is gone once the connection closes.
std::shared_ptr<TQSQLite> TQSQLite::init()
{
    return initWithPath(QString());
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path, const TQOptions &options)
{
    return initWithPath(path, nullptr, nullptr, nullptr, nullptr, options);
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path, TQSerializer serializer,
                                                 TQDeserializer deserializer)
{
    return initWithPath(path, std::move(serializer), std::move(deserializer), TQOptions{});
}

// The same pair serves objects and metadata. The functions are copied rather than moved because
// each is passed on twice.
std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path, TQSerializer serializer,
                                                 TQDeserializer deserializer, const TQOptions &options)
{
    return initWithPath(path, serializer, deserializer, serializer, deserializer, options);
}

// As above, one pair serves both kinds of value, and so does one set of sanitizers.
std::shared_ptr<TQSQLite> TQSQLite::initWithPathSerializerDeserializerPreSanitizerPostSanitizerOptions(
    const QString &path, TQSerializer serializer, TQDeserializer deserializer, TQSanitizer preSanitizer,
    TQSanitizer postSanitizer, const TQOptions &options)
{
    return initWithPath(path, serializer, deserializer, serializer, deserializer, preSanitizer, postSanitizer,
                        preSanitizer, postSanitizer, options);
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path, TQSerializer objectSerializer,
                                                 TQDeserializer objectDeserializer, TQSerializer metadataSerializer,
                                                 TQDeserializer metadataDeserializer)
{
    return initWithPath(path, std::move(objectSerializer), std::move(objectDeserializer),
                        std::move(metadataSerializer), std::move(metadataDeserializer), TQOptions{});
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(const QString &path, TQSerializer objectSerializer,
                                                 TQDeserializer objectDeserializer, TQSerializer metadataSerializer,
                                                 TQDeserializer metadataDeserializer, const TQOptions &options)
{
    return initWithPath(path, std::move(objectSerializer), std::move(objectDeserializer),
                        std::move(metadataSerializer), std::move(metadataDeserializer), nullptr, nullptr, nullptr,
                        nullptr, options);
}

std::shared_ptr<TQSQLite> TQSQLite::initWithPath(
    const QString &path, TQSerializer objectSerializer, TQDeserializer objectDeserializer,
    TQSerializer metadataSerializer, TQDeserializer metadataDeserializer, TQSanitizer objectPreSanitizer,
    TQSanitizer objectPostSanitizer, TQSanitizer metadataPreSanitizer, TQSanitizer metadataPostSanitizer,
    const TQOptions &options)
{
    // Initialized by position, so this order must match the order of the fields in Blocks. Many of
    // the fields share a type, and a swap would still compile.
    Blocks blocks{std::move(objectSerializer),   std::move(objectDeserializer),  std::move(metadataSerializer),
                  std::move(metadataDeserializer), std::move(objectPreSanitizer), std::move(objectPostSanitizer),
                  std::move(metadataPreSanitizer), std::move(metadataPostSanitizer)};
    return create(path, std::move(blocks), options, Creation::Full);
}

// Opens the handle and sets up the file. On failure it keeps the code and the message for create()
// and recoverDamagedFile(), and leaves no handle behind.
bool TQSQLite::openAndSetUp(bool isNew)
{
    if (sqlite3_open_v2(sqlitePath().constData(), &m_db, CreationOpenFlags, nullptr) == SQLITE_OK
        && setUpOpenedFile(isNew)) {
        m_openFailure = SQLITE_OK;
        return true;
    }
    // The error must be read before closeHandle(), as it lives in the handle. SQLite gives a
    // handle even for most failed openings; none at all means it ran out of memory. The mask
    // reduces an extended code to its primary one: 779 (a damaged index) & 0xff = 11,
    // SQLITE_CORRUPT, which is what recoverDamagedFile() compares with.
    m_openFailure = m_db ? (sqlite3_extended_errcode(m_db) & 0xff) : SQLITE_NOMEM;
    m_openFailureMessage = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM));
    closeHandle();
    return false;
}

// The order of the steps matters. A step whose failure counts returns at once, so that the
// connection's error still belongs to it when openAndSetUp() reads it.
bool TQSQLite::setUpOpenedFile(bool isNew)
{
    // Installed first, so that the statements below already wait for a lock held by another
    // process.
    if (m_options.enableMultiProcessSupport)
        sqlite3_busy_handler(m_db, &TQSQLite::multiProcessBusyHandler, this);
    // Must come before the switch to WAL: a database in WAL mode can't change its page size.
    if (isNew && m_options.pragmaPageSize > 0)
        exec(QStringLiteral("PRAGMA page_size = %1;").arg(m_options.pragmaPageSize));
    // SQLite opens files lazily, so this is the first statement here that needs the file's
    // content; a damaged file or one that is no database shows itself now. An in-memory database
    // stays in its own journal mode without an error and passes.
    if (exec(QStringLiteral("PRAGMA journal_mode = WAL;")) != SQLITE_OK)
        return false;
    // A change of auto_vacuum to FULL takes hold in an existing database only through VACUUM. It
    // runs for new files alone, where there is next to nothing to rewrite.
    if (isNew)
        exec(QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM;"));
    // In WAL mode NORMAL syncs at checkpoints rather than at each commit: a power cut may lose the
    // latest commits but doesn't damage the database.
    exec(QStringLiteral("PRAGMA synchronous = NORMAL;"));
    exec(QStringLiteral("PRAGMA journal_size_limit = %1;").arg(m_options.pragmaJournalSizeLimit));
    if (m_options.pragmaMMapSize > 0)
        exec(QStringLiteral("PRAGMA mmap_size = %1;").arg(m_options.pragmaMMapSize));
    // The log is folded into the database when the connection closes.
    sqlite3_wal_autocheckpoint(m_db, 0);
    return exec(CreateKeyValueTable) == SQLITE_OK && exec(CreateKeyValueIndex) == SQLITE_OK;
}

// The damaged file goes together with its log and index: a log left behind
// would be replayed into the fresh database made at the same path. Only a
// file SQLite calls damaged is replaced: one that is merely locked by
// another process, or unreadable for its permissions, is the reader's
// library and stays where it is.
bool TQSQLite::recoverDamagedFile()
{
    // No file means nothing to replace, and action 0 asks for a damaged file to be kept in place.
    // Action 1 sets the file aside; any other value deletes it.
    if (m_databasePath.isEmpty() || m_options.corruptAction == 0)
        return false;
    if (m_openFailure != SQLITE_CORRUPT && m_openFailure != SQLITE_NOTADB)
        return false;
    const bool cleared = m_options.corruptAction == 1 ? !TQDatabaseFiles::setAside(m_databasePath).isNull()
                                                      : TQDatabaseFiles::remove(m_databasePath);
    // Opened as new, so the page size and vacuum settings are applied to the fresh file. If
    // clearing failed, nothing is opened.
    return cleared && openAndSetUp(true);
}

// For a handle whose opening or set-up failed. No prepared statements exist at that point, so a
// plain sqlite3_close() is enough; close() handles a connection that has been in use.
void TQSQLite::closeHandle()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

// Tests for null, not for empty: a null path means the in-memory database, while an empty one is
// passed on, which SQLite takes as a temporary database on disk.
QByteArray TQSQLite::sqlitePath() const
{
    if (m_databasePath.isNull())
        return QByteArrayLiteral(":memory:");
    return QFile::encodeName(m_databasePath);
}

// Runs all statements in the text and gives SQLite's code. The message isn't collected here; it
// can be read from the connection until the next call on it.
int TQSQLite::exec(const QString &sql)
{
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

QString TQSQLite::databasePath_wal() const
{
    return m_databasePath + QStringLiteral("-wal");
}

QString TQSQLite::databasePath_shm() const
{
    return m_databasePath + QStringLiteral("-shm");
}

// ---- Opening and closing -----------------------------------------------

bool TQSQLite::open()
{
    // An open connection is left as it is and counts as success.
    if (m_db)
        return true;
    if (sqlite3_open(sqlitePath().constData(), &m_db) != SQLITE_OK) {
        closeHandle();
        return false;
    }
    installBusyHandler();
    return true;
}

bool TQSQLite::openWithFlags(int flags)
{
    return openWithFlags(flags, QString());
}

bool TQSQLite::openWithFlags(int flags, const QString &vfsName)
{
    if (m_db)
        return true;
    // Kept in a local so that the pointer passed below stays valid during the call. An empty name
    // selects SQLite's default file layer.
    const QByteArray vfs = vfsName.toUtf8();
    if (sqlite3_open_v2(sqlitePath().constData(), &m_db, flags, vfsName.isEmpty() ? nullptr : vfs.constData())
        != SQLITE_OK) {
        closeHandle();
        return false;
    }
    installBusyHandler();
    return true;
}

bool TQSQLite::close()
{
    // Rows come first because they still use statements, then the cache. sqlite3_close() refuses
    // with SQLITE_BUSY as long as one statement isn't finalized.
    closeOpenResultSets();
    clearCachedStatements();
    if (!m_db)
        return true;
    bool finalizedLeftovers = false;
    for (;;) {
        // At most two attempts. If the first is refused, the statements still registered with the
        // connection are finalized and the close is tried again; the second answer ends the loop
        // whatever it is.
        const int rc = sqlite3_close(m_db);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || finalizedLeftovers)
            break;
        finalizedLeftovers = true;
        bool anyLeft = false;
        // Asking with a null statement gives the first one each time, which is right here because
        // the one before has just been finalized.
        while (sqlite3_stmt *statement = sqlite3_next_stmt(m_db, nullptr)) {
            sqlite3_finalize(statement);
            anyLeft = true;
        }
        if (!anyLeft)
            break;
    }
    m_db = nullptr;
    return true;
}

// Closes the statements themselves, in contrast to setShouldCacheStatements(), which only lets go
// of them.
void TQSQLite::clearCachedStatements()
{
    for (const auto &statements : std::as_const(m_cachedStatements)) {
        for (const auto &statement : statements)
            statement->close();
    }
    m_cachedStatements.clear();
}

void TQSQLite::closeOpenResultSets()
{
    // Works on a copy: resultSetDidClose() erases from the member, which would invalidate a loop
    // running over it.
    const std::vector<TQResultSet *> open = m_openResultSets;
    for (TQResultSet *resultSet : open)
        resultSet->close();
}

// Removes the raw pointer, which must not stay behind once the rows are gone. A pointer that isn't
// in the list is ignored.
void TQSQLite::resultSetDidClose(TQResultSet *resultSet)
{
    std::erase(m_openResultSets, resultSet);
}

// Asks for the table names and closes the rows without stepping them: it is enough that the query
// could be set up.
bool TQSQLite::goodConnection()
{
    if (!m_db)
        return false;
    const auto rows = executeQuery(QStringLiteral("select name from sqlite_master where type='table'"));
    if (!rows)
        return false;
    rows->close();
    return true;
}

// The running statement ends with SQLITE_INTERRUPT, for which stepUpdate() reports no error
// object. SQLite allows this call from another thread, provided the connection isn't closed
// meanwhile.
bool TQSQLite::interrupt()
{
    if (!m_db)
        return false;
    sqlite3_interrupt(m_db);
    return true;
}

// ---- Busy handling -----------------------------------------------------

void TQSQLite::installBusyHandler()
{
    if (!m_db)
        return;
    // SQLite keeps one busy handler per connection, so this replaces whichever was set before, the
    // multi-process one included. A limit of 0 or less removes it, and a locked database then
    // fails at once.
    if (m_maxBusyRetryTimeInterval > 0)
        sqlite3_busy_handler(m_db, &TQSQLite::busyHandler, this);
    else
        sqlite3_busy_handler(m_db, nullptr, nullptr);
}

void TQSQLite::setMaxBusyRetryTimeInterval(double seconds)
{
    m_maxBusyRetryTimeInterval = seconds;
    installBusyHandler();
}

// SQLite calls this while a lock is held elsewhere; 1 means try again, 0 means give up with
// SQLITE_BUSY. The first call of a wait (count 0) notes the time and retries without sleeping.
int TQSQLite::busyHandler(void *connection, int count)
{
    auto *db = static_cast<TQSQLite *>(connection);
    if (count == 0) {
        db->m_busyStartMSecs = steadyMSecs();
        return 1;
    }
    // The limit is checked before the sleep, so a wait may overrun it by one sleep. With a limit
    // of 2.0, a call at 1950 ms still sleeps, and the next one at about 2030 ms gives up.
    if (double(steadyMSecs() - db->m_busyStartMSecs) / 1000.0 >= db->m_maxBusyRetryTimeInterval)
        return 0;
    // 50 to 99 ms, as the upper bound is excluded. The random length keeps two waiting connections
    // from retrying in step.
    QThread::msleep(QRandomGenerator::global()->bounded(50, 100));
    return 1;
}

// Has no limit: it waits 50 ms and asks for another try for as long as SQLite keeps calling it.
int TQSQLite::multiProcessBusyHandler(void *, int)
{
    QThread::msleep(50);
    return 1;
}

// ---- Statements --------------------------------------------------------

std::shared_ptr<TQStatement> TQSQLite::statementForQuery(const QString &sql)
{
    // A statement is reused only if its text is exactly the same and no one is using it. Two open
    // result sets of one query therefore get a statement each.
    if (m_shouldCacheStatements) {
        for (const auto &statement : m_cachedStatements.value(sql)) {
            if (!statement->inUse()) {
                statement->reset();
                return statement;
            }
        }
    }
    sqlite3_stmt *statement = nullptr;
    // Only the first statement of the text is prepared. Text with nothing to run, such as a
    // comment, gives SQLITE_OK but no statement, hence the second test. Finalizing null does
    // nothing.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_shared<TQStatement>(statement, sql);
}

// Puts the statement into the cache unless it is there already, as a reused one is. Several
// statements may be kept for the same text.
void TQSQLite::finishStatement(const std::shared_ptr<TQStatement> &statement)
{
    if (!m_shouldCacheStatements)
        return;
    auto &cached = m_cachedStatements[statement->query()];
    if (std::find(cached.begin(), cached.end(), statement) == cached.end())
        cached.push_back(statement);
    statement->countUse();
}

// Returns how many values were bound; the callers run the statement only if that equals its number
// of parameters.
int TQSQLite::bindArguments(TQStatement &statement, const QVariantList *array, const QVariantMap *dictionary,
                            TQErrorPtr *error)
{
    int bound = 0;
    if (dictionary) {
        for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) {
            // Keys are given without the colon: the key "id" fills the parameter ":id". A key the
            // statement doesn't have is skipped and not counted, so a surplus key doesn't spoil
            // the count.
            const QByteArray name = QStringLiteral(":%1").arg(it.key()).toUtf8();
            const int index = sqlite3_bind_parameter_index(statement.statement(), name.constData());
            if (index <= 0) {
                if (error)
                    *error = errorWithMessage(QStringLiteral("Could not find index for %1").arg(it.key()));
                continue;
            }
            statement.bind(index, it.value(), m_dateFormat.get());
            ++bound;
        }
        return bound;
    }
    const int count = statement.parameterCount();
    // SQLite numbers parameters from 1, the list from 0. Surplus values are ignored: with two
    // parameters, three values bind 2 and match, while one value binds 1 and the statement is
    // refused.
    for (; array && bound < count && bound < array->size(); ++bound)
        statement.bind(bound + 1, array->at(bound), m_dateFormat.get());
    return bound;
}

bool TQSQLite::runUpdate(const QString &sql, const QVariantList *array, const QVariantMap *dictionary,
                         TQErrorPtr *error)
{
    // The flag stops a nested call, for example from an SQL function that runs during the step.
    // Such a call gets false and no error object.
    if (!m_db || m_isExecutingStatement)
        return false;
    m_isExecutingStatement = true;
    bool done = false;
    // SQLite's account of a failed step or preparation, taken before the
    // statement is reset.
    int failureCode = SQLITE_OK;
    QString failureMessage;
    const auto noteFailure = [&] {
        failureCode = sqlite3_extended_errcode(m_db);
        failureMessage = lastErrorMessage();
    };
    if (const std::shared_ptr<TQStatement> statement = statementForQuery(sql)) {
        const int bound = bindArguments(*statement, array, dictionary, error);
        // A wrong count never reaches SQLite: it is reported in *error but not to the failure
        // observer, since failureCode stays SQLITE_OK.
        if (bound == statement->parameterCount()) {
            done = stepUpdate(*statement, error);
            if (!done)
                noteFailure();
            finishStatement(statement);
        } else if (error) {
            *error = errorWithMessage(
                QStringLiteral("Error: the bind count (%1) is not correct for the # of variables in the query (%2) "
                               "(%3) (executeUpdate)")
                    .arg(bound)
                    .arg(statement->parameterCount())
                    .arg(sql));
        }
        // Needed on success and failure alike: it ends the step, so the statement holds no lock
        // and can be used again.
        statement->reset();
    } else {
        noteFailure();
        if (error)
            *error = lastError();
    }
    // Cleared before the observer is called, so that the observer may itself use the connection.
    m_isExecutingStatement = false;
    if (failureCode != SQLITE_OK && m_updateFailureObserver)
        m_updateFailureObserver(failureCode, failureMessage);
    return done;
}

// Only SQLITE_DONE is success. A row means that a query was run as an update; it gets its own
// message, because SQLite sees no error in it. An interruption fails without an error object.
bool TQSQLite::stepUpdate(TQStatement &statement, TQErrorPtr *error)
{
    const int rc = sqlite3_step(statement.statement());
    if (rc == SQLITE_DONE)
        return true;
    if (!error || rc == SQLITE_INTERRUPT)
        return false;
    if (rc == SQLITE_ROW)
        *error = errorWithMessage(
            QStringLiteral("A executeUpdate is being called with a query string '%1'").arg(statement.query()));
    else
        *error = lastError();
    return false;
}

// Prepares and binds but doesn't step; errors in reading the data show up later in next(). Null
// means a closed or busy connection, SQL that can't be prepared, or a wrong number of values.
std::shared_ptr<TQResultSet> TQSQLite::runQuery(const QString &sql, const QVariantList *array,
                                                const QVariantMap *dictionary)
{
    if (!m_db || m_isExecutingStatement)
        return {};
    m_isExecutingStatement = true;
    std::shared_ptr<TQResultSet> rows;
    if (const std::shared_ptr<TQStatement> statement = statementForQuery(sql)) {
        if (bindArguments(*statement, array, dictionary, nullptr) == statement->parameterCount()) {
            finishStatement(statement);
            // The rows hold the connection by shared pointer and so keep it alive. The connection
            // keeps only a raw pointer to them, as two shared ones would keep each other alive for
            // ever.
            rows = std::make_shared<TQResultSet>(shared_from_this(), statement);
            m_openResultSets.push_back(rows.get());
        } else {
            statement->reset();
        }
    }
    // The flag covers the set-up alone, so other statements can run while these rows are still
    // being read.
    m_isExecutingStatement = false;
    return rows;
}

bool TQSQLite::executeUpdateWithArgumentsInArray(const QString &sql, const QVariantList &arguments)
{
    return runUpdate(sql, &arguments, nullptr, nullptr);
}

// For a statement the caller keeps and runs many times with executePreparedUpdate(). It doesn't
// enter the cache, and the persistent flag tells SQLite to expect a long life.
std::shared_ptr<TQStatement> TQSQLite::prepareUpdate(const QString &sql)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        if (m_updateFailureObserver)
            m_updateFailureObserver(sqlite3_extended_errcode(m_db), lastErrorMessage());
        return nullptr;
    }
    return std::make_shared<TQStatement>(statement, sql);
}

// The bind function binds the values itself and returns how many it bound. A wrong number gives
// false without stepping and without a call to the observer.
bool TQSQLite::executePreparedUpdate(TQStatement &statement,
                                     const std::function<int(const TQStatement &, const TQDateFormatter *)> &bind)
{
    if (!m_db || m_isExecutingStatement || !statement.statement())
        return false;
    m_isExecutingStatement = true;
    int failureCode = SQLITE_OK;
    QString failureMessage;
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    statement.reset();
    bool done = false;
    if (bind(statement, m_dateFormat.get()) == statement.parameterCount()) {
        done = stepUpdate(statement, nullptr);
        if (!done) {
            // Copied before the reset and before anything else runs on the connection, which could
            // replace the error.
            failureCode = sqlite3_extended_errcode(m_db);
            failureMessage = lastErrorMessage();
        }
    }
    statement.reset();
    m_isExecutingStatement = false;
    if (failureCode != SQLITE_OK && m_updateFailureObserver)
        m_updateFailureObserver(failureCode, failureMessage);
    return done;
}

bool TQSQLite::executeUpdateWithParameterDictionary(const QString &sql, const QVariantMap &arguments)
{
    return runUpdate(sql, nullptr, &arguments, nullptr);
}

bool TQSQLite::executeUpdateValuesError(const QString &sql, const QVariantList &values, TQErrorPtr *error)
{
    return runUpdate(sql, &values, nullptr, error);
}

// TQFormatQuery turns the format and values into SQL with arguments, which are then bound as in
// any other update.
bool TQSQLite::runFormattedUpdate(const QString &format, const QVariantList &values)
{
    const TQFormatQuery query(format, values);
    return executeUpdateWithArgumentsInArray(query.sql(), query.arguments());
}

std::shared_ptr<TQResultSet> TQSQLite::executeQueryWithArgumentsInArray(const QString &sql,
                                                                       const QVariantList &arguments)
{
    return runQuery(sql, &arguments, nullptr);
}

std::shared_ptr<TQResultSet> TQSQLite::executeQueryWithParameterDictionary(const QString &sql,
                                                                          const QVariantMap &arguments)
{
    return runQuery(sql, nullptr, &arguments);
}

std::shared_ptr<TQResultSet> TQSQLite::executeQueryValuesError(const QString &sql, const QVariantList &values,
                                                              TQErrorPtr *error)
{
    std::shared_ptr<TQResultSet> rows = runQuery(sql, &values, nullptr);
    if (!rows && error)
        *error = lastError();
    return rows;
}

std::shared_ptr<TQResultSet> TQSQLite::runFormattedQuery(const QString &format, const QVariantList &values)
{
    const TQFormatQuery query(format, values);
    return executeQueryWithArgumentsInArray(query.sql(), query.arguments());
}

// Runs the statements one after another and stops at the first failure. Outside a transaction,
// those before it stay in effect.
bool TQSQLite::executeStatements(const QString &sql)
{
    return m_db && exec(sql) == SQLITE_OK;
}

bool TQSQLite::executeStatements(const QString &sql, const TQResultBlock &block)
{
    if (!m_db)
        return false;
    if (!block)
        return executeStatements(sql);
    // The cast is only for SQLite's void pointer; rowCallback() takes the block back as const. A
    // block that stops the run makes sqlite3_exec() return SQLITE_ABORT, so the answer is then
    // false.
    return sqlite3_exec(m_db, sql.toUtf8().constData(), &rowCallback, const_cast<TQResultBlock *>(&block), nullptr)
        == SQLITE_OK;
}

// Compiles the SQL without running it, so names of tables and columns are checked too. Only the
// first statement of the text is looked at.
bool TQSQLite::validateSQL(const QString &sql, TQErrorPtr *error)
{
    sqlite3_stmt *statement = nullptr;
    const bool valid = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK;
    if (!valid && error) {
        *error = PlatformError::make(GeneralErrorDomain, lastErrorCode(),
                                     {{PlatformError::LocalizedDescriptionKey, lastErrorMessage()}});
    }
    sqlite3_finalize(statement);
    return valid;
}

void TQSQLite::setShouldCacheStatements(bool value)
{
    // Turning the cache off drops its references; a statement that open rows are using stays alive
    // through their own.
    m_shouldCacheStatements = value;
    if (!value)
        m_cachedStatements.clear();
}

// ---- Transactions and savepoints --------------------------------------

bool TQSQLite::beginTransaction()
{
    // Takes the write lock at once, so a busy database shows up here and not in the middle of the
    // work. The flag follows only a statement that succeeded.
    const bool begun = executeUpdate(QStringLiteral("begin exclusive transaction"));
    if (begun)
        m_inTransaction = true;
    return begun;
}

bool TQSQLite::beginDeferredTransaction()
{
    // Takes no lock until the first read or write, so a later statement may be the one that finds
    // the database busy.
    const bool begun = executeUpdate(QStringLiteral("begin deferred transaction"));
    if (begun)
        m_inTransaction = true;
    return begun;
}

bool TQSQLite::commit()
{
    // A commit may fail, for instance on a busy database, and leave the transaction open; the flag
    // then stays set so that the caller can retry or roll back.
    const bool done = executeUpdate(QStringLiteral("commit transaction"));
    if (done)
        m_inTransaction = false;
    return done;
}

bool TQSQLite::rollback()
{
    const bool done = executeUpdate(QStringLiteral("rollback transaction"));
    if (done)
        m_inTransaction = false;
    return done;
}

// The name is put into the text because SQLite can't bind one here. Quotes are doubled to keep it
// one literal: a'b becomes 'a''b'.
bool TQSQLite::runSavePointStatement(const QString &pattern, const QString &name, TQErrorPtr *error)
{
    QString quoted = name;
    quoted.replace(u'\'', QStringLiteral("''"));
    return executeUpdateValuesError(pattern.arg(quoted), {}, error);
}

bool TQSQLite::startSavePointWithName(const QString &name, TQErrorPtr *error)
{
    return runSavePointStatement(QStringLiteral("savepoint '%1';"), name, error);
}

bool TQSQLite::releaseSavePointWithName(const QString &name, TQErrorPtr *error)
{
    return runSavePointStatement(QStringLiteral("release savepoint '%1';"), name, error);
}

// Undoes the work since the savepoint but leaves the savepoint itself in place; it still has to be
// released.
bool TQSQLite::rollbackToSavePointWithName(const QString &name, TQErrorPtr *error)
{
    return runSavePointStatement(QStringLiteral("rollback transaction to savepoint '%1';"), name, error);
}

// Runs the block inside a savepoint and returns null if all went well. If the savepoint can't be
// started, the block isn't called.
TQErrorPtr TQSQLite::inSavePoint(const std::function<void(bool *rollback)> &block)
{
    // Shared by all connections and atomic, so names don't repeat and calls can be nested:
    // dbSavePoint0, dbSavePoint1 and so on.
    static std::atomic<quint64> savePointIndex{0};
    const QString name = QStringLiteral("dbSavePoint%1").arg(savePointIndex++);
    TQErrorPtr error;
    if (!startSavePointWithName(name, &error))
        return error;
    bool shouldRollback = false;
    if (block)
        block(&shouldRollback);
    if (shouldRollback)
        rollbackToSavePointWithName(name, &error);
    // Also needed after a rollback, which keeps the savepoint open. Outside a transaction,
    // releasing the outermost savepoint commits.
    releaseSavePointWithName(name, &error);
    return error;
}

// ---- Errors and state --------------------------------------------------

QString TQSQLite::lastErrorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int TQSQLite::lastErrorCode() const
{
    return sqlite3_errcode(m_db);
}

int TQSQLite::lastExtendedErrorCode() const
{
    return sqlite3_extended_errcode(m_db);
}

bool TQSQLite::hadError() const
{
    const int code = lastErrorCode();
    // SQLite's errors lie between 0 and 100: 5 (busy) is one, while 100 (a row) and 101 (done)
    // report normal progress.
    return code > SQLITE_OK && code < SQLITE_ROW;
}

// Joins the given message with the connection's current code. For an error found here rather than
// by SQLite, such as a wrong bind count, the code is that of the last SQLite call.
TQErrorPtr TQSQLite::errorWithMessage(const QString &message) const
{
    return PlatformError::make(ErrorDomain, lastErrorCode(), {{PlatformError::LocalizedDescriptionKey, message}});
}

TQErrorPtr TQSQLite::lastError() const
{
    return errorWithMessage(lastErrorMessage());
}

qint64 TQSQLite::lastInsertRowId() const
{
    // 0 when closed or while a statement is being run, so a nested call doesn't see a
    // half-finished state.
    return m_db && !m_isExecutingStatement ? sqlite3_last_insert_rowid(m_db) : 0;
}

int TQSQLite::changes() const
{
    return m_db && !m_isExecutingStatement ? sqlite3_changes(m_db) : 0;
}

// The key is ignored and the answer is false, here and in the three methods below: none of them
// touches the database.
bool TQSQLite::setKey(const QString &)
{
    return false;
}

bool TQSQLite::rekey(const QString &)
{
    return false;
}

bool TQSQLite::setKeyWithData(const QByteArray &)
{
    return false;
}

bool TQSQLite::rekeyWithData(const QByteArray &)
{
    return false;
}

// ---- Dates -------------------------------------------------------------

void TQSQLite::setDateFormat(std::shared_ptr<TQDateFormatter> formatter)
{
    m_dateFormat = std::move(formatter);
}

// Without a formatter, this gives an invalid date and stringFromDate() a null string.
QDateTime TQSQLite::dateFromString(const QString &text) const
{
    return m_dateFormat ? m_dateFormat->dateFromString(text) : QDateTime();
}

QString TQSQLite::stringFromDate(const QDateTime &date) const
{
    return m_dateFormat ? m_dateFormat->stringFromDate(date) : QString();
}

std::shared_ptr<TQDateFormatter> TQSQLite::storeableDateFormat(const QString &format)
{
    return std::make_shared<TQDateFormatter>(format, true);
}

// ---- Schema and header values ------------------------------------------

bool TQSQLite::tableExists(const QString &tableName)
{
    // Both sides are lowered, so letter case doesn't matter. Views and indexes don't count, nor do
    // temporary tables, which SQLite lists elsewhere.
    const auto rows = executeQuery(
        QStringLiteral("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ?"),
        tableName.toLower());
    if (!rows)
        return false;
    const bool found = rows->next();
    rows->close();
    return found;
}

std::shared_ptr<TQResultSet> TQSQLite::getSchema()
{
    // Includes temporary objects and leaves out SQLite's internal ones. The descending type puts a
    // table before its own indexes, so the SQL can be replayed in this order.
    return executeQuery(QStringLiteral(
        "SELECT type, name, tbl_name, rootpage, sql FROM (SELECT * FROM sqlite_master UNION ALL SELECT * FROM "
        "sqlite_temp_master) WHERE type != 'meta' AND name NOT LIKE 'sqlite_%' ORDER BY tbl_name, type DESC, name"));
}

// The table name is a bound value of the table-valued form of the pragma, so
// no name can change what the statement does.
std::shared_ptr<TQResultSet> TQSQLite::getTableSchema(const QString &tableName)
{
    return executeQuery(QStringLiteral("SELECT * FROM pragma_table_info(?)"), tableName);
}

bool TQSQLite::columnExists(const QString &columnName, const QString &tableName)
{
    const auto rows = getTableSchema(tableName);
    if (!rows)
        return false;
    const QString wanted = columnName.toLower();
    bool found = false;
    // Stops at the first match. A table that doesn't exist gives no rows and so false.
    while (!found && rows->next())
        found = rows->stringForColumn(QStringLiteral("name")).toLower() == wanted;
    rows->close();
    return found;
}

qint64 TQSQLite::getArticlesCount()
{
    return longForQuery(QStringLiteral("SELECT COUNT(*) FROM BookClubInfo"));
}

quint32 TQSQLite::applicationID()
{
    return quint32(intForQuery(QStringLiteral("pragma application_id")));
}

void TQSQLite::setApplicationID(quint32 appID)
{
    // SQLite stores the value as a signed 32-bit number, so it is written as one: 0xFFFFFFFF goes
    // out as -1, and applicationID() casts it back.
    executeUpdate(QStringLiteral("pragma application_id=%1").arg(qint32(appID)));
}

// Reads the number as four characters, highest byte first: 0x41424344 gives "ABCD".
QString TQSQLite::applicationIDString()
{
    const quint32 code = applicationID();
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char16_t((code >> shift) & 0xff));
    return text;
}

// The reverse of applicationIDString(): "ABCD" builds up 0x41, 0x4142, 0x414243, 0x41424344. A
// text that isn't four characters long, or has one above 0xff, changes nothing.
void TQSQLite::setApplicationIDString(const QString &text)
{
    if (text.size() != 4)
        return;
    quint32 code = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return;
        code = (code << 8) | c.unicode();
    }
    setApplicationID(code);
}

int TQSQLite::userVersion()
{
    return intForQuery(QStringLiteral("pragma user_version"));
}

void TQSQLite::setUserVersion(int version)
{
    executeUpdate(QStringLiteral("pragma user_version = %1").arg(version));
}

// ---- SQL functions -----------------------------------------------------

void TQSQLite::makeFunctionNamed(const QString &name, int maximumArguments, TQSQLFunction block)
{
    // SQLite is given the address of this element, so m_functions must not move its elements as it
    // grows, nor drop one that is still registered.
    m_functions.push_back(std::move(block));
    // SQLite takes the number as the exact count of arguments the function is called with; -1
    // accepts any count.
    if (m_db)
        sqlite3_create_function_v2(m_db, name.toUtf8().constData(), maximumArguments, SQLITE_UTF8,
                                   &m_functions.back(), &callFunction, nullptr, nullptr, nullptr);
}

int TQSQLite::valueType(sqlite3_value *value)
{
    return sqlite3_value_type(value);
}

int TQSQLite::valueInt(sqlite3_value *value)
{
    return sqlite3_value_int(value);
}

qint64 TQSQLite::valueLong(sqlite3_value *value)
{
    return sqlite3_value_int64(value);
}

double TQSQLite::valueDouble(sqlite3_value *value)
{
    return sqlite3_value_double(value);
}

QByteArray TQSQLite::valueData(sqlite3_value *value)
{
    // The pointer is fetched before the length, because fetching it may convert the value and
    // change its size. NULL and an empty blob both give a null pointer and so a null array.
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value));
    return bytes ? QByteArray(bytes, sqlite3_value_bytes(value)) : QByteArray();
}

QString TQSQLite::valueString(sqlite3_value *value)
{
    // Built from pointer and length, so a zero character inside the text doesn't cut it short.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void TQSQLite::resultNullInContext(sqlite3_context *context)
{
    sqlite3_result_null(context);
}

void TQSQLite::resultInt(int value, sqlite3_context *context)
{
    sqlite3_result_int(context, value);
}

void TQSQLite::resultLong(qint64 value, sqlite3_context *context)
{
    sqlite3_result_int64(context, value);
}

void TQSQLite::resultDouble(double value, sqlite3_context *context)
{
    sqlite3_result_double(context, value);
}

void TQSQLite::resultData(const QByteArray &data, sqlite3_context *context)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, as the caller's array
    // may not live as long as the result.
    sqlite3_result_blob(context, data.constData(), int(data.size()), SQLITE_TRANSIENT);
}

void TQSQLite::resultString(const QString &value, sqlite3_context *context)
{
    const QByteArray utf8 = value.toUtf8();
    // The copy is essential here: utf8 is a local and is gone when this method returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void TQSQLite::resultError(const QString &error, sqlite3_context *context)
{
    // Makes the calling statement fail with this text, which SQLite copies. It also sets the code
    // to SQLITE_ERROR, so resultErrorCode() has to come after it to choose another.
    const QByteArray utf8 = error.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

void TQSQLite::resultErrorCode(int errorCode, sqlite3_context *context)
{
    sqlite3_result_error_code(context, errorCode);
}

void TQSQLite::resultErrorNoMemoryInContext(sqlite3_context *context)
{
    sqlite3_result_error_nomem(context);
}

void TQSQLite::resultErrorTooBigInContext(sqlite3_context *context)
{
    sqlite3_result_error_toobig(context);
}

// ---- Serializers -------------------------------------------------------

TQSerializer TQSQLite::defaultSerializer()
{
    // Ignores the collection and key it is given. Data written this way must be read back with
    // defaultDeserializer().
    return [](const QString &, const QString &, const QVariant &object) { return TQArchive::archivedData(object); };
}

TQDeserializer TQSQLite::defaultDeserializer()
{
    return [](const QString &, const QString &, const QByteArray &data) { return TQArchive::unarchivedObject(data); };
}

TQSerializer TQSQLite::propertyListSerializer()
{
    // Belongs with propertyListDeserializer(), as the two use the same format.
    return [](const QString &, const QString &, const QVariant &object) {
        return TQArchive::propertyListData(object);
    };
}

TQDeserializer TQSQLite::propertyListDeserializer()
{
    return [](const QString &, const QString &, const QByteArray &data) {
        return TQArchive::propertyListObject(data);
    };
}

// A date is 8 bytes: the double of its seconds since 2001-01-01 UTC, in the
// machine's byte order.
TQSerializer TQSQLite::timestampSerializer()
{
    return [](const QString &, const QString &, const QVariant &object) {
        // Anything but a date is archived as in the default serializer, so one collection can hold
        // both.
        if (object.typeId() != QMetaType::QDateTime)
            return TQArchive::archivedData(object);
        // One second after the reference date is 978307201000 ms since 1970; divided by 1000, less
        // 978307200, that stores 1.0.
        const double seconds = double(object.toDateTime().toMSecsSinceEpoch()) / 1000.0 - ReferenceDateOffset;
        return QByteArray(reinterpret_cast<const char *>(&seconds), sizeof seconds);
    };
}

TQDeserializer TQSQLite::timestampDeserializer()
{
    return [](const QString &, const QString &, const QByteArray &data) {
        // The length alone tells the two forms apart: 8 bytes are a date, anything else goes to
        // the archive reader.
        if (data.size() != sizeof(double))
            return TQArchive::unarchivedObject(data);
        double seconds = 0;
        // Copied because the bytes needn't be aligned for a double.
        std::memcpy(&seconds, data.constData(), sizeof seconds);
        // The reverse sum: (1.0 + 978307200) * 1000 = 978307201000 ms. Fractions of a millisecond
        // are cut off, and the date is given in local time.
        return QVariant(QDateTime::fromMSecsSinceEpoch(qint64((seconds + ReferenceDateOffset) * 1000.0)));
    };
}

// Text and data pass as bytes; anything else gives no data (no encoding).
TQSerializer TQSQLite::jsonSerializer()
{
    return [](const QString &, const QString &, const QVariant &object) {
        if (object.typeId() == QMetaType::QString)
            return object.toString().toUtf8();
        if (object.typeId() == QMetaType::QByteArray)
            return object.toByteArray();
        return QByteArray();
    };
}

TQDeserializer TQSQLite::jsonDeserializer()
{
    return [](const QString &, const QString &, const QByteArray &data) { return TQArchive::jsonObject(data); };
}

// Text and bytes pass as in jsonSerializer(), but other values are encoded as JSON instead of
// giving no data.
QByteArray TQSQLite::object2Data(const QVariant &object)
{
    if (object.typeId() == QMetaType::QString)
        return object.toString().toUtf8();
    if (object.typeId() == QMetaType::QByteArray)
        return object.toByteArray();
    return TQArchive::jsonData(object);
}

QVariant TQSQLite::data2Object(const QVariant &value)
{
    // Only bytes are decoded; a value of another type is returned unchanged.
    if (value.typeId() == QMetaType::QByteArray)
        return TQArchive::jsonObject(value.toByteArray());
    return value;
}

// ---- Library -----------------------------------------------------------

QString TQSQLite::sqliteLibVersion()
{
    return QString::fromUtf8(sqlite3_libversion());
}

bool TQSQLite::isSQLiteThreadSafe()
{
    // Reports how the library was compiled, not how a connection was opened. create() refuses to
    // work with a build that has no mutexes at all.
    return sqlite3_threadsafe() != 0;
}

QString TQSQLite::TQUserVersion()
{
    return QStringLiteral("1.1.1");
}

quint32 TQSQLite::TQVersion()
{
    // Worked out once, on the first call. The dots are dropped and the digits read as hexadecimal:
    // "1.1.1" becomes "111" and so 0x111 (273). A two-part "1.2" would first become "1.2.0" and
    // give 0x120. Each part has to be a single digit to keep its place.
    static const quint32 version = [] {
        QString text = TQUserVersion();
        if (text.split(u'.').size() <= 2)
            text += QStringLiteral(".0");
        return text.remove(u'.').toUInt(nullptr, 16);
    }();
    return version;
}
