#pragma once

#include "OrvelDBSql.h"
#include "OrvelDBTable.h"
#include "TQSQLite.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The row operations every table of the application database shares, on
// one connection. Without a connection (the database is closed) every
// operation touches nothing and answers false or none.
//
// A statement that fails because the file is damaged (a scrambled page, or
// no database at all) fails the operation and calls `damaged`, so that the
// owner can set the file aside: unreadable rows are never answered as no
// rows.
class OrvelDBRows {
public:
    explicit OrvelDBRows(std::shared_ptr<TQSQLite> db, std::function<void()> damaged = {});

    // Whether SQLite's code (primary or extended) says the file is damaged.
    static bool isDamage(int code);

    bool isExistsTable(const QString &table) const;
    // Whether a row has the value in the column; none when the table could
    // not be read.
    std::optional<bool> rowExists(const QString &table, const QString &column, const QString &value) const;
    // As rowExists(), an unreadable table answering false.
    bool isExistsData(const QString &table, const QString &column, const QString &value) const;
    // Names of the table's columns in table order; empty when unreadable.
    QStringList columnNames(const QString &table) const;

    // Runs a statement whose values are all bound; true when it ran.
    bool execute(const QString &sql, const QVariantList &values = {}) const;
    // Runs an update; true only when it changed at least one row.
    bool changeRows(const QString &sql, const QVariantList &values) const;
    // When a row with the value exists, deletes every such row; else false.
    bool deleteWhere(const QString &table, const QString &column, const QString &value) const;
    bool deleteAll(const QString &table) const;

    template <class W, class L>
    bool insert(const OrvelDBTable<W, L> &table, const std::type_identity_t<W> &record) const
    {
        return execute(table.insertSql(), table.values(record));
    }

    // Updates the rows of the record's keys when the first key's value is
    // stored, else inserts a row. An update that changes no row (the keys
    // match no row together) is a failure.
    template <class W, class L>
    bool upsert(const OrvelDBTable<W, L> &table, const std::type_identity_t<W> &record) const
    {
        const QString key = table.keys.constFirst();
        const std::optional<bool> stored = rowExists(table.name, key, table.valueOf(key, record).toString());
        if (!stored)
            return false;
        if (*stored)
            return changeRows(table.updateSql(), table.updateValues(record));
        return insert(table, record);
    }

    // New records of the rows matching every where-column, in the order the
    // database gives them or ascending by the order column; none when the
    // query fails or a row cannot be read.
    template <class W, class L>
    std::optional<QList<std::shared_ptr<L>>> load(const OrvelDBTable<W, L> &table, const QStringList &where = {},
                                                  const QVariantList &values = {},
                                                  const QString &orderColumn = QString()) const
    {
        const std::shared_ptr<TQResultSet> rows = query(OrvelDBSql::select(table.name, where, orderColumn), values);
        if (!rows)
            return std::nullopt;
        QList<std::shared_ptr<L>> records;
        const QList<int> indexes = table.columnIndexes(*rows);
        while (rows->next()) {
            auto record = std::make_shared<L>();
            table.load(*record, *rows, indexes);
            records.append(std::move(record));
        }
        if (failed(*rows))
            return std::nullopt;
        return records;
    }

    // The record of the first matching row; null when there is none or the
    // query fails.
    template <class W, class L>
    std::shared_ptr<L> loadFirst(const OrvelDBTable<W, L> &table, const QString &column, const QString &value) const
    {
        const auto records = load(table, {column}, {RecordValues::presentText(value)});
        return records && !records->isEmpty() ? records->constFirst() : nullptr;
    }

    const std::shared_ptr<TQSQLite> &connection() const { return m_db; }

private:
    std::shared_ptr<TQResultSet> query(const QString &sql, const QVariantList &values) const;
    // Whether stepping the rows failed; reports a damaged file.
    bool failed(const TQResultSet &rows) const;
    void reportIfDamaged(int code) const;

    std::shared_ptr<TQSQLite> m_db;
    std::function<void()> m_damaged;
};
