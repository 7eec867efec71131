#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TQResultSet;
class TQSQLite;

// The one connection to the engine-content registry database and its one
// held statement. The statement is kept as its text and bound values and
// runs when it is first stepped (hasNext) or run (execPrepared); preparing
// another statement drops the one held.
//
// Parameters are bound by index, counted from 1; a parameter left unbound
// before the highest bound one reads as NULL, and a statement runs only
// when every parameter it has is bound. Used from the GUI thread only.
class DBManager {
public:
    static DBManager &sharedManager();
    // Closes and forgets the single instance so that a test starts anew.
    static void resetSharedManagerForTests();

    DBManager();
    ~DBManager();
    DBManager(const DBManager &) = delete;
    DBManager &operator=(const DBManager &) = delete;

    // Opens "<name>.db" in the engine's database folder. A missing file is
    // first created from the registry schema compiled into the application;
    // an existing file is opened as it is. False when the folder, the schema
    // or the file cannot be had; nothing is left open then.
    bool connection(const QString &name);
    void close();
    bool isConnect() const;
    bool isConnection() const { return isConnect(); }

    bool prepareConnecitonDB(const QString &sql);
    // Runs the text in one go, without result rows.
    bool execQuery(const QString &sql);
    // Steps the held statement: true while a result row is available.
    bool hasNext();
    // Runs the held statement to its end with its bound values: true when it
    // ran to completion (an insert, an update or a deletion).
    bool execPrepared();

    bool begin();
    // A failing commit is rolled back and answers false.
    bool commit();

    // Columns of the current row, counted from 0.
    int getInt(int column) const;
    double getDouble(int column) const;
    QVariant getNumberInt(int column) const;
    QVariant getNumberDouble(int column) const;
    // Null for NULL.
    QString getString(int column) const;
    // "yyyy-MM-dd HH:mm:ss" in local time; invalid for NULL or another form.
    QDateTime getDate(int column) const;
    // Null for NULL.
    QByteArray getData(int column) const;

    // Values of the held statement's parameters, counted from 1: false when
    // no statement is held or the index is below 1.
    bool setInt(int index, int value);
    bool setDouble(int index, float value);
    bool setNumberInt(int index, const QVariant &value);
    bool setNumberDouble(int index, const QVariant &value);
    bool setString(int index, const QString &value);
    bool setData(int index, const QByteArray &value);

    // Test hook: every commit fails (and rolls back) while set.
    void setCommitFailsForTests(bool fails) { m_commitFailsForTests = fails; }

private:
    struct HeldStatement {
        QString sql;
        QVariantList values;
        std::shared_ptr<TQResultSet> rows;
        bool started = false;
    };

    bool bindValue(int index, const QVariant &value);
    void dropStatement();
    bool createSchema();
    const TQResultSet *currentRow() const;

    std::shared_ptr<TQSQLite> m_db;
    std::unique_ptr<HeldStatement> m_statement;
    bool m_commitFailsForTests = false;
};
