#include "PdfTextFinder.h"

#include "Dispatch.h"

#include <QPointer>

#include <poppler-qt6.h>

#include <atomic>
#include <thread>

struct PdfTextFinder::Run {
    std::atomic<bool> stopped{false};
};

PdfTextFinder::PdfTextFinder(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
}

PdfTextFinder::~PdfTextFinder()
{
    cancel();
}

void PdfTextFinder::cancel()
{
    if (m_run)
        m_run->stopped = true;
    m_run.reset();
    m_finding = false;
}

PdfTextFinder::PageText PdfTextFinder::pageText(const Poppler::Page &page)
{
    PageText result;
    const auto words = page.textList();
    for (size_t w = 0; w < words.size(); ++w) {
        const Poppler::TextBox &word = *words[w];
        const QString text = word.text();
        for (int i = 0; i < text.size(); ++i) {
            result.text += text[i];
            result.boxes << word.charBoundingBox(i);
        }
        if (w + 1 < words.size()) {
            result.text += word.hasSpaceAfter() ? QLatin1Char(' ') : QLatin1Char('\n');
            result.boxes << QRectF();
        }
    }
    return result;
}

QList<PdfSelection> PdfTextFinder::matchesInText(const PageText &page, int pageIndex, const QString &search)
{
    QList<PdfSelection> matches;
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
    QPointer<PdfTextFinder> self(this);
    // Results reach this finder only while the find is still its current one.
    auto deliver = [self, run](std::function<void(PdfTextFinder *)> fn) {
        Dispatch::main([self, run, fn] {
            if (self && !run->stopped && self->m_run == run)
                fn(self);
        });
    };
    std::thread([path = m_filePath, text, run, deliver] {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        const int count = document && !document->isLocked() ? document->numPages() : 0;
        deliver([count](PdfTextFinder *f) { emit f->findBegan(count); });
        for (int i = 0; i < count && !run->stopped; ++i) {
            std::unique_ptr<Poppler::Page> page(document->page(i));
            QList<PdfSelection> matches;
            if (page)
                matches = matchesInText(pageText(*page), i, text);
            deliver([i, matches](PdfTextFinder *f) { emit f->pageFound(i, matches); });
        }
        deliver([](PdfTextFinder *f) {
            f->m_finding = false;
            emit f->findEnded();
        });
    }).detach();
}
