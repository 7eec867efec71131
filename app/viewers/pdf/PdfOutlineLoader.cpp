/*
 * Reads an outline on a worker and delivers it on the main thread. load queues the work, readFile
 * opens the document and walks it into entries, flatten makes the plain list, and deliver stores
 * both and emits the signal. The worker touches no member of the loader: it shares only the stop
 * flag, which it co-owns, so the flag outlives a destroyed loader.
 */
#include "PdfOutlineLoader.h"

#include "Dispatch.h"

#include <QPointer>
#include <QThread>

#include <poppler-qt6.h>

#include <algorithm>

namespace {

std::atomic<int> g_readDelay{0};

using Entry = PdfOutlineLoader::Entry;

// Depth is bounded by MaxDepth, so the recursion is too.
void readLevel(const QVector<Poppler::OutlineItem> &items, int depth, QList<Entry> &out, int &listed,
               const std::atomic<bool> *stop)
{
    for (const Poppler::OutlineItem &item : items) {
        // The count is shared by all levels, so the cap holds for the whole tree. Stopping keeps
        // what was listed so far, and the callers' loops end on the same test.
        if (listed >= PdfOutlineLoader::MaxEntries || (stop && stop->load()))
            return;
        ++listed;
        Entry entry;
        entry.title = item.name();
        const auto destination = item.destination();
        // A missing destination and a negative page number both become 0.
        entry.page = destination ? std::max(0, destination->pageNumber()) : 0;
        entry.uri = item.uri();
        // Poppler reads a level only when its children are asked for: the
        // levels below the cap are never read at all.
        if (depth < PdfOutlineLoader::MaxDepth && item.hasChildren())
            readLevel(item.children(), depth + 1, entry.children, listed, stop);
        out << std::move(entry);
    }
}

void flattenInto(const QList<Entry> &entries, QList<QVariantMap> &out)
{
    for (const Entry &entry : entries) {
        out << QVariantMap{{QStringLiteral("title"), entry.title}, {QStringLiteral("page"), QString::number(entry.page)}};
        flattenInto(entry.children, out);
    }
}

} // namespace

PdfOutlineLoader::PdfOutlineLoader(QObject *parent)
    : QObject(parent)
    , m_stop(std::make_shared<std::atomic<bool>>(false))
{
}

PdfOutlineLoader::~PdfOutlineLoader()
{
    m_stop->store(true);
}

void PdfOutlineLoader::setReadDelayForTests(int milliseconds)
{
    g_readDelay = milliseconds;
}

QList<PdfOutlineLoader::Entry> PdfOutlineLoader::entriesFromOutline(const QVector<Poppler::OutlineItem> &outline,
                                                                   const std::atomic<bool> *stop)
{
    QList<Entry> entries;
    int listed = 0;
    readLevel(outline, 1, entries, listed, stop);
    return entries;
}

QList<QVariantMap> PdfOutlineLoader::flatten(const QList<Entry> &entries)
{
    QList<QVariantMap> out;
    flattenInto(entries, out);
    return out;
}

QList<PdfOutlineLoader::Entry> PdfOutlineLoader::readFile(const QString &filePath, const std::atomic<bool> *stop)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(filePath);
    // A locked document yields an empty list, just like one that fails to load.
    if (!document || document->isLocked() || (stop && stop->load()))
        return {};
    return entriesFromOutline(document->outline(), stop);
}

void PdfOutlineLoader::load(const QString &filePath)
{
    // Never reset, so one loader reads one file, even if that read fails.
    if (m_started)
        return;
    m_started = true;
    QPointer<PdfOutlineLoader> self(this);
    Dispatch::global([self, stop = m_stop, filePath] {
        if (const int delay = g_readDelay.load(); delay > 0)
            QThread::msleep(ulong(delay));
        QList<Entry> entries = readFile(filePath, stop.get());
        // A stopped walk may have left a partial list, which must not be delivered.
        if (stop->load())
            return;
        QList<QVariantMap> flat = flatten(entries);
        Dispatch::main([self, entries = std::move(entries), flat = std::move(flat)] {
            // Tested only here on the main thread, since the loader may have gone after the
            // worker's last look at the flag.
            if (self)
                self->deliver(entries, flat);
        });
    });
}

void PdfOutlineLoader::deliver(const QList<Entry> &entries, const QList<QVariantMap> &flat)
{
    // Stored before the signal, so that its receivers can read the results. A failed read arrives
    // here too, with empty lists.
    m_entries = entries;
    m_indexTocArray = flat;
    m_loaded = true;
    emit loaded();
}
