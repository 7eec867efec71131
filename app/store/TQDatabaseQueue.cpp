/*
 * Runs callbacks one at a time against a single connection that is opened on first need.
 * inTransaction wraps inDatabase, which checks the thread's list of running queues, takes the
 * mutex, gets the connection and calls the work. One thread may nest work of different queues, but
 * not of the same one.
 */
#include "TQDatabaseQueue.h"

#include "TQSQLite.h"

#include <algorithm>
#include <vector>

namespace {

// The queues whose work the current thread is running, innermost last.
thread_local std::vector<const TQDatabaseQueue *> runningQueues;

} // namespace

TQDatabaseQueue::TQDatabaseQueue(QString path) : m_path(std::move(path)) {}

TQDatabaseQueue::~TQDatabaseQueue() = default;

TQSQLite *TQDatabaseQueue::database()
{
    // Called with m_mutex held. A failed open leaves m_db null, so the next piece of work tries
    // again.
    if (!m_db)
        m_db = TQSQLite::databaseWithPath(m_path);
    return m_db.get();
}

bool TQDatabaseQueue::inDatabase(const std::function<void(TQSQLite &db)> &work)
{
    // This has to come before the lock, because std::mutex cannot be taken twice by one thread.
    // The whole list is searched, so queue A inside B inside A is refused too.
    if (std::find(runningQueues.begin(), runningQueues.end(), this) != runningQueues.end())
        return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    TQSQLite *db = database();
    if (!db)
        return false;
    runningQueues.push_back(this);
    work(*db);
    runningQueues.pop_back();
    return true;
}

bool TQDatabaseQueue::inTransaction(const std::function<void(TQSQLite &db, bool *rollback)> &work)
{
    // The result tells whether the work ran, so it is true after a rollback as well.
    return inDatabase([&work](TQSQLite &db) {
        bool shouldRollback = false;
        db.beginTransaction();
        work(db, &shouldRollback);
        if (shouldRollback)
            db.rollback();
        else
            db.commit();
    });
}
