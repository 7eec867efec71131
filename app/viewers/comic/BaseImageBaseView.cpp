/*
 * Shows one comic page or two side by side and fetches their images at the size they are drawn.
 * Page numbers enter through setSinglePage() or setLeftPage() and reach load(), which finds the
 * path, asks the cache for an image and sets it in a callback, at once or later. Arrays indexed by
 * side record the page asked for, the page shown and the pending request, and the callback checks
 * them to drop late answers. setPageMode() has to run first: until it has built the pictures, the
 * page calls return without effect.
 */
#include "BaseImageBaseView.h"

#include "ContentsDataLoader.h"
#include "PageImageCache.h"
#include "TarnoImageView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Indexed by Side in load(), so the order must stay Single, Left, Right.
const QString SideSlots[] = {QStringLiteral("single"), QStringLiteral("left"), QStringLiteral("right")};

QSize roundedSize(const QSizeF &size)
{
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}

} // namespace

BaseImageBaseView::BaseImageBaseView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // Qt then skips erasing the background, so paintEvent() must fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BaseImageBaseView::~BaseImageBaseView()
{
    if (PageImageCache *cache = imageCache()) {
        // An id of 0 means nothing is pending. The callbacks capture this object, so open requests
        // are withdrawn before it goes.
        for (int id : m_requestId) {
            if (id)
                cache->cancel(id);
        }
    }
}

PageImageCache *BaseImageBaseView::imageCache() const
{
    // m_cache is a QPointer: if a cache set from outside is destroyed, the shared one takes over
    // again.
    return m_cache ? m_cache.data() : &PageImageCache::sharedCache();
}

QSizeF BaseImageBaseView::sizeForStep(int mode, int step, const QSizeF &base, const QSizeF &view)
{
    const double bw = base.width();
    const double bh = base.height();
    const double W = view.width();
    const double H = view.height();
    // A page of no size has no proportions to fit.
    const bool divisible = bw > 0 && bh > 0;
    double factor = 1.0;
    switch (step) {
    case 0:
        if (!divisible)
            return QSizeF();
        // Fits the whole page; the tighter side decides. A 100 x 200 page in a 300 x 400 view is
        // 200 wide at full height, which fits, so the result is 200 x 400.
        if (mode == 1)
            return W < H * bw / bh ? QSizeF(W, W * bh / bw) : QSizeF(H * bw / bh, H);
        // Two such pages would need a width of 400 at full height, more than 300, so the width
        // decides: 300 x 300, each half 150 wide.
        return W < 2 * H * bw / bh ? QSizeF(W, (W / 2) * bh / bw) : QSizeF(2 * H * bw / bh, H);
    case 2:
        if (!divisible)
            return QSizeF();
        // Fits the width only, so the height may exceed the view: the same page gives 300 x 600
        // alone and 300 x 300 as a spread.
        return mode == 1 ? QSizeF(W, W * bh / bw) : QSizeF(W, (W / 2) * bh / bw);
    case 3:
        factor = 0.25;
        break;
    case 4:
        factor = 0.5;
        break;
    case 5:
        factor = 0.75;
        break;
    case 7:
        factor = 1.25;
        break;
    case 8:
        factor = 1.5;
        break;
    case 9:
        factor = 1.75;
        break;
    case 10:
        factor = 2.0;
        break;
    // Steps without a case, such as 1 and 6, keep the factor 1.0, the base size.
    default:
        break;
    }
    // A spread doubles the width only: a 100 x 200 page at step 4 gives 100 x 100 in mode 2.
    return QSizeF((mode == 1 ? 1 : 2) * factor * bw, factor * bh);
}

void BaseImageBaseView::setPageMode(int mode, const QSizeF &baseSize)
{
    if (mode == m_pageMode)
        return;
    m_pageMode = mode;
    m_baseSize = baseSize;
    auto drop = [this](QPointer<TarnoImageView> &picture, Side side) {
        if (m_requestId[side])
            imageCache()->cancel(m_requestId[side]);
        // With m_requested at 0, a picture built later for this side starts empty; otherwise
        // reloadShownPages() would bring back the old page.
        m_requestId[side] = m_requested[side] = m_shown[side] = 0;
        delete picture.data();
        picture = nullptr;
    };
    if (mode == 2) {
        drop(m_singlePage, Single);
        resize(width() * 2, height());
        const int half = width() / 2;
        m_leftPage = new TarnoImageView(QRect(0, 0, half, height()), baseSize, this);
        m_rightPage = new TarnoImageView(QRect(half, 0, width() - half, height()), baseSize, this);
        // Applies the current step to the new spread, with the container's own doubled size as the
        // visible area. Mode 1 keeps the halved size until setScaleFactor() is called.
        setScaleFactor(m_scaleFactor, QSizeF(size()));
    } else if (mode == 1) {
        drop(m_leftPage, Left);
        drop(m_rightPage, Right);
        resize(width() / 2, height());
        m_singlePage = new TarnoImageView(QRect(QPoint(0, 0), size()), baseSize, this);
    } else {
        drop(m_singlePage, Single);
        drop(m_leftPage, Left);
        drop(m_rightPage, Right);
    }
    update();
}

QRect BaseImageBaseView::setScaleFactor(int step, const QSizeF &viewSize)
{
    m_scaleFactor = step;
    if (m_pageMode != 1 && m_pageMode != 2)
        return geometry();
    const QSizeF target = sizeForStep(m_pageMode, step, m_baseSize, viewSize);
    // A base size without proportions gives an empty target; the container then keeps its size.
    if (target.width() > 0 && target.height() > 0)
        resize(roundedSize(target));
    // Not left to resizeEvent(), which Qt delays while the widget is hidden: reloadShownPages()
    // reads the picture sizes right after this.
    layoutPictures();
    reloadShownPages();
    return geometry();
}

void BaseImageBaseView::setFrame(const QRect &frame)
{
    setGeometry(frame);
    layoutPictures();
}

void BaseImageBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPictures();
}

void BaseImageBaseView::layoutPictures()
{
    const int w = width();
    const int h = height();
    // A resize inside setPageMode() can lead here when the mode is set but its pictures are not
    // built yet, hence the pointer checks.
    if (m_pageMode == 2 && m_leftPage && m_rightPage) {
        m_leftPage->setGeometry(0, 0, w / 2, h);
        // The right half takes the odd pixel: a width of 801 splits into 400 and 401, leaving no
        // gap.
        m_rightPage->setGeometry(w / 2, 0, w - w / 2, h);
    } else if (m_pageMode == 1 && m_singlePage) {
        m_singlePage->setGeometry(0, 0, w, h);
    }
}

void BaseImageBaseView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

TarnoImageView *BaseImageBaseView::picture(Side side) const
{
    switch (side) {
    case Single:
        return m_singlePage;
    case Left:
        return m_leftPage;
    case Right:
        return m_rightPage;
    }
    return nullptr;
}

int BaseImageBaseView::shownPage(const TarnoImageView *p) const
{
    for (Side side : {Single, Left, Right}) {
        // Without the test of p, a null argument would match the first side that has no picture.
        if (p && picture(side) == p)
            return m_shown[side];
    }
    return 0;
}

QSize BaseImageBaseView::pixelSize(const TarnoImageView *p) const
{
    if (!p || p->width() <= 0 || p->height() <= 0)
        return QSize();
    // Device pixels, not widget units: 400 x 600 at a ratio of 1.5 asks for 600 x 900.
    return roundedSize(QSizeF(p->size()) * p->devicePixelRatioF());
}

void BaseImageBaseView::setSinglePage(int page)
{
    if (m_pageMode != 1 || !m_singlePage)
        return;
    load(Single, page, false);
}

void BaseImageBaseView::setLeftPage(int leftPage, int rightPage)
{
    if (m_pageMode != 2 || !m_leftPage || !m_rightPage)
        return;
    load(Left, leftPage, true);
    load(Right, rightPage, true);
}

void BaseImageBaseView::load(Side side, int page, bool clearOnFailure)
{
    TarnoImageView *target = picture(side);
    if (!target)
        return;
    PageImageCache *cache = imageCache();
    if (m_requestId[side]) {
        cache->cancel(m_requestId[side]);
        m_requestId[side] = 0;
    }
    // Must be set before the request: for a cached image the callback runs inside request() and
    // compares its page with this value.
    m_requested[side] = page;
    m_clearOnFailure[side] = clearOnFailure;
    const QString path = page > 0 ? ContentsDataLoader::sharedInstance().pagePath(page) : QString();
    if (path.isEmpty()) {
        // For a single page the old image and m_shown stay as they are, although m_requested
        // already holds the new number.
        if (clearOnFailure) {
            target->setImage(QImage());
            m_shown[side] = 0;
            emit pageImageChanged();
        }
        return;
    }
    QPointer<TarnoImageView> pictureGuard(target);
    const int id = cache->request(
        path, pixelSize(target), PageImageCache::ShownPage, this,
        [this, side, page, pictureGuard](const QImage &image) {
            m_requestId[side] = 0;
            // Drops an answer whose picture was deleted by a mode change, or whose page was
            // superseded: page 5 arriving after page 6 was asked for is ignored.
            if (!pictureGuard || m_requested[side] != page)
                return;
            if (image.isNull()) {
                if (!m_clearOnFailure[side])
                    return;
                pictureGuard->setImage(QImage());
                m_shown[side] = 0;
            } else {
                pictureGuard->setImage(image);
                m_shown[side] = page;
            }
            emit pageImageChanged();
        },
        SideSlots[side]);
    // A cached image was set inside the request; only a pending one has an id.
    if (id)
        m_requestId[side] = id;
}

void BaseImageBaseView::reloadShownPages()
{
    // After a zoom the pictures ask for their pages at the new size; they
    // keep the scaled image they have until it arrives.
    for (Side side : {Single, Left, Right}) {
        // Goes by the page requested, not the one shown, so a page still on its way is asked for
        // again at the new size.
        if (picture(side) && m_requested[side] > 0)
            load(side, m_requested[side], m_clearOnFailure[side]);
    }
}

void BaseImageBaseView::prefetchPages(const QList<int> &pages)
{
    // In a spread the left picture's size stands for both halves.
    const TarnoImageView *sample = m_pageMode == 1 ? m_singlePage.data() : m_leftPage.data();
    if (!sample)
        return;
    const QSize size = pixelSize(sample);
    PageImageCache *cache = imageCache();
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    for (int page : pages) {
        const QString path = page > 0 ? loader.pagePath(page) : QString();
        // No callback: the image is only meant to be in the cache for a later load(). The id is
        // not kept, so load() and the destructor do not cancel these requests.
        if (!path.isEmpty())
            cache->request(path, size, PageImageCache::Neighbour, this, nullptr);
    }
}
