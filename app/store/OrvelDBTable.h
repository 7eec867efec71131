#pragma once

#include "OrvelDBColumn.h"
#include "TQResultSet.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

// One table of the application database: its name, its columns in table
// order and the columns that name a row. The one column list makes the
// table's creation, insert, update and loading, so they cannot drift apart.
// The first key column is the one an upsert asks about; an update changes
// the rows that match every key column.
template <class W, class L = W>
class OrvelDBTable {
public:
    using Column = OrvelDBColumn<W, L>;

    QString name;
    QList<Column> columns;
    QStringList keys;
    // Run on every loaded record after its columns (dates rebuilt from their
    // texts, values derived from others).
    std::function<void(L &)> afterLoad;

    QList<OrvelDBColumnDefinition> definitions() const
    {
        QList<OrvelDBColumnDefinition> out;
        for (const Column &column : columns)
            out.append(column.definition);
        return out;
    }

    // The columns a row insert writes, in table order.
    QStringList writtenColumns() const
    {
        QStringList out;
        for (const Column &column : columns) {
            if (column.write)
                out.append(column.definition.name);
        }
        return out;
    }

    // The written columns an update sets: all but the keys.
    QStringList updatedColumns() const
    {
        QStringList out = writtenColumns();
        for (const QString &key : keys)
            out.removeAll(key);
        return out;
    }

    QString createSql() const { return OrvelDBSql::createTable(name, definitions()); }
    QString insertSql(int rowCount = 1) const { return OrvelDBSql::insert(name, writtenColumns(), rowCount); }
    QString updateSql() const { return OrvelDBSql::update(name, updatedColumns(), keys); }

    // Values of the written columns, in their order.
    void appendValues(QVariantList &out, const W &record) const
    {
        for (const Column &column : columns) {
            if (column.write)
                out.append(column.write(record));
        }
    }
    QVariantList values(const W &record) const
    {
        QVariantList out;
        out.reserve(columns.size());
        appendValues(out, record);
        return out;
    }

    // The update's values: the set columns, then the keys.
    QVariantList updateValues(const W &record) const
    {
        QVariantList out;
        for (const Column &column : columns) {
            if (column.write && !keys.contains(column.definition.name))
                out.append(column.write(record));
        }
        for (const QString &key : keys)
            out.append(valueOf(key, record));
        return out;
    }

    QVariant valueOf(const QString &columnName, const W &record) const
    {
        for (const Column &column : columns) {
            if (column.definition.name == columnName && column.write)
                return column.write(record);
        }
        return {};
    }

    // Where each loaded column sits in the rows of a "select *" (-1 when the
    // table has no such column, which then loads as the empty text).
    QList<int> columnIndexes(const TQResultSet &rows) const
    {
        QList<int> out;
        for (const Column &column : columns)
            out.append(column.load ? rows.columnIndexForName(column.definition.name) : -1);
        return out;
    }

    void load(L &record, const TQResultSet &rows, const QList<int> &indexes) const
    {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].load)
                columns[i].loadInto(record, OrvelDBCell(rows, indexes[i]));
        }
        if (afterLoad)
            afterLoad(record);
    }
};
