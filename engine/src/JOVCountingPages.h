#pragma once

#include "JOVSpinePageBuilder.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

// Pages of the counting views, built on worker threads ahead of their
// loads: while a book is counted the GUI thread only hands each built page
// to its view, and stays free for the reader.
class JOVCountingPages {
public:
    using Page = JOVSpinePageBuilder::BuiltPage;

    JOVCountingPages() = default;
    // Waits for the builds still running: they read through the parser.
    ~JOVCountingPages();
    JOVCountingPages(const JOVCountingPages &) = delete;
    JOVCountingPages &operator=(const JOVCountingPages &) = delete;

    // Starts building the item's page for the width unless it is built or
    // being built.
    void prepare(const JOVSpinePageBuilder &builder, int spine, int width);
    // Hands the item's page to `ready` on the context's thread, at once when
    // it is built, and forgets it. False when the page for that width was
    // never prepared.
    bool take(int spine, int width, QObject *context, std::function<void(const Page &)> ready);
    // Forgets every page (a new layout or book); builds still running end
    // unseen.
    void clear();
    // Waits for every build still running.
    void wait();

private:
    struct Entry {
        int width = 0;
        QFuture<Page> future;
    };
    QHash<int, Entry> m_pages;
    QList<QFuture<Page>> m_running;
};
