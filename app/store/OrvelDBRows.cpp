#include "OrvelDBRows.h"

#include "RecordValues.h"

using RecordValues::presentText;

OrvelDBRows::OrvelDBRows(std::shared_ptr<TQSQLite> db)
    : m_db(std::move(db))
{
}

bool OrvelDBRows::isExistsTable(const QString &table) const
{
    const auto rows = query(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"),
                            {table});
    const bool exists = rows && rows->next() && rows->intForColumnIndex(0) > 0;
    if (rows)
        rows->close();
    return exists;
}

bool OrvelDBRows::isExistsData(const QString &table, const QString &column, const QString &value) const
{
    const auto rows = query(OrvelDBSql::exists(table, column), {presentText(value)});
    const bool exists = rows && rows->next();
    if (rows)
        rows->close();
    return exists;
}

bool OrvelDBRows::execute(const QString &sql, const QVariantList &values) const
{
    return m_db && m_db->executeUpdateWithArgumentsInArray(sql, values);
}

bool OrvelDBRows::changeRows(const QString &sql, const QVariantList &values) const
{
    return execute(sql, values) && m_db->changes() > 0;
}

QStringList OrvelDBRows::columnNames(const QString &table) const
{
    QStringList names;
    const auto rows = m_db ? m_db->getTableSchema(table) : nullptr;
    while (rows && rows->next())
        names.append(rows->stringForColumn(QStringLiteral("name")));
    return names;
}

bool OrvelDBRows::deleteWhere(const QString &table, const QString &column, const QString &value) const
{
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
