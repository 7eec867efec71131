/*
 * Steps through the rows of a prepared SQLite statement and converts columns of the current row to
 * Qt types. next must return true before a column is read; at the end or on an error it closes the
 * set, which resets the statement, marks it free and tells the connection. Getters by name look up
 * an index and call the getter by index, which answers an empty or zero default for NULL, an
 * unknown column or a closed set.
 */
#include "TQResultSet.h"

#include "PlatformError.h"
#include "TQSQLite.h"
#include "TQStatement.h"

#include <sqlite3.h>

#include <string_view>

namespace {

// Rows in a row with a new text after which a column is taken not to repeat.
constexpr int UniqueAfterMisses = 8;

} // namespace

// The parameter has been moved from by the time m_query is set, so the member is read instead;
// this needs m_statement to be declared before m_query. The copy keeps query() working after
// close.
TQResultSet::TQResultSet(std::shared_ptr<TQSQLite> parent, std::shared_ptr<TQStatement> statement)
    : m_parent(std::move(parent)), m_statement(std::move(statement)), m_query(m_statement->query())
{
    m_statement->setInUse(true);
}

TQResultSet::~TQResultSet()
{
    close();
}

bool TQResultSet::next()
{
    if (!m_statement)
        return false;
    sqlite3_stmt *statement = m_statement->statement();
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    // The codes and the message are copied before close lets go of the statement, so lastError
    // still answers on a closed set.
    if (result != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(statement);
        m_extendedErrorCode = db ? sqlite3_extended_errcode(db) : result;
        // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5
        // (SQLITE_BUSY).
        m_errorCode = m_extendedErrorCode & 0xff;
        // If the connection reports no error although the step failed, the step's own result is
        // used, so the failure is not taken for a normal end.
        if (m_errorCode == SQLITE_OK)
            m_errorCode = m_extendedErrorCode = result;
        m_errorMessage = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(result));
    }
    close();
    return false;
}

std::shared_ptr<PlatformError> TQResultSet::lastError() const
{
    if (!hadError())
        return nullptr;
    return PlatformError::make(TQSQLite::ErrorDomain, m_errorCode,
                               {{PlatformError::LocalizedDescriptionKey, m_errorMessage}});
}

void TQResultSet::close()
{
    if (m_statement) {
        m_statement->reset();
        m_statement->setInUse(false);
        // A statement the connection does not cache is finalized here, while
        // the connection is certainly still open.
        m_statement.reset();
    }
    // Moving the pointer out leaves m_parent null, so a second close, such as the destructor's
    // after next reached the end, does nothing. The local copy also keeps the connection alive
    // during the call.
    if (const std::shared_ptr<TQSQLite> parent = std::move(m_parent))
        parent->resultSetDidClose(this);
}

QString TQResultSet::query() const
{
    return m_query;
}

int TQResultSet::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement->statement()) : 0;
}

void TQResultSet::buildColumnMap() const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_statement->statement(), i)).toLower();
        // The first of several columns with one name wins: with "id" at 0 and 3, a lookup of "ID"
        // gives 0. Lower case on both sides makes names case-insensitive.
        if (!m_columnNameToIndex.contains(name))
            m_columnNameToIndex.insert(name, i);
    }
}

int TQResultSet::columnIndexForName(const QString &columnName) const
{
    if (m_columnNameToIndex.isEmpty())
        buildColumnMap();
    // The -1 for an unknown name is turned down by the range check in hasValue, so getters need no
    // check of their own.
    return m_columnNameToIndex.value(columnName.toLower(), -1);
}

bool TQResultSet::hasValue(int columnIdx) const
{
    return m_statement && columnIdx >= 0 && columnIdx < columnCount()
        && sqlite3_column_type(m_statement->statement(), columnIdx) != SQLITE_NULL;
}

QString TQResultSet::stringForColumn(const QString &columnName) const
{
    return stringForColumnIndex(columnIndexForName(columnName));
}

QString TQResultSet::stringForColumnIndex(int columnIdx) const
{
    if (!hasValue(columnIdx))
        return QStringLiteral("");
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement->statement(), columnIdx));
    // Asked after the text, because fetching the text may convert the value, and the size must be
    // that of the converted form.
    const int size = sqlite3_column_bytes(m_statement->statement(), columnIdx);
    const QString value = QString::fromUtf8(text, size);
    return value.isNull() ? QStringLiteral("") : value;
}

QByteArrayView TQResultSet::utf8ForColumnIndex(int columnIdx) const
{
    if (!m_statement || columnIdx < 0)
        return {};
    // Called for every column of every row of a large list: the column count
    // is asked once, and a NULL column is told by its null text rather than
    // by a call of its own.
    if (m_columnCountForText < 0)
        m_columnCountForText = columnCount();
    if (columnIdx >= m_columnCountForText)
        return {};
    // The view points into SQLite's memory and ends with the next step or reset, so the bytes must
    // be copied to outlive the row.
    sqlite3_stmt *statement = m_statement->statement();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, columnIdx));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(statement, columnIdx));
}

QString TQResultSet::sharedStringForColumnIndex(int columnIdx, QByteArrayView utf8) const
{
    // utf8 is meant to be the view that utf8ForColumnIndex gave for the same column. A negative
    // index yields an empty view there and so returns here, before it could be used as a position
    // in m_sharedTexts.
    if (utf8.isEmpty())
        return QStringLiteral("");
    if (m_sharedTexts.size() <= size_t(columnIdx))
        m_sharedTexts.resize(size_t(columnIdx) + 1);
    SharedText &shared = m_sharedTexts[size_t(columnIdx)];
    // Once reached, this is final for the column, as misses is reset only further down. If every
    // text differs, row 1 stores its text, rows 2 to 9 count eight misses, and from row 10 on
    // nothing is compared or kept.
    if (shared.misses >= UniqueAfterMisses)
        return QString::fromUtf8(utf8);
    if (!shared.text.isNull() && std::string_view(shared.utf8) == std::string_view(utf8.data(), size_t(utf8.size()))) {
        shared.misses = 0;
        // Returns a QString sharing its buffer with earlier rows, which saves a decode and an
        // allocation for each repeat.
        return shared.text;
    }
    if (!shared.text.isNull())
        ++shared.misses;
    shared.utf8.assign(utf8.data(), size_t(utf8.size()));
    shared.text = QString::fromUtf8(utf8);
    return shared.text;
}

int TQResultSet::intForColumn(const QString &columnName) const
{
    return intForColumnIndex(columnIndexForName(columnName));
}

int TQResultSet::intForColumnIndex(int columnIdx) const
{
    // Only the low 32 bits of a larger integer survive here; longForColumnIndex keeps the full
    // value.
    return hasValue(columnIdx) ? sqlite3_column_int(m_statement->statement(), columnIdx) : 0;
}

qint64 TQResultSet::longForColumn(const QString &columnName) const
{
    return longForColumnIndex(columnIndexForName(columnName));
}

qint64 TQResultSet::longForColumnIndex(int columnIdx) const
{
    return hasValue(columnIdx) ? sqlite3_column_int64(m_statement->statement(), columnIdx) : 0;
}

bool TQResultSet::boolForColumn(const QString &columnName) const
{
    return boolForColumnIndex(columnIndexForName(columnName));
}

bool TQResultSet::boolForColumnIndex(int columnIdx) const
{
    // Tested at 64 bits, so that 4294967296, whose low 32 bits are all zero, still counts as true.
    return longForColumnIndex(columnIdx) != 0;
}

double TQResultSet::doubleForColumn(const QString &columnName) const
{
    return doubleForColumnIndex(columnIndexForName(columnName));
}

double TQResultSet::doubleForColumnIndex(int columnIdx) const
{
    return hasValue(columnIdx) ? sqlite3_column_double(m_statement->statement(), columnIdx) : 0.0;
}

QByteArray TQResultSet::dataForColumn(const QString &columnName) const
{
    return dataForColumnIndex(columnIndexForName(columnName));
}

QByteArray TQResultSet::dataForColumnIndex(int columnIdx) const
{
    if (!hasValue(columnIdx))
        return {};
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement->statement(), columnIdx));
    const int size = sqlite3_column_bytes(m_statement->statement(), columnIdx);
    // SQLite gives a null pointer for a zero-length blob. It becomes an empty array that is not
    // null, which callers can tell from the null array for NULL.
    return bytes ? QByteArray(bytes, size) : QByteArray("");
}

QDateTime TQResultSet::dateForColumn(const QString &columnName) const
{
    return dateForColumnIndex(columnIndexForName(columnName));
}

QDateTime TQResultSet::dateForColumnIndex(int columnIdx) const
{
    if (!hasValue(columnIdx))
        return {};
    // With a formatter on the connection, the column is read as text in its pattern, so dates must
    // have been stored in that same pattern.
    if (m_parent && m_parent->hasDateFormatter())
        return m_parent->dateFromString(stringForColumnIndex(columnIdx));
    // Without a formatter, the column holds seconds since 1970 with a fraction: 1.5 becomes 1500
    // ms, and anything finer than a millisecond is cut off.
    const double seconds = doubleForColumnIndex(columnIdx);
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
}
