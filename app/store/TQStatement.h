#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
class TQDateFormatter;

// One prepared SQLite statement with its query text. It is finalized when
// closed or destroyed; the connection that prepared it must still be open.
class TQStatement {
public:
    TQStatement(sqlite3_stmt *statement, QString query);
    ~TQStatement();
    TQStatement(const TQStatement &) = delete;
    TQStatement &operator=(const TQStatement &) = delete;

    sqlite3_stmt *statement() const { return m_statement; }
    const QString &query() const { return m_query; }
    long useCount() const { return m_useCount; }
    void countUse() { ++m_useCount; }
    // Set while result rows step through the statement.
    bool inUse() const { return m_inUse; }
    void setInUse(bool inUse) { m_inUse = inUse; }

    int parameterCount() const;
    // Binds the value to parameter index (from 1): none or the null object as
    // NULL, data as a blob, a date as the formatter's text or as seconds since
    // 1970, numbers by their stored type, anything else as its text.
    int bind(int index, const QVariant &value, const TQDateFormatter *formatter) const;
    // Binds UTF-8 text that SQLite reads where it is, without a copy: the
    // bytes must stay unchanged until the statement has run and its
    // bindings are cleared.
    int bindTextInPlace(int index, QByteArrayView utf8) const;
    void clearBindings() const;
    void reset() const;
    void close();

private:
    sqlite3_stmt *m_statement;
    QString m_query;
    long m_useCount = 0;
    bool m_inUse = false;
};
