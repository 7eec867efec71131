/*
 * Searches a PDF's text on detached threads and hands the results back to the GUI thread in page
 * order. beginFindString() replaces the current Run, whose first thread loads the document,
 * announces the page count and may start helpers; they all take page numbers from one shared
 * counter in work(). findOnPage() consults a text cache that outlives single finds, and finish()
 * holds a page's matches until the earlier pages are in. Whatever a Run sends passes through its
 * deliver function, which drops it unless that Run is still the current one.
 */
#include "PdfTextFinder.h"

#include "Dispatch.h"

#include <QHash>
#include <QPointer>
#include <QThread>

#include <poppler-qt6.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Words = std::vector<std::unique_ptr<Poppler::TextBox>>;

// The page text alone, exactly as pageText() builds it.
QString joinWords(const Words &words)
{
    // Must use the same separators as pageTextOf(): the text kept from here decides whether a page
    // is opened again, while the matches are looked up in the other one.
    QString text;
    for (size_t w = 0; w < words.size(); ++w) {
        text += words[w]->text();
        if (w + 1 < words.size())
            text += words[w]->hasSpaceAfter() ? QLatin1Char(' ') : QLatin1Char('\n');
    }
    return text;
}

PdfTextFinder::PageText pageTextOf(const Words &words)
{
    PdfTextFinder::PageText result;
    for (size_t w = 0; w < words.size(); ++w) {
        const Poppler::TextBox &word = *words[w];
        const QString text = word.text();
        result.text += text;
        for (int i = 0; i < text.size(); ++i)
            result.boxes << word.charBoundingBox(i);
        // The words "ab" (space after it) and "c" give "ab c" and four boxes, the third one null,
        // so that boxes[i] always belongs to text[i].
        if (w + 1 < words.size()) {
            result.text += word.hasSpaceAfter() ? QLatin1Char(' ') : QLatin1Char('\n');
            result.boxes << QRectF();
        }
    }
    return result;
}

// Pages per extra worker: a short book is read by one worker, which saves
// loading the file again for a few pages.
constexpr int PagesPerWorker = 16;

// Half the ideal thread count, kept within 1 to 4: 8 threads give 4 workers, a single thread gives
// 0, raised to 1.
int workerLimit()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

} // namespace

struct PdfTextFinder::TextCache {
    std::mutex mutex;
    QHash<int, QString> texts;
    std::atomic<int> reads{0};
};

// State of one find, kept alive by its threads as well as by m_run. The search, the path and
// deliver are set before the first thread starts, and count before the helpers do, so they are
// read without a lock.
struct PdfTextFinder::Run {
    std::atomic<bool> stopped{false};
    QString path;
    QString search;
    std::shared_ptr<TextCache> texts;
    std::function<void(std::function<void(PdfTextFinder *)>)> deliver;

    int count = 0;
    std::atomic<int> next{0};
    // Pages found out of order wait here until the pages before them are in.
    std::mutex mutex;
    std::vector<QList<PdfSelection>> found;
    std::vector<char> ready;
    int delivered = 0;

    QList<PdfSelection> findOnPage(Poppler::Document &document, int index);
    void finish(int index, QList<PdfSelection> matches);
    void deliverEnd()
    {
        deliver([](PdfTextFinder *f) {
            // Cleared before the signal, so that a slot already sees isFinding() as false.
            f->m_finding = false;
            emit f->findEnded();
        });
    }
    void work(Poppler::Document &document);
};

QList<PdfSelection> PdfTextFinder::Run::findOnPage(Poppler::Document &document, int index)
{
    QString known;
    bool isKnown = false;
    {
        std::lock_guard lock(texts->mutex);
        auto it = texts->texts.constFind(index);
        if (it != texts->texts.constEnd()) {
            known = *it;
            isKnown = true;
        }
    }
    // A page whose kept text lacks the search is settled here, without touching the document.
    if (isKnown && !known.contains(search, Qt::CaseInsensitive))
        return {};
    std::unique_ptr<Poppler::Page> page(document.page(index));
    if (!page)
        return {};
    const Words words = page->textList();
    ++texts->reads;
    if (!isKnown) {
        // The plain text is tested first; the costlier character boxes are built only for a page
        // that contains the search.
        const QString text = joinWords(words);
        {
            std::lock_guard lock(texts->mutex);
            texts->texts.insert(index, text);
        }
        if (!text.contains(search, Qt::CaseInsensitive))
            return {};
    }
    return matchesInText(pageTextOf(words), index, search);
}

void PdfTextFinder::Run::finish(int index, QList<PdfSelection> matches)
{
    std::lock_guard lock(mutex);
    found[index] = std::move(matches);
    ready[index] = 1;
    // Posted under the lock, so that the pages reach the GUI thread in order.
    while (delivered < count && ready[delivered]) {
        // With 3 pages, page 2 finishing first sends nothing, page 0 then sends itself, and page 1
        // sends 1, 2 and the end.
        const int page = delivered++;
        QList<PdfSelection> batch = std::move(found[page]);
        found[page] = {};
        deliver([page, batch](PdfTextFinder *f) { emit f->pageFound(page, batch); });
    }
    if (delivered == count) {
        deliverEnd();
        delivered = count + 1;
    }
}

void PdfTextFinder::Run::work(Poppler::Document &document)
{
    // A stop takes effect between pages: the page in hand is still read, and deliver drops its
    // matches.
    while (!stopped) {
        const int index = next.fetch_add(1);
        if (index >= count)
            return;
        finish(index, findOnPage(document, index));
    }
}

PdfTextFinder::PdfTextFinder(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_texts(std::make_shared<TextCache>())
{
}

PdfTextFinder::~PdfTextFinder()
{
    cancel();
}

void PdfTextFinder::cancel()
{
    // The threads hold the Run themselves, so letting go of it here does not wait for them. No
    // findEnded follows a cancelled find.
    if (m_run)
        m_run->stopped = true;
    m_run.reset();
    m_finding = false;
}

int PdfTextFinder::pagesRead() const
{
    return m_texts->reads.load();
}

PdfTextFinder::PageText PdfTextFinder::pageText(const Poppler::Page &page)
{
    return pageTextOf(page.textList());
}

QList<PdfSelection> PdfTextFinder::matchesInText(const PageText &page, int pageIndex, const QString &search)
{
    QList<PdfSelection> matches;
    // An empty search would match at 0 without ever moving `from`, and the loop would not end.
    if (search.isEmpty())
        return matches;
    int from = 0;
    for (;;) {
        const int at = page.text.indexOf(search, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        PdfSelection selection;
        selection.pageIndex = pageIndex;
        selection.text = page.text.mid(at, search.size());
        // A match of 4 characters at 50 takes 34 characters from 40; one at 5 starts at 0 and
        // takes 29.
        const int start = std::max(0, at - 10);
        selection.snippet = page.text.mid(start, at + search.size() + 20 - start);
        QRectF line;
        for (int i = at; i < at + search.size() && i < page.boxes.size(); ++i) {
            if (page.text[i] == QLatin1Char('\n')) {
                if (!line.isNull())
                    selection.rects << line;
                line = QRectF();
                continue;
            }
            const QRectF box = page.boxes[i];
            if (!box.isNull())
                line = line.isNull() ? box : line.united(box);
        }
        if (!line.isNull())
            selection.rects << line;
        matches << selection;
        // Matches do not overlap: "aa" is found once in "aaa".
        from = at + search.size();
    }
    return matches;
}

void PdfTextFinder::beginFindString(const QString &text)
{
    cancel();
    auto run = std::make_shared<Run>();
    m_run = run;
    m_finding = true;
    run->path = m_filePath;
    run->search = text;
    run->texts = m_texts;
    QPointer<PdfTextFinder> self(this);
    // Results reach this finder only while the find is still its current one.
    // The run is held weakly by the posted steps: a finished find frees its
    // buffers at once.
    std::weak_ptr<Run> weak = run;
    // Stored inside the Run itself, so a strong pointer captured here would keep the Run alive for
    // good.
    run->deliver = [self, weak](std::function<void(PdfTextFinder *)> fn) {
        Dispatch::main([self, weak, fn] {
            const std::shared_ptr<Run> current = weak.lock();
            if (self && current && !current->stopped && self->m_run == current)
                fn(self);
        });
    };
    std::thread([run] {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(run->path);
        // A file that does not load or is locked counts as 0 pages: the find begins and ends at
        // once.
        run->count = document && !document->isLocked() ? std::max(0, document->numPages()) : 0;
        run->found.resize(size_t(run->count));
        run->ready.assign(size_t(run->count), 0);
        run->deliver([count = run->count](PdfTextFinder *f) { emit f->findBegan(count); });
        if (run->count == 0) {
            run->deliverEnd();
            return;
        }
        // 16 pages give no helper, 17 give one and 33 two, as far as workerLimit() allows.
        const int helpers = std::min(workerLimit() - 1, (run->count - 1) / PagesPerWorker);
        for (int h = 0; h < helpers; ++h) {
            std::thread([run] {
                std::unique_ptr<Poppler::Document> own = Poppler::Document::load(run->path);
                // A helper without a usable document just leaves; the pages it would have taken go
                // to the other workers through the shared counter.
                if (own && !own->isLocked())
                    run->work(*own);
            }).detach();
        }
        run->work(*document);
    }).detach();
}
