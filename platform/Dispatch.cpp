/*
 * Hands functions to the GUI thread or to Qt's pool. The application object stands for the GUI
 * thread: calls are queued to it, and without one GUI-bound work is silently dropped.
 */
#include "Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace Dispatch {

void main(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void mainSync(const std::function<void()> &fn)
{
    // A blocking queued call to the caller's own thread would deadlock.
    if (isMainThread()) {
        fn();
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

void global(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}

void after(double seconds, std::function<void()> fn)
{
    // Rounded to the nearest millisecond: 0.0126 s becomes 13; negative delays become 0.
    const int ms = seconds <= 0 ? 0 : int(seconds * 1000.0 + 0.5);
    if (isMainThread()) {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
        return;
    }
    // The delay starts counting once the GUI thread takes up this call.
    main([ms, fn = std::move(fn)]() mutable { QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn)); });
}

bool isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Dispatch
