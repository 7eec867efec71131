/*
 * Keeps a list of observations and delivers each posted notification to the matching ones,
 * synchronously on the posting thread. The mutex guards the list, not the handlers: posting copies
 * shared pointers to the matching entries under the lock and calls them after releasing it.
 * Removal takes observations out of the list and also flags their entries, so a delivery already
 * under way passes over them.
 */
#include "NotificationCenter.h"

#include <QMutexLocker>

#include <algorithm>
#include <iterator>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

quint64 NotificationCenter::addObserver(const void *observer, const QString &name, const void *sender,
                                        Handler handler)
{
    QMutexLocker lock(&m_mutex);
    const quint64 token = m_nextToken++;
    // The entry is shared so that a delivery in progress keeps the handler alive even if the
    // observation is removed meanwhile.
    m_observations.push_back(
        Observation{token, observer, name, sender, std::make_shared<Entry>(std::move(handler))});
    return token;
}

quint64 NotificationCenter::addObserver(QObject *observer, const QString &name, const void *sender,
                                        Handler handler)
{
    const quint64 token = addObserver(static_cast<const void *>(observer), name, sender, std::move(handler));
    // The property marks the object as connected, so that repeated registrations add only one
    // destroyed() connection.
    if (observer && !observer->property("_orvelObserved").toBool()) {
        observer->setProperty("_orvelObserved", true);
        // The address serves only as a key for comparison; the object is already being destroyed
        // when the lambda runs.
        const void *key = observer;
        QObject::connect(observer, &QObject::destroyed, [key] { defaultCenter().removeObserver(key); });
    }
    return token;
}

void NotificationCenter::removeObserver(const void *observer)
{
    removeWhere([&](const Observation &o) { return o.observer == observer; });
}

void NotificationCenter::removeObserver(const void *observer, const QString &name, const void *sender)
{
    // An empty name or null sender here matches everything, but a given name does not remove an
    // observation registered for all names.
    removeWhere([&](const Observation &o) {
        return o.observer == observer && (name.isEmpty() || o.name == name) && (!sender || o.sender == sender);
    });
}

void NotificationCenter::removeObservation(quint64 token)
{
    removeWhere([&](const Observation &o) { return o.token == token; });
}

void NotificationCenter::removeWhere(const std::function<bool(const Observation &)> &matches)
{
    // The removed handlers are destroyed once the lock is released: what a
    // handler holds may remove its own observations when it goes.
    std::vector<Observation> removed;
    // Declared after the vector, so even on an early exit the lock is released before the removed
    // handlers are destroyed.
    QMutexLocker lock(&m_mutex);
    // Stable, because the order of the list is the order of delivery.
    const auto kept = std::stable_partition(m_observations.begin(), m_observations.end(),
                                            [&](const Observation &o) { return !matches(o); });
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(m_observations.end()));
    m_observations.erase(kept, m_observations.end());
    for (const Observation &o : removed)
        o.entry->removed = true;
    lock.unlock();
}

void NotificationCenter::postNotificationName(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    postNotification(Notification{name, sender, {}, userInfo});
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // Deliver outside the lock so that handlers may add, remove and post;
    // an observation removed by an earlier handler is skipped.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        QMutexLocker lock(&m_mutex);
        // This snapshot fixes the recipients: an observer added by a handler first hears the next
        // post.
        for (const Observation &o : m_observations) {
            if ((o.name.isEmpty() || o.name == notification.name) && (!o.sender || o.sender == notification.sender))
                targets.push_back(o.entry);
        }
    }
    for (const std::shared_ptr<Entry> &target : targets) {
        // Checked just before each call, since any earlier handler may have removed this one.
        if (!target->removed)
            target->handler(notification);
    }
}

int NotificationCenter::observationCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_observations.size());
}
