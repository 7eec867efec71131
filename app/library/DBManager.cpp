/*
 * Reads and writes the content registry through a single SQLite connection, creating the table
 * from the built-in schema when it is absent. A query travels in fixed order: connection,
 * prepareConnecitonDB, the setters, then hasNext or execPrepared, and the getters read the row
 * hasNext stopped on. Calls share the open database and the held statement, so a second query
 * begun while stepping through a first ends the first. Failures come back as false or as empty
 * values.
 */
#include "DBManager.h"

#include "JOVUtil.h"
#include "TQDatabaseFiles.h"
#include "TQResultSet.h"
#include "TQSQLite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

const QString SchemaResource = QStringLiteral(":/data/kavoengine.sql");
// The presence of this table is what tells connection that the schema is already in place.
const QString ContentTable = QStringLiteral("CONTENT_MASTER");
const QString DatePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The lock covers making and dropping the instance only; calls on the returned reference are not
// serialised by it.
std::mutex &instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<DBManager> &instanceSlot()
{
    static std::unique_ptr<DBManager> instance;
    return instance;
}

QString schemaText()
{
    QFile file(SchemaResource);
    // A resource that cannot be opened gives a null text, so callers catch a missing and an empty
    // schema with one isEmpty test.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

DBManager &DBManager::sharedManager()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<DBManager> &instance = instanceSlot();
    if (!instance)
        instance = std::make_unique<DBManager>();
    return *instance;
}

void DBManager::resetSharedManagerForTests()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    // References obtained from sharedManager before this point dangle afterwards and must be
    // fetched again.
    instanceSlot().reset();
}

DBManager::DBManager() = default;

DBManager::~DBManager()
{
    close();
}

bool DBManager::connection(const QString &name)
{
    // The old connection goes first, so a failure further down leaves nothing open rather than the
    // previous database.
    close();
    const QString folder = JOVUtil::dbDirectory();
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".db"));
    // The registry is made from the schema we ship rather than copied from
    // a prepared file; an existing file is never replaced.
    const bool isNew = !QFileInfo::exists(path);
    // Tested before opening, since opening would leave an empty file behind. For an existing file
    // the schema matters only if the table turns out to be missing.
    if (isNew && schemaText().isEmpty())
        return false;
    m_db = TQSQLite::initWithPath(path);
    // A damaged file was set aside while opening and a fresh one started:
    // it needs the table as much as a new one.
    if (m_db && !m_db->tableExists(ContentTable) && !createSchema()) {
        m_db->close();
        m_db.reset();
    }
    if (!m_db) {
        // Only a file that was absent when this call began is removed; one that existed is kept
        // even if it could not be opened.
        if (isNew)
            TQDatabaseFiles::remove(path);
        return false;
    }
    return true;
}

bool DBManager::createSchema()
{
    // The schema runs in one transaction. Were it applied in part, the table could exist without
    // the rest, and the check in connection would take the file for complete next time.
    const QString schema = schemaText();
    if (schema.isEmpty() || !m_db->beginDeferredTransaction())
        return false;
    if (m_db->executeStatements(schema) && m_db->commit())
        return true;
    m_db->rollback();
    return false;
}

void DBManager::close()
{
    // The result rows belong to the connection and are closed before it.
    dropStatement();
    if (m_db)
        m_db->close();
    m_db.reset();
}

bool DBManager::isConnect() const
{
    return m_db != nullptr;
}

void DBManager::dropStatement()
{
    if (m_statement && m_statement->rows)
        m_statement->rows->close();
    m_statement.reset();
}

bool DBManager::prepareConnecitonDB(const QString &sql)
{
    if (!isConnect())
        return false;
    // The held statement is dropped before the new text is checked, so after a failed prepare no
    // statement is held and the setters answer false.
    dropStatement();
    if (!m_db->validateSQL(sql, nullptr))
        return false;
    m_statement = std::make_unique<HeldStatement>();
    m_statement->sql = sql;
    return true;
}

bool DBManager::execQuery(const QString &sql)
{
    return isConnect() && m_db->executeStatements(sql);
}

bool DBManager::hasNext()
{
    if (!isConnect() || !m_statement)
        return false;
    if (!m_statement->started) {
        // Set before the query runs, so a query that fails is not retried: rows stays null and
        // later calls answer false. Values bound after this point have no effect.
        m_statement->started = true;
        m_statement->rows = m_db->executeQueryWithArgumentsInArray(m_statement->sql, m_statement->values);
    }
    return m_statement->rows && m_statement->rows->next();
}

bool DBManager::execPrepared()
{
    // A held statement runs once. To run it again, or after hasNext has started it, it must be
    // prepared and bound anew.
    if (!isConnect() || !m_statement || m_statement->started)
        return false;
    m_statement->started = true;
    return m_db->executeUpdateWithArgumentsInArray(m_statement->sql, m_statement->values);
}

bool DBManager::begin()
{
    return isConnect() && m_db->beginDeferredTransaction();
}

bool DBManager::commit()
{
    if (!isConnect())
        return false;
    // Rows still being read would hold the transaction open.
    if (m_statement && m_statement->rows)
        m_statement->rows->close();
    // The test hook skips the real commit and falls through to the rollback, the path a genuine
    // failure takes.
    if (!m_commitFailsForTests && m_db->commit())
        return true;
    m_db->rollback();
    return false;
}

const TQResultSet *DBManager::currentRow() const
{
    // Null until hasNext has run the query, in which case the getters answer 0, 0.0 or a null
    // value.
    return m_statement ? m_statement->rows.get() : nullptr;
}

int DBManager::getInt(int column) const
{
    const TQResultSet *row = currentRow();
    return row ? row->intForColumnIndex(column) : 0;
}

double DBManager::getDouble(int column) const
{
    const TQResultSet *row = currentRow();
    return row ? row->doubleForColumnIndex(column) : 0.0;
}

QVariant DBManager::getNumberInt(int column) const
{
    return QVariant(getInt(column));
}

QVariant DBManager::getNumberDouble(int column) const
{
    return QVariant(getDouble(column));
}

QString DBManager::getString(int column) const
{
    // The column's bytes tell NULL (no bytes) from the empty text.
    const QByteArray bytes = getData(column);
    if (bytes.isNull())
        return QString();
    const QString text = QString::fromUtf8(bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

QDateTime DBManager::getDate(int column) const
{
    const QString text = getString(column);
    return text.isNull() ? QDateTime() : JOVUtil::getStringToDate(text, DatePattern);
}

QByteArray DBManager::getData(int column) const
{
    const TQResultSet *row = currentRow();
    return row ? row->dataForColumnIndex(column) : QByteArray();
}

bool DBManager::bindValue(int index, const QVariant &value)
{
    if (!m_statement || index < 1)
        return false;
    // Parameter n sits at position n - 1. Binding 3 first grows the list to three entries with the
    // first two invalid; binding 1 later fills position 0, so the order of the setters is free and
    // a repeated index overwrites.
    QVariantList &values = m_statement->values;
    while (values.size() < index)
        values.append(QVariant());
    values[index - 1] = value;
    return true;
}

bool DBManager::setInt(int index, int value)
{
    return bindValue(index, QVariant(value));
}

bool DBManager::setDouble(int index, float value)
{
    // Widening keeps the float's rounding: 0.1f is bound as about 0.10000000149.
    return bindValue(index, QVariant(double(value)));
}

bool DBManager::setNumberInt(int index, const QVariant &value)
{
    // An invalid or non-numeric value converts to 0 here, so this setter cannot store NULL.
    return bindValue(index, QVariant(value.toInt()));
}

bool DBManager::setNumberDouble(int index, const QVariant &value)
{
    return bindValue(index, QVariant(value.toDouble()));
}

bool DBManager::setString(int index, const QString &value)
{
    // An absent text is stored as NULL, the empty text as itself.
    return bindValue(index, value.isNull() ? QVariant() : QVariant(value));
}

bool DBManager::setData(int index, const QByteArray &value)
{
    return bindValue(index, QVariant(value));
}
