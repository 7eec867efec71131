/*
 * Shows one row of PDF pages, scales and scrolls it, and follows clicks on links. setPageNumber
 * picks the row, measures it at scale 1.0 and asks for renders; setScaleFactor turns that
 * measurement into a scale, so the page has to be set before the zoom. Rendering is asynchronous:
 * requestRenders posts an event, sendRenderRequest turns the row and its neighbours into jobs, and
 * a finished page comes back as a signal that repaints the viewport. Page rectangles are not
 * stored but worked out from the row, the scale and the scroll bars, for painting and hit-testing
 * alike.
 */
#include "TarnoPDFView.h"

#include "NotificationCenter.h"
#include "PdfPageRenderer.h"
#include "ViewerPageScroller.h"
#include "ZoomSteps.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds, shared by all views in the process; a changed value counts from the next wheel
// event, when the timer is started with it.
int g_interactiveInterval = 500;
// Registered with Qt so that the number cannot clash with another event type obtained the same
// way.
const QEvent::Type RenderRequestEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

TarnoPDFView::TarnoPDFView(const QRect &frame, Poppler::Document *document, const QString &filePath, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
    , m_renderer(new PdfPageRenderer(filePath, this))
{
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new ViewerPageScroller(Qt::Vertical, this));
    setHorizontalScrollBar(new ViewerPageScroller(Qt::Horizontal, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::NoFocus);
    // Outside the interactive window presses, drags and wheels belong to
    // the viewer's input view behind this one.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Single shot and restarted by each scrollWheel call, so the window closes only once the wheel
    // has been quiet for the whole interval.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { setIsInteractive(false); });
    connect(m_renderer, &PdfPageRenderer::pageRendered, this, [this](int index) {
        // A shown page is painted at once, not after the next round of
        // events: the reader is waiting for it.
        if (m_rowPages.contains(index))
            viewport()->repaint();
    });
}

// The renderer, the timer and the scroll bars are children of the view and go with it through Qt's
// ownership; the document is not deleted here.
TarnoPDFView::~TarnoPDFView() = default;

// The cached sizes belong to the old document and are dropped with it. Null also empties the row,
// which leaves paintEvent with only the background to fill and sendRenderRequest with nothing to
// queue.
void TarnoPDFView::setDocument(Poppler::Document *document)
{
    m_document = document;
    m_pageSizes.clear();
    if (!document) {
        m_rowPages.clear();
        m_rowSize = QSizeF();
    }
    viewport()->update();
}

int TarnoPDFView::pageCount() const
{
    return m_document ? m_document->numPages() : 0;
}

void TarnoPDFView::setDisplayMode(DisplayMode mode)
{
    // Every turn restates the mode: nothing to lay out again.
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    // Until the first setPageNumber the index is -1 and there is no row to rebuild; the mode is
    // only remembered.
    if (m_pageNumber >= 0) {
        m_rowPages = rowFor(m_pageNumber);
        requestRenders();
    }
    viewport()->update();
}

// In single-page mode rowFor ignores this switch, so the rebuilt row equals the old one.
void TarnoPDFView::setDisplaysAsBook(bool asBook)
{
    if (asBook == m_displaysAsBook)
        return;
    m_displaysAsBook = asBook;
    if (m_pageNumber >= 0) {
        m_rowPages = rowFor(m_pageNumber);
        requestRenders();
    }
    viewport()->update();
}

// Gives the 0-based indexes of the row that holds `index`, with -1 for an empty half. As a book,
// index 0 gives {-1, 0}, and 3 or 4 both give {3, 4}; otherwise 2 or 3 give {2, 3}. A last page
// without a partner, such as index 4 of 5 pages in plain two-up, gives {4, -1}.
QList<int> TarnoPDFView::rowFor(int index) const
{
    if (m_displayMode == SinglePage)
        return {index};
    const int count = pageCount();
    int left;
    if (m_displaysAsBook) {
        if (index == 0)
            return {-1, 0};
        left = index % 2 == 1 ? index : index - 1;
    } else {
        left = index - index % 2;
    }
    return {left, left + 1 < count ? left + 1 : -1};
}

// Size at scale 1.0, looked up in the view's own cache, then in the renderer's list, then in the
// document. An index outside the document, -1 for an empty half included, gives an invalid size.
QSizeF TarnoPDFView::pageSize(int index) const
{
    if (!m_document || index < 0 || index >= m_document->numPages())
        return QSizeF();
    auto found = m_pageSizes.constFind(index);
    if (found != m_pageSizes.constEnd())
        return *found;
    // Read by the renderer's worker: asking this document for a page far
    // from the ones seen so far reads the page tree up to it on this thread.
    const QList<QSizeF> read = m_renderer->pageSizes();
    // The list counts only when it has an entry for each page of the document; otherwise the
    // document is asked directly.
    if (index < read.size() && read.size() == m_document->numPages())
        return read[index];
    std::unique_ptr<Poppler::Page> page(m_document->page(index));
    const QSizeF size = page ? page->pageSizeF() : QSizeF();
    // An invalid size from a page that could not be opened is kept too, so it is not tried again
    // until setDocument clears the cache.
    m_pageSizes.insert(index, size);
    return size;
}

// One size for each slot of the row. For {-1, 0} slot 0 copies the size of slot 1, so the spread
// keeps its full width and page 0 stands on the right half.
QList<QSizeF> TarnoPDFView::slotSizes(const QList<int> &row) const
{
    QList<QSizeF> sizes;
    for (int index : row)
        sizes << pageSize(index);
    // An empty half takes its neighbour's size.
    for (int i = 0; i < row.size(); ++i) {
        if (row[i] < 0 && row.size() == 2)
            sizes[i] = sizes[1 - i];
    }
    return sizes;
}

void TarnoPDFView::setPageNumber(int index)
{
    if (index < 0)
        index = 0;
    // Also the way out when there is no document: the count is then 0 and even index 0 is past the
    // end.
    if (index >= pageCount())
        return;
    const bool changed = index != m_pageNumber;
    m_pageNumber = index;
    m_rowPages = rowFor(index);
    // Widths add up and the tallest page sets the height: 600x800 beside 600x850 makes a row of
    // 1200x850.
    QSizeF row;
    for (const QSizeF &size : slotSizes(m_rowPages))
        row = QSizeF(row.width() + size.width(), std::max(row.height(), size.height()));
    m_rowSize = row;
    // Needs the new m_rowSize, because the ranges come from the row's scaled size.
    updateScrollRanges();
    requestRenders();
    viewport()->update();
    if (changed)
        post();
}

void TarnoPDFView::post()
{
    if (!m_monitoring)
        return;
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("changedPDFPage"), this, {{QStringLiteral("currentPage"), QString::number(m_pageNumber)}});
}

// The scale is stored before documentSize is called, since that reads m_scale; the second fit can
// therefore test the height that the first one produced. With an area 1000 wide and a scroll bar
// hint of 12, the second fit gets a width of 988.
QRect TarnoPDFView::setScaleFactor(int step, const QSizeF &viewSize)
{
    m_scale = ZoomSteps::scaleFor(step, m_rowSize, viewSize, m_scale);
    // The vertical scroller takes its width from the page area, so a page
    // fitted to the width but taller than the area is fitted to what is left
    // beside it rather than scrolling sideways.
    if (step == ZoomSteps::PageWidth && documentSize().height() > viewSize.height())
        m_scale = ZoomSteps::scaleFor(
            step, m_rowSize, QSizeF(viewSize.width() - verticalScrollBar()->sizeHint().width(), viewSize.height()),
            m_scale);
    updateScrollRanges();
    // The top of the page: the vertical scroller's start.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    requestRenders();
    viewport()->update();
    return geometry();
}

QSizeF TarnoPDFView::documentSize() const
{
    return m_rowSize * m_scale;
}

// The range is how far the row sticks out of the viewport, rounded up so that its last fraction
// can be reached: 1200.4 wide in a viewport of 1000 gives 0 to 201. A row that fits gets 0 to 0.
void TarnoPDFView::updateScrollRanges()
{
    const QSizeF doc = documentSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(doc.width())) - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(doc.height())) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Each axis is settled by itself: a row smaller than the viewport is centred, a larger one is
// shifted back by the scroll value. A width of 600 in 1000 starts at x = 200.
QRectF TarnoPDFView::documentRectInViewport() const
{
    const QSizeF doc = documentSize();
    const QSize view = viewport()->size();
    const double x = doc.width() < view.width() ? (view.width() - doc.width()) / 2 : -horizontalScrollBar()->value();
    const double y = doc.height() < view.height() ? (view.height() - doc.height()) / 2 : -verticalScrollBar()->value();
    return QRectF(QPointF(x, y), doc);
}

// Adds up the widths of the slots to the left. All pages hang from the row's top edge, so a
// shorter page leaves its gap at the bottom.
QRectF TarnoPDFView::pageRectInViewport(int slot) const
{
    if (slot < 0 || slot >= m_rowPages.size())
        return QRectF();
    const QList<QSizeF> sizes = slotSizes(m_rowPages);
    const QRectF doc = documentRectInViewport();
    double x = doc.x();
    for (int i = 0; i < slot; ++i)
        x += sizes[i].width() * m_scale;
    return QRectF(x, doc.y(), sizes[slot].width() * m_scale, sizes[slot].height() * m_scale);
}

// Compares squared distances, which are 0 inside a page. The comparison is strict, so on a tie the
// left page wins.
int TarnoPDFView::pageNearestToPoint(const QPointF &point) const
{
    int best = -1;
    double bestDistance = 0;
    for (int slot = 0; slot < m_rowPages.size(); ++slot) {
        if (m_rowPages[slot] < 0)
            continue;
        const QRectF rect = pageRectInViewport(slot);
        const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
        const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
        const double distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = m_rowPages[slot];
            bestDistance = distance;
        }
    }
    return best;
}

// A page outside the row has slot -1, hence an empty rectangle and the answer (-1, -1), which also
// avoids dividing by zero. Points beside the page are not clamped and give values below 0 or above
// 1.
QPointF TarnoPDFView::toPagePoint(int pageIndex, const QPointF &viewportPoint) const
{
    const int slot = m_rowPages.indexOf(pageIndex);
    const QRectF rect = pageRectInViewport(slot);
    if (rect.isEmpty())
        return QPointF(-1, -1);
    return QPointF((viewportPoint.x() - rect.x()) / rect.width(), (viewportPoint.y() - rect.y()) / rect.height());
}

// Both the render jobs and the cache lookup in paintEvent take their size from here; if the two
// differed, a finished render would not be found.
QSize TarnoPDFView::pixelSizeFor(int index) const
{
    return PdfPageRenderer::cappedPixelSize(pageSize(index) * m_scale * devicePixelRatioF());
}

// The flag folds several calls within one event into one posted request, whose sizes are worked
// out only when it is sent.
void TarnoPDFView::requestRenders()
{
    if (m_renderRequestPending)
        return;
    m_renderRequestPending = true;
    // Ahead of the events already waiting (a first show queues many): the
    // workers should not idle while they are handled.
    QCoreApplication::postEvent(this, new QEvent(RenderRequestEvent), Qt::HighEventPriority);
}

bool TarnoPDFView::event(QEvent *event)
{
    if (event->type() == RenderRequestEvent) {
        sendRenderRequest();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// Reached from the posted event and from paintEvent; whichever comes first clears the flag, and
// the other then does nothing.
void TarnoPDFView::sendRenderRequest()
{
    if (!m_renderRequestPending)
        return;
    m_renderRequestPending = false;
    if (!m_document || m_rowPages.isEmpty())
        return;
    QList<PdfPageRenderer::Job> jobs;
    auto add = [&](const QList<int> &row, int bands) {
        for (int index : row) {
            if (index >= 0)
                jobs.append({index, pixelSizeFor(index), bands});
        }
    };
    // A page shown alone is rendered by all workers at once, in bands; a
    // spread's two pages already keep two workers busy.
    const int shown = int(std::count_if(m_rowPages.cbegin(), m_rowPages.cend(), [](int index) { return index >= 0; }));
    add(m_rowPages, shown == 1 ? PdfPageRenderer::WorkerCount : 1);
    // Prefetch the rows beside the shown one, next first, at the same scale.
    int last = -1;
    // Starting values that lose to any real index, so the -1 of an empty half cannot become an end
    // of the row. As a book, row {3, 4} leads to the rows of 5 and 2, which are {5, 6} and {1, 2}.
    int first = pageCount();
    for (int index : m_rowPages) {
        if (index >= 0) {
            last = std::max(last, index);
            first = std::min(first, index);
        }
    }
    if (last + 1 < pageCount())
        add(rowFor(last + 1), 1);
    if (first - 1 >= 0)
        add(rowFor(first - 1), 1);
    m_renderer->request(jobs);
}

// The attribute is the flag's opposite and has to change with it, or mouse events would go to the
// wrong view.
void TarnoPDFView::setIsInteractive(bool interactive)
{
    m_isInteractive = interactive;
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
}

void TarnoPDFView::setInteractiveIntervalForTests(int milliseconds)
{
    g_interactiveInterval = milliseconds;
}

void TarnoPDFView::scrollWheel(QWheelEvent *event)
{
    scrollWheel(event->angleDelta(), event->pixelDelta());
}

// Restarts the window, then scrolls. Two null deltas make the view non-interactive at once.
void TarnoPDFView::scrollWheel(const QPoint &angleDelta, const QPoint &pixelDelta)
{
    m_timer->start(g_interactiveInterval);
    setIsInteractive(!angleDelta.isNull() || !pixelDelta.isNull());
    // The hand-over scrolls too, or the first notch of every scroll is lost.
    QPoint step = pixelDelta;
    if (step.isNull())
        step = angleDelta * verticalScrollBar()->singleStep() * 3 / 120;
    // Subtracted, because a positive delta moves towards the start of the range; setValue clamps
    // at both ends.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - step.y());
}

void TarnoPDFView::wheelEvent(QWheelEvent *event)
{
    // Only reached inside the interactive window; every notch keeps it open.
    scrollWheel(event);
    event->accept();
}

// Accepting the press stops it from going on to the parent widget, so the matching release arrives
// here.
void TarnoPDFView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

// Only the left button follows links. The nearest page is taken even for a click beside it, but
// such a point lies outside 0 to 1 and so misses the links within the page.
void TarnoPDFView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_document || event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    const int index = pageNearestToPoint(point);
    if (index < 0)
        return;
    const QPointF at = toPagePoint(index, point);
    std::unique_ptr<Poppler::Page> page(m_document->page(index));
    if (!page)
        return;
    // Link areas are in the same 0 to 1 page coordinates as `at`. The first area that holds the
    // point ends the search, whether or not its action is followed.
    for (const auto &link : page->links()) {
        if (!link->linkArea().normalized().contains(at))
            continue;
        if (link->linkType() == Poppler::Link::Browse) {
            const auto *browse = static_cast<const Poppler::LinkBrowse *>(link.get());
            if (onClickLink)
                onClickLink(QUrl(browse->url()));
        } else if (link->linkType() == Poppler::Link::Goto) {
            const auto *go = static_cast<const Poppler::LinkGoto *>(link.get());
            // Poppler counts destination pages from 1, setPageNumber from 0. Links into other
            // files are left alone.
            if (!go->isExternal())
                setPageNumber(go->destination().pageNumber() - 1);
        }
        // Launch, script and every other action never run.
        return;
    }
}

// Page positions are read from the scroll bars while painting, so a repaint is all that a scroll
// needs.
void TarnoPDFView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// Flips the vertical axis: with a maximum of 500, y = 500 gives value 0, the top, and y = 0 gives
// 500. scrollPoint does the reverse.
void TarnoPDFView::scrollToPoint(const QPointF &point)
{
    horizontalScrollBar()->setValue(int(point.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() - int(point.y()));
}

QPointF TarnoPDFView::scrollPoint() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->maximum() - verticalScrollBar()->value());
}

void TarnoPDFView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    viewport()->update();
}

void TarnoPDFView::setCurrentSelection(const PdfSelection &selection)
{
    m_currentSelection = selection;
    viewport()->update();
}

void TarnoPDFView::setHighlightedSelections(const QList<PdfSelection> &selections)
{
    m_highlighted = selections;
    viewport()->update();
}

void TarnoPDFView::clearMonitor()
{
    m_monitoring = false;
}

// The scale stays as it was; only the ranges and page steps depend on the viewport's size.
void TarnoPDFView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void TarnoPDFView::paintEvent(QPaintEvent *)
{
    // A request still waiting goes out first, so the workers can start while this paint draws what
    // is already cached.
    sendRenderRequest();
    QPainter painter(viewport());
    if (!m_document || m_rowPages.isEmpty()) {
        painter.fillRect(viewport()->rect(), m_background);
        return;
    }
    const QRectF document = documentRectInViewport();
    // The surround only, so that no pixel is filled twice.
    const QRegion surround = QRegion(viewport()->rect()) - QRegion(document.toAlignedRect());
    for (const QRect &r : surround)
        painter.fillRect(r, m_background);
    painter.fillRect(document, Qt::white);
    const double ratio = devicePixelRatioF();
    // Stays true only when no shown page is still waiting for its exact render. A page that failed
    // or has no pixels does not hold it back.
    bool final = true;
    for (int slot = 0; slot < m_rowPages.size(); ++slot) {
        const int index = m_rowPages[slot];
        if (index < 0)
            continue;
        const QRectF rect = pageRectInViewport(slot);
        const QSize pixels = pixelSizeFor(index);
        QImage image = m_renderer->cached(index, pixels);
        if (image.isNull() && !m_renderer->failed(index, pixels) && !pixels.isEmpty()) {
            final = false;
            // A stand-in at another size until the exact one arrives.
            image = m_renderer->anyCached(index);
        }
        if (!image.isNull()) {
            const QSizeF shown = QSizeF(image.size()) / ratio;
            if (std::abs(shown.width() - rect.width()) < 1.0 && std::abs(shown.height() - rect.height()) < 1.0) {
                // The render is the shown size: placed on whole device
                // pixels it is copied, not resampled.
                const QPointF at(std::round(rect.x() * ratio) / ratio, std::round(rect.y() * ratio) / ratio);
                painter.drawImage(QRectF(at, shown), image);
            } else {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(rect, image);
            }
        }
        // Selection rectangles are in page units at scale 1.0 from the page's top left, so they
        // are scaled and then moved to the page's place. The colours are translucent to keep the
        // text readable, and the current selection is drawn over the highlights.
        auto drawSelection = [&](const PdfSelection &selection, const QColor &color) {
            if (selection.pageIndex != index)
                return;
            for (const QRectF &r : selection.rects)
                painter.fillRect(QRectF(rect.x() + r.x() * m_scale, rect.y() + r.y() * m_scale, r.width() * m_scale,
                                        r.height() * m_scale),
                                 color);
        };
        for (const PdfSelection &selection : std::as_const(m_highlighted))
            drawSelection(selection, QColor(255, 220, 0, 90));
        drawSelection(m_currentSelection, QColor(14, 136, 221, 110));
    }
    if (final)
        emit rowPainted(m_pageNumber);
}
