/*
 * Collects rows in memory and writes them in multi-row inserts that stand or fall together.
 * addRecord() queues rows and flushes past the threshold, flush() cuts the queue into pieces the
 * connection can bind, and writeRows() runs one piece; finish() writes the rest and commits. The
 * m_failed flag links them: once it is set, later records are ignored and finish() can only undo.
 * The database must outlive the object, as the destructor may still roll back.
 */
#include "OrvelDBBatchInsert.h"

#include "OrvelDBSql.h"
#include "TQSQLite.h"
#include "TQStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString BatchSavePoint = QStringLiteral("orvelBatchInsert");

const QString *textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

// Writes the text's UTF-8 form at out, as QString::toUtf8() gives it, and
// answers its end. Most texts are ASCII and are narrowed where they stand.
char *appendUtf8(char *out, const QString &text)
{
    char *const start = out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            // Starts again from the first character, writing over the ASCII part already narrowed.
            return std::copy(utf8.cbegin(), utf8.cend(), start);
        }
        *out++ = char(c.unicode());
    }
    return out;
}

} // namespace

OrvelDBBatchInsert::OrvelDBBatchInsert(TQSQLite &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns), m_nested(db.inTransaction())
{
    m_inTransaction = m_nested ? m_db.startSavePointWithName(BatchSavePoint, nullptr) : m_db.beginTransaction();
    // Without a transaction nothing may be written: each statement would be committed by itself
    // and could not be undone.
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
    // Rolling back to a savepoint leaves it on the transaction stack, so it is released afterwards
    // whether the rows are kept or not.
    if (!keep && !m_db.rollbackToSavePointWithName(BatchSavePoint, nullptr))
        return false;
    return m_db.releaseSavePointWithName(BatchSavePoint, nullptr);
}

void OrvelDBBatchInsert::addRecord(const QList<QVariantList> &rows)
{
    if (m_failed)
        return;
    m_pending.append(rows);
    // Tested after the whole record is added: exactly 100 rows still wait, and a set of 30
    // arriving at 90 makes one flush of 120.
    if (m_pending.size() > RowsPerFlush)
        m_failed = !flush();
}

bool OrvelDBBatchInsert::finish()
{
    if (!m_failed && !m_pending.isEmpty())
        m_failed = !flush();
    // When the commit itself fails, m_inTransaction is still set and the branch below rolls back.
    const bool stored = !m_failed && m_wroteRows && endBatch(true);
    if (stored)
        m_inTransaction = false;
    else if (m_inTransaction)
        m_inTransaction = !endBatch(false);
    return stored;
}

int OrvelDBBatchInsert::rowsPerStatement() const
{
    // A new limit of -1 only reads the current one. With 999 parameters and 39 columns a statement
    // holds 25 rows, so 101 waiting rows go out as four statements of 25 and one of 1.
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
    // UTF-8 takes at most three bytes for a UTF-16 unit; the buffer is sized
    // before binding, since a text bound in place must not move.
    qsizetype room = 0;
    for (qsizetype i = first; i < first + count; ++i) {
        for (const QVariant &value : m_pending.at(i)) {
            if (const QString *text = textOf(value))
                room += 3 * text->size();
        }
    }
    if (m_utf8.size() < room)
        m_utf8.resize(room);
    char *out = m_utf8.data();
    const bool done = m_db.executePreparedUpdate(*statement, [&](const TQStatement &bound, const TQDateFormatter *dates) {
        int index = 0;
        for (qsizetype i = first; i < first + count; ++i) {
            for (const QVariant &value : m_pending.at(i)) {
                if (const QString *text = textOf(value)) {
                    char *const start = out;
                    out = appendUtf8(out, *text);
                    bound.bindTextInPlace(++index, QByteArrayView(start, out - start));
                } else {
                    bound.bind(++index, value, dates);
                }
            }
        }
        return index;
    });
    // The buffer is written over by the next statement.
    statement->clearBindings();
    return done;
}
