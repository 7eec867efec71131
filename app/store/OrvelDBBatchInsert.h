#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class TQSQLite;
class TQStatement;

// Writes many rows of one table with multi-row inserts inside one
// transaction. The rows of each record (a set brings its volumes) are
// gathered; once more than RowsPerFlush are waiting they are written. A
// statement never binds more parameters than the connection allows: larger
// flushes are split. The first failed statement stops the batch, and then
// nothing of it is kept. Inside a transaction the caller opened, the batch
// runs in a savepoint of its own, so the caller's transaction stays open
// and only the batch's rows are undone on failure.
class OrvelDBBatchInsert {
public:
    static constexpr int RowsPerFlush = 100;

    // Begins the transaction, or a savepoint inside the caller's one.
    OrvelDBBatchInsert(TQSQLite &db, const QString &table, const QStringList &columns);
    // Rolls back a batch that was not finished.
    ~OrvelDBBatchInsert();
    OrvelDBBatchInsert(const OrvelDBBatchInsert &) = delete;
    OrvelDBBatchInsert &operator=(const OrvelDBBatchInsert &) = delete;

    // One record's rows, each holding a value per column.
    void addRecord(const QList<QVariantList> &rows);
    // Writes the rows still waiting and commits: true when every row was
    // stored. No row at all, or any failure, gives false with nothing kept.
    bool finish();

    // Rows one statement may hold on this connection.
    int rowsPerStatement() const;

private:
    bool flush();
    bool writeRows(qsizetype first, qsizetype count);

    TQSQLite &m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_pending;
    // One statement per number of rows, prepared at its first use: most
    // flushes have the same size.
    QHash<qsizetype, std::shared_ptr<TQStatement>> m_statements;
    // The texts of the statement being run, as UTF-8 side by side: bound
    // in place, they are neither copied by SQLite nor allocated one by one.
    QByteArray m_utf8;
    bool endBatch(bool keep);

    bool m_inTransaction = false;
    bool m_nested = false;
    bool m_failed = false;
    bool m_wroteRows = false;
};
