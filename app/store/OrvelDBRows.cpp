/*
 * Runs statements on one shared connection and turns their outcome into plain answers. Reads go
 * through query() and step the rows, then failed() tells a real end of rows from an error; writes
 * go through execute(). Both paths hand SQLite's code to reportIfDamaged(), which calls the
 * owner's callback for a damaged file only.
 */
#include "OrvelDBRows.h"

#include "RecordValues.h"

#include <sqlite3.h>

using RecordValues::presentText;

OrvelDBRows::OrvelDBRows(std::shared_ptr<TQSQLite> db, std::function<void()> damaged)
    : m_db(std::move(db)), m_damaged(std::move(damaged))
{
}

bool OrvelDBRows::isDamage(int code)
{
    // An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void OrvelDBRows::reportIfDamaged(int code) const
{
    if (isDamage(code) && m_damaged)
        m_damaged();
}

bool OrvelDBRows::failed(const TQResultSet &rows) const
{
    reportIfDamaged(rows.lastErrorCode());
    return rows.hadError();
}

bool OrvelDBRows::isExistsTable(const QString &table) const
{
    const auto rows = query(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"),
                            {table});
    const bool exists = rows && rows->next() && rows->intForColumnIndex(0) > 0;
    if (rows) {
        rows->close();
        // The result is not needed, as a failed step already left the answer false; the call is
        // made for its damage report.
        failed(*rows);
    }
    return exists;
}

std::optional<bool> OrvelDBRows::rowExists(const QString &table, const QString &column, const QString &value) const
{
    const auto rows = query(OrvelDBSql::exists(table, column), {presentText(value)});
    if (!rows)
        return std::nullopt;
    const bool exists = rows->next();
    rows->close();
    // next() is false for a failed step too, so without this check upsert() would take an
    // unreadable table for a missing row and insert.
    if (failed(*rows))
        return std::nullopt;
    return exists;
}

bool OrvelDBRows::isExistsData(const QString &table, const QString &column, const QString &value) const
{
    return rowExists(table, column, value).value_or(false);
}

bool OrvelDBRows::execute(const QString &sql, const QVariantList &values) const
{
    if (!m_db)
        return false;
    if (m_db->executeUpdateWithArgumentsInArray(sql, values))
        return true;
    reportIfDamaged(m_db->lastExtendedErrorCode());
    return false;
}

bool OrvelDBRows::changeRows(const QString &sql, const QVariantList &values) const
{
    // The order matters: a true execute() proves that the connection exists and that the count
    // belongs to this statement.
    return execute(sql, values) && m_db->changes() > 0;
}

QStringList OrvelDBRows::columnNames(const QString &table) const
{
    QStringList names;
    const auto rows = m_db ? m_db->getTableSchema(table) : nullptr;
    while (rows && rows->next())
        names.append(rows->stringForColumn(QStringLiteral("name")));
    // Names gathered before an error are dropped, so a partial list never passes for the whole
    // table.
    if (rows && failed(*rows))
        return {};
    return names;
}

bool OrvelDBRows::deleteWhere(const QString &table, const QString &column, const QString &value) const
{
    // A delete that matches nothing still runs successfully, so the check beforehand is what makes
    // a missing row answer false.
    return isExistsData(table, column, value) && execute(OrvelDBSql::deleteRows(table, {column}), {presentText(value)});
}

bool OrvelDBRows::deleteAll(const QString &table) const
{
    return execute(OrvelDBSql::deleteRows(table));
}

std::shared_ptr<TQResultSet> OrvelDBRows::query(const QString &sql, const QVariantList &values) const
{
    return m_db ? m_db->executeQueryWithArgumentsInArray(sql, values) : nullptr;
}
