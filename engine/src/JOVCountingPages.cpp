/*
 * Builds pages on the global thread pool and keeps their futures by spine until they are taken. A
 * second list tracks running builds separately, so forgetting a page does not lose the means to
 * wait for it.
 */
#include "JOVCountingPages.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

JOVCountingPages::~JOVCountingPages()
{
    wait();
}

void JOVCountingPages::prepare(const JOVSpinePageBuilder &builder, int spine, int width)
{
    const auto found = m_pages.constFind(spine);
    // Another width does not match: the page is built again and replaces the entry.
    if (found != m_pages.cend() && found->width == width)
        return;
    m_running.removeIf([](const QFuture<Page> &future) { return future.isFinished(); });
    // Shared because a promise cannot be copied, while the pool's function object must be.
    auto promise = std::make_shared<QPromise<Page>>();
    QFuture<Page> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, task = builder.pageTask(spine, width)] {
        promise->addResult(task());
        promise->finish();
    });
    m_pages.insert(spine, Entry{width, future});
    m_running.append(future);
}

bool JOVCountingPages::take(int spine, int width, QObject *context, std::function<void(const Page &)> ready)
{
    const auto found = m_pages.constFind(spine);
    if (found == m_pages.cend() || found->width != width)
        return false;
    QFuture<Page> future = found->future;
    // Removed before `ready` runs, so the callback can prepare the same item again.
    m_pages.erase(found);
    if (future.isFinished()) {
        ready(future.result());
        return true;
    }
    future.then(context, [ready = std::move(ready)](const Page &page) { ready(page); });
    return true;
}

void JOVCountingPages::clear()
{
    m_pages.clear();
}

void JOVCountingPages::wait()
{
    for (QFuture<Page> &future : m_running)
        future.waitForFinished();
    m_running.clear();
}
