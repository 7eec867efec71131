#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One posted notification. `sender` identifies the posting object for the
// observers' sender filter; `object` carries it (or any value) to receivers
// that need it, typically a std::shared_ptr to a record.
struct Notification {
    QString name;
    const void *sender = nullptr;
    std::any object;
    QVariantMap userInfo;

    // The carried object as T, or a default T when it holds something else.
    template <class T>
    T objectAs() const
    {
        if (const T *p = std::any_cast<T>(&object))
            return *p;
        return T{};
    }
};

// Synchronous, process-wide notification centre: a post calls every matching
// observer on the posting thread before it returns, in the order the
// observers were added.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Observes `name` (every name when empty) from `sender` (any sender when
    // null). Returns a token that removeObservation() takes.
    quint64 addObserver(const void *observer, const QString &name, const void *sender, Handler handler);
    // The same for a QObject observer, whose observations end when it is destroyed.
    quint64 addObserver(QObject *observer, const QString &name, const void *sender, Handler handler);

    // Removes every observation of the observer.
    void removeObserver(const void *observer);
    // Removes the observer's observations of `name` (all names when empty)
    // from `sender` (all senders when null).
    void removeObserver(const void *observer, const QString &name, const void *sender = nullptr);
    void removeObservation(quint64 token);

    void postNotificationName(const QString &name, const void *sender = nullptr,
                              const QVariantMap &userInfo = {});
    void postNotification(const Notification &notification);
    // Posts with a shared object that is both the sender and the carried object.
    template <class T>
    void postNotificationName(const QString &name, const std::shared_ptr<T> &object,
                              const QVariantMap &userInfo = {})
    {
        postNotification(Notification{name, object.get(), object, userInfo});
    }

    // Number of observations; for tests.
    int observationCount() const;

private:
    NotificationCenter() = default;

    // A handler with the mark its removal sets, which a post in progress
    // reads before each call.
    struct Entry {
        explicit Entry(Handler h) : handler(std::move(h)) {}
        Handler handler;
        std::atomic<bool> removed{false};
    };

    struct Observation {
        quint64 token;
        const void *observer;
        QString name;
        const void *sender;
        std::shared_ptr<Entry> entry;
    };

    void removeWhere(const std::function<bool(const Observation &)> &matches);

    mutable QMutex m_mutex;
    std::vector<Observation> m_observations;
    quint64 m_nextToken = 1;
};
