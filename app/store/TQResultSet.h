#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

class TQSQLite;
class TQStatement;

// Rows of one query, stepped with next(). A column is read by index or by
// name in any letter case; NULL or a missing column reads as "" (text), 0,
// false, no data or no date. The rows keep their connection alive until they
// are closed, and close themselves at the end of the rows or on an error.
class TQResultSet {
public:
    TQResultSet(std::shared_ptr<TQSQLite> parent, std::shared_ptr<TQStatement> statement);
    ~TQResultSet();
    TQResultSet(const TQResultSet &) = delete;
    TQResultSet &operator=(const TQResultSet &) = delete;

    bool next();
    // Resets the statement and gives up the connection; a second call does nothing.
    void close();

    QString query() const;
    int columnCount() const;
    // -1 when the statement has no column of that name.
    int columnIndexForName(const QString &columnName) const;

    QString stringForColumn(const QString &columnName) const;
    QString stringForColumnIndex(int columnIdx) const;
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
    mutable QHash<QString, int> m_columnNameToIndex;
};
