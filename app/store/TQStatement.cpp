/*
 * Wraps one prepared SQLite statement: binds Qt values to its parameters, rewinds it and finalizes
 * it. bind() tests the QVariant's type in a fixed order, null, blob, date, number, and passes what
 * is left to bindText(). Both public bind methods return SQLite's result code, the only sign of a
 * failed bind. After close() the handle is null; parameterCount(), clearBindings(), reset() and
 * close() check for that, while the bind methods pass the handle on as it is.
 */
#include "TQStatement.h"

#include "TQDateFormatter.h"

#include <QDateTime>

#include <sqlite3.h>

TQStatement::TQStatement(sqlite3_stmt *statement, QString query) : m_statement(statement), m_query(std::move(query)) {}

TQStatement::~TQStatement()
{
    close();
}

int TQStatement::parameterCount() const
{
    return m_statement ? sqlite3_bind_parameter_count(m_statement) : 0;
}

namespace {

int bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; utf8 is a local and is gone
    // once this returns.
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int bindDate(sqlite3_stmt *statement, int index, const QDateTime &date, const TQDateFormatter *formatter)
{
    if (formatter)
        return bindText(statement, index, formatter->stringFromDate(date));
    // Milliseconds survive as the fraction: 1500 ms is stored as 1.5.
    return sqlite3_bind_double(statement, index, double(date.toMSecsSinceEpoch()) / 1000.0);
}

// Numbers keep the width they were stored with: the small kinds as 32-bit,
// unsigned int and the long kinds as 64-bit integers, floats as doubles.
bool bindNumber(sqlite3_stmt *statement, int index, const QVariant &value, int *result)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        *result = sqlite3_bind_int(statement, index, value.toInt());
        return true;
    // Half the unsigned int range does not fit a 32-bit int: 3000000000 needs the 64-bit call.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *result = sqlite3_bind_int64(statement, index, value.toLongLong());
        return true;
    case QMetaType::Float:
    case QMetaType::Double:
        *result = sqlite3_bind_double(statement, index, value.toDouble());
        return true;
    // *result stays untouched; false sends bind() on to its text fallback.
    default:
        return false;
    }
}

} // namespace

int TQStatement::bind(int index, const QVariant &value, const TQDateFormatter *formatter) const
{
    // A variant that holds a null QString is still valid, so it passes this test and is bound as
    // text.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return sqlite3_bind_null(m_statement, index);
    if (value.typeId() == QMetaType::QByteArray) {
        // An empty blob is not NULL: a non-null pointer with length 0 keeps it so.
        const QByteArray data = value.toByteArray();
        return sqlite3_bind_blob(m_statement, index, data.isEmpty() ? "" : data.constData(), int(data.size()),
                                 SQLITE_TRANSIENT);
    }
    if (value.typeId() == QMetaType::QDateTime)
        return bindDate(m_statement, index, value.toDateTime(), formatter);
    int result = SQLITE_OK;
    if (bindNumber(m_statement, index, value, &result))
        return result;
    return bindText(m_statement, index, value.toString());
}

int TQStatement::bindTextInPlace(int index, QByteArrayView utf8) const
{
    // An empty text is not NULL: a non-null pointer with length 0 keeps it so.
    return sqlite3_bind_text(m_statement, index, utf8.isEmpty() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

void TQStatement::clearBindings() const
{
    if (m_statement)
        sqlite3_clear_bindings(m_statement);
}

void TQStatement::reset() const
{
    // Rewinds for another run but keeps the bound values; only clearBindings() drops those.
    if (m_statement)
        sqlite3_reset(m_statement);
}

void TQStatement::close()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    // Makes a second close() harmless, such as the destructor's after an explicit one; a statement
    // must not be finalized twice.
    m_statement = nullptr;
}
