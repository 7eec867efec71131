/*
 * Assembles statement texts from names alone; values never enter the text. Placeholders appear in
 * the order of the column lists passed in, so the caller must bind its values in that same order.
 * The conditions of select, update, exists and delete all come from where(), which shares
 * assignments() with the set list of an update.
 */
#include "OrvelDBSql.h"

QString OrvelDBSql::quote(const QString &identifier)
{
    QString inner = identifier;
    // A name a"b becomes "a""b", so a quote inside it cannot end the identifier early.
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString OrvelDBSql::createTable(const QString &table, const QList<OrvelDBColumnDefinition> &columns)
{
    QStringList parts{QStringLiteral("%1 integer primary key autoincrement").arg(quote(QStringLiteral("id")))};
    for (const OrvelDBColumnDefinition &column : columns) {
        // The type goes in unquoted, as SQL text, so it must come from the program's own
        // definitions.
        QString part = quote(column.name) + u' ' + column.type;
        if (column.notNull)
            part += QStringLiteral(" not NULL");
        parts.append(part);
    }
    return QStringLiteral("create table if not exists %1 (%2)").arg(quote(table), parts.join(QStringLiteral(", ")));
}

QString OrvelDBSql::addColumn(const QString &table, const QString &column, const QString &type)
{
    return QStringLiteral("alter table %1 add column %2 %3").arg(quote(table), quote(column), quote(type));
}

QString OrvelDBSql::insert(const QString &table, const QStringList &columns, int rowCount)
{
    QStringList names;
    for (const QString &column : columns)
        names.append(quote(column));
    // Two columns and two rows give (?,?),(?,?), which takes four values, row after row. Both
    // counts must be at least one for a valid statement.
    const QString tuple = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(quote(table), names.join(u','), QStringList(rowCount, tuple).join(u','));
}

QString OrvelDBSql::update(const QString &table, const QStringList &setColumns, const QStringList &whereColumns)
{
    // The set placeholders precede those of the condition, the order in which
    // OrvelDBTable::updateValues() lists its values.
    return QStringLiteral("update %1 set %2%3")
        .arg(quote(table), assignments(setColumns, QStringLiteral(", ")), where(whereColumns));
}

QString OrvelDBSql::select(const QString &table, const QStringList &whereColumns, const QString &orderColumn)
{
    QString sql = QStringLiteral("select * from %1%2").arg(quote(table), where(whereColumns));
    if (!orderColumn.isEmpty())
        sql += QStringLiteral(" order by %1 asc").arg(quote(orderColumn));
    return sql;
}

QString OrvelDBSql::exists(const QString &table, const QString &column)
{
    return QStringLiteral("select 1 from %1%2 limit 1").arg(quote(table), where({column}));
}

QString OrvelDBSql::deleteRows(const QString &table, const QStringList &whereColumns)
{
    return QStringLiteral("delete from %1%2").arg(quote(table), where(whereColumns));
}

QString OrvelDBSql::where(const QStringList &columns)
{
    // No columns means no condition at all: deleteRows() then empties the table and select()
    // returns every row.
    if (columns.isEmpty())
        return QString();
    return QStringLiteral(" where ") + assignments(columns, QStringLiteral(" and "));
}

QString OrvelDBSql::assignments(const QStringList &columns, const QString &separator)
{
    QStringList parts;
    for (const QString &column : columns)
        parts.append(quote(column) + QStringLiteral(" = ?"));
    // With columns a and b and the separator " and ", the result is "a" = ? and "b" = ?. In SQL a
    // comparison with NULL is never true, so a NULL bound in a condition matches no row.
    return parts.join(separator);
}
