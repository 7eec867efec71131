#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class PlatformError;
class TQSQLite;
class TQStatement;

// Rows of one query, stepped with next(). A column is read by index or by
// name in any letter case; NULL or a missing column reads as "" (text), 0,
// false, no data or no date. The rows keep their connection alive until they
// are closed, and close themselves at the end of the rows or on an error.
//
// A step that fails (a damaged page, an I/O error, a busy database) is not
// the end of the rows: next() answers false and hadError() tells the two
// apart, with SQLite's code and message in lastError().
class TQResultSet {
public:
    TQResultSet(std::shared_ptr<TQSQLite> parent, std::shared_ptr<TQStatement> statement);
    ~TQResultSet();
    TQResultSet(const TQResultSet &) = delete;
    TQResultSet &operator=(const TQResultSet &) = delete;

    bool next();
    // Whether stepping failed; the rows then ended early.
    bool hadError() const { return m_errorCode != 0; }
    // SQLite's (primary) code of the failed step; 0 when none failed.
    int lastErrorCode() const { return m_errorCode; }
    int lastExtendedErrorCode() const { return m_extendedErrorCode; }
    // The failure of the step as an error of the connection's domain; null
    // when none failed.
    std::shared_ptr<PlatformError> lastError() const;
    // Resets the statement and gives up the connection; a second call does nothing.
    void close();

    QString query() const;
    int columnCount() const;
    // -1 when the statement has no column of that name.
    int columnIndexForName(const QString &columnName) const;

    QString stringForColumn(const QString &columnName) const;
    QString stringForColumnIndex(int columnIdx) const;
    // The column's text as SQLite holds it in UTF-8, valid until the next
    // step; empty for NULL or a missing column.
    QByteArrayView utf8ForColumnIndex(int columnIdx) const;
    // The column's text already read with utf8ForColumnIndex(), as
    // stringForColumnIndex() gives it, but a text equal to the one the column
    // had in the row read before is shared rather than decoded again: a list
    // repeats its store, user and content type row after row.
    QString sharedStringForColumnIndex(int columnIdx, QByteArrayView utf8) const;
    int intForColumn(const QString &columnName) const;
    int intForColumnIndex(int columnIdx) const;
    qint64 longForColumn(const QString &columnName) const;
    qint64 longForColumnIndex(int columnIdx) const;
    bool boolForColumn(const QString &columnName) const;
    bool boolForColumnIndex(int columnIdx) const;
    double doubleForColumn(const QString &columnName) const;
    double doubleForColumnIndex(int columnIdx) const;
    // No data (a null array) for NULL or a missing column.
    QByteArray dataForColumn(const QString &columnName) const;
    QByteArray dataForColumnIndex(int columnIdx) const;
    // Read through the connection's date formatter when it has one, else as
    // seconds since 1970; an invalid date for NULL or a missing column.
    QDateTime dateForColumn(const QString &columnName) const;
    QDateTime dateForColumnIndex(int columnIdx) const;

private:
    bool hasValue(int columnIdx) const;
    void buildColumnMap() const;

    std::shared_ptr<TQSQLite> m_parent;
    std::shared_ptr<TQStatement> m_statement;
    QString m_query;
    int m_errorCode = 0;
    int m_extendedErrorCode = 0;
    QString m_errorMessage;
    mutable QHash<QString, int> m_columnNameToIndex;
    struct SharedText {
        std::string utf8;
        QString text;
        // Rows in a row whose text differed from the one before: a column
        // that never repeats (titles, identifiers) is decoded without the
        // comparison and the copy.
        int misses = 0;
    };
    mutable std::vector<SharedText> m_sharedTexts;
    mutable int m_columnCountForText = -1;
};
