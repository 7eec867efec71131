#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column of a table as created: its name, its declared type and whether
// it refuses NULL.
struct OrvelDBColumnDefinition {
    QString name;
    QString type;
    bool notNull = false;
};

// Statement texts of the application database. Table and column names are
// always quoted identifiers; every value is a "?" parameter.
class OrvelDBSql {
public:
    // A name as an SQL identifier: in double quotes, inner quotes doubled.
    static QString quote(const QString &identifier);

    // The table with the leading "id integer primary key autoincrement"
    // column, then the given ones in order.
    static QString createTable(const QString &table, const QList<OrvelDBColumnDefinition> &columns);
    static QString addColumn(const QString &table, const QString &column, const QString &type);

    // One tuple of parameters per row.
    static QString insert(const QString &table, const QStringList &columns, int rowCount = 1);
    static QString update(const QString &table, const QStringList &setColumns, const QStringList &whereColumns);
    // Every column of the rows matching all where-columns (every row when
    // there are none), optionally ordered ascending by one column.
    static QString select(const QString &table, const QStringList &whereColumns = {},
                          const QString &orderColumn = QString());
    static QString exists(const QString &table, const QString &column);
    static QString deleteRows(const QString &table, const QStringList &whereColumns = {});

private:
    static QString where(const QStringList &columns);
    static QString assignments(const QStringList &columns, const QString &separator);
};
