#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TQSQLite;

// A serial queue of database work over its own connection: one piece of work
// runs at a time, whichever thread hands it in, and the caller waits for it.
// Work handed in from inside other work of the same queue would wait for
// itself; it is refused instead.
class TQDatabaseQueue {
public:
    explicit TQDatabaseQueue(QString path);
    ~TQDatabaseQueue();
    TQDatabaseQueue(const TQDatabaseQueue &) = delete;
    TQDatabaseQueue &operator=(const TQDatabaseQueue &) = delete;

    const QString &path() const { return m_path; }

    // False when the database could not be opened or the call came from
    // inside the queue's own work; the work is then not run.
    bool inDatabase(const std::function<void(TQSQLite &db)> &work);
    // Runs the work inside an exclusive transaction, rolled back when the
    // work sets its flag and committed otherwise.
    bool inTransaction(const std::function<void(TQSQLite &db, bool *rollback)> &work);

private:
    TQSQLite *database();

    const QString m_path;
    std::mutex m_mutex;
    std::shared_ptr<TQSQLite> m_db;
};
