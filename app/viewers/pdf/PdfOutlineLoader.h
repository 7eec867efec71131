#pragma once

#include "ViewerTOCViewController.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <memory>

namespace Poppler {
class OutlineItem;
}

// Reads a PDF file's outline off the GUI thread, on a worker with a
// document of its own (poppler must never see one document used from two
// threads), and hands the entries back as plain data.
//
// The listing is bounded: levels below MaxDepth are never opened and the
// walk stops after MaxEntries entries, so that a hostile file with
// thousands of nested levels costs no more than a real book's contents and
// the tree kept afterwards is shallow enough to free at once.
//
// Destroying the loader (the viewer closing) does not wait for the worker:
// it is told to stop and its late result is dropped.
class PdfOutlineLoader : public QObject {
    Q_OBJECT

public:
    using Entry = ViewerTOCViewController::Entry;

    // Entries deeper than this level (the top level is 1) are not listed.
    static constexpr int MaxDepth = 32;
    // At most this many entries are listed, parents before children.
    static constexpr int MaxEntries = 10000;

    explicit PdfOutlineLoader(QObject *parent = nullptr);
    ~PdfOutlineLoader() override;

    // Starts reading the file's outline; a second call does nothing.
    void load(const QString &filePath);
    bool isLoaded() const { return m_loaded; }
    // Empty until loaded, and for a file without an outline.
    const QList<Entry> &entries() const { return m_entries; }
    // The entries flattened in outline order, parents before children, as
    // {"title", "page"} with the page as decimal text ("0" for an entry
    // without a destination page); made on the worker as well.
    const QList<QVariantMap> &indexTocArray() const { return m_indexTocArray; }
    static QList<QVariantMap> flatten(const QList<Entry> &entries);

    // The bounded listing of an outline, in outline order; stops early
    // once `stop` is set.
    static QList<Entry> entriesFromOutline(const QVector<Poppler::OutlineItem> &outline,
                                           const std::atomic<bool> *stop = nullptr);
    // Opens the file and lists its outline; empty when it cannot be read.
    static QList<Entry> readFile(const QString &filePath, const std::atomic<bool> *stop = nullptr);

    // Test hook: a pause on the worker before the file is read, to hold a
    // read in flight.
    static void setReadDelayForTests(int milliseconds);

signals:
    void loaded();

private:
    void deliver(const QList<Entry> &entries, const QList<QVariantMap> &flat);

    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_started = false;
    bool m_loaded = false;
    QList<Entry> m_entries;
    QList<QVariantMap> m_indexTocArray;
};
