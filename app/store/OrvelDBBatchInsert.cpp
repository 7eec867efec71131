#include "OrvelDBBatchInsert.h"

#include "OrvelDBSql.h"
#include "TQSQLite.h"
#include "TQStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString BatchSavePoint = QStringLiteral("orvelBatchInsert");

} // namespace

OrvelDBBatchInsert::OrvelDBBatchInsert(TQSQLite &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns), m_nested(db.inTransaction())
{
    m_inTransaction = m_nested ? m_db.startSavePointWithName(BatchSavePoint, nullptr) : m_db.beginTransaction();
    m_failed = !m_inTransaction;
}

OrvelDBBatchInsert::~OrvelDBBatchInsert()
{
    if (m_inTransaction)
        endBatch(false);
}

bool OrvelDBBatchInsert::endBatch(bool keep)
{
    if (!m_nested)
        return keep ? m_db.commit() : m_db.rollback();
    if (!keep && !m_db.rollbackToSavePointWithName(BatchSavePoint, nullptr))
        return false;
    return m_db.releaseSavePointWithName(BatchSavePoint, nullptr);
}

void OrvelDBBatchInsert::addRecord(const QList<QVariantList> &rows)
{
    if (m_failed)
        return;
    m_pending.append(rows);
    if (m_pending.size() > RowsPerFlush)
        m_failed = !flush();
}

bool OrvelDBBatchInsert::finish()
{
    if (!m_failed && !m_pending.isEmpty())
        m_failed = !flush();
    const bool stored = !m_failed && m_wroteRows && endBatch(true);
    if (stored)
        m_inTransaction = false;
    else if (m_inTransaction)
        m_inTransaction = !endBatch(false);
    return stored;
}

int OrvelDBBatchInsert::rowsPerStatement() const
{
    const int parameters = sqlite3_limit(m_db.sqliteHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    return std::max(1, parameters / std::max<int>(1, m_columns.size()));
}

bool OrvelDBBatchInsert::flush()
{
    const qsizetype step = rowsPerStatement();
    for (qsizetype first = 0; first < m_pending.size(); first += step) {
        if (!writeRows(first, std::min(step, m_pending.size() - first)))
            return false;
    }
    m_pending.clear();
    m_wroteRows = true;
    return true;
}

bool OrvelDBBatchInsert::writeRows(qsizetype first, qsizetype count)
{
    std::shared_ptr<TQStatement> &statement = m_statements[count];
    if (!statement)
        statement = m_db.prepareUpdate(OrvelDBSql::insert(m_table, m_columns, int(count)));
    if (!statement)
        return false;
    return m_db.executePreparedUpdate(*statement, [&](const TQStatement &bound, const TQDateFormatter *dates) {
        int index = 0;
        for (qsizetype i = first; i < first + count; ++i) {
            for (const QVariant &value : m_pending.at(i))
                bound.bind(++index, value, dates);
        }
        return index;
    });
}
