/*
 * Gives a test its own database folder and an OrvelDB that is opened on first use. SetUp registers
 * the data manager before any OrvelDB exists, and TearDown undoes this in reverse. The query
 * helpers all reach the SQLite connection through db(), so whichever is called first opens the
 * database, and they see the stored rows without OrvelDB's own load methods in between.
 */
#include "OrvelDBTestSupport.h"

#include "OrvelDBSql.h"
#include "TQSQLite.h"
#include "TestEnvironment.h"

#include <QDir>

void OrvelDBTest::SetUp()
{
    manager.databaseFolder = TestEnvironment::freshFolder(QStringLiteral("orveldb")) + QStringLiteral("/databases");
    QDir().mkpath(manager.databaseFolder);
    CoreDataManagerInterface::setShared(&manager);
}

void OrvelDBTest::TearDown()
{
    // The database goes first, so that it is never destroyed while the shared manager is already
    // null.
    m_db.reset();
    CoreDataManagerInterface::setShared(nullptr);
}

OrvelDB &OrvelDBTest::db()
{
    if (!m_db)
        m_db = std::make_unique<OrvelDB>();
    return *m_db;
}

OrvelDB &OrvelDBTest::reopen()
{
    // Without the reset db() would return the object that is already open. It also ends the old
    // object before the new one opens the file.
    m_db.reset();
    return db();
}

QString OrvelDBTest::databasePath() const
{
    return manager.databaseFolder + QStringLiteral("/orvel_v3.db");
}

QList<QVariantMap> OrvelDBTest::rowsOf(const QString &sql)
{
    QList<QVariantMap> rows;
    const bool ran = db().mSQLite()->executeStatements(sql, [&rows](const QVariantMap &row) {
        rows.append(row);
        return 0;
    });
    // An ASSERT would not compile here, because it returns without a value; after a failure the
    // rows gathered so far are returned.
    EXPECT_TRUE(ran) << sql.toStdString();
    return rows;
}

QVariantMap OrvelDBTest::rowOf(const QString &table, const QString &uniqueId)
{
    const QList<QVariantMap> rows = rowsOf(
        QStringLiteral("select * from %1 where uniqueId = '%2'").arg(OrvelDBSql::quote(table), uniqueId));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QStringList OrvelDBTest::columnsOf(const QString &table)
{
    QStringList columns;
    for (const QVariantMap &row : rowsOf(QStringLiteral("pragma table_info(%1)").arg(OrvelDBSql::quote(table)))) {
        // A column uniqueId of type TEXT that refuses NULL becomes "uniqueId text not null".
        QString column = row.value(QStringLiteral("name")).toString() + u' '
                         + row.value(QStringLiteral("type")).toString().toLower();
        if (row.value(QStringLiteral("notnull")).toInt() == 1)
            column += QStringLiteral(" not null");
        columns.append(column);
    }
    return columns;
}

int OrvelDBTest::countOf(const QString &table)
{
    return db().mSQLite()->intForQuery(QStringLiteral("select count(*) from %1").arg(OrvelDBSql::quote(table)));
}

void OrvelDBTest::run(const QString &sql)
{
    // A failure leaves only this helper; the calling test goes on to its next line.
    ASSERT_TRUE(db().mSQLite()->executeStatements(sql)) << sql.toStdString();
}
