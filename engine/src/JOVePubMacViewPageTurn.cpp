// The engine view's animated page turn: the shown spread is captured before
// and after a one-page step, the captures go into the turn layers above the
// page area, and a leaf edge sweeps across the turning page.
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "DataManager.h"
#include "FrameGeometry.h"
#include "JOVFirstPaintWatch.h"
#include "JOVWebView.h"
#include "JOVePubPageTurnView.h"
#include "ObjectValue.h"

#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Runs a two-page turn as a picture laid over the live pages. startTurn steps the book through
// animateTurn, which grabs the old spread, moves one page and shows the layers, then starts a
// timer for the sweep. The leaf edge fLeafEdge_ is the shared state: 1 is rest, a forward turn
// runs it from 1 to 0 and a backward one from 0 to 1, and each change recomputes the layer frames.
// The four img members carry captures only until placeImages hands them to the layers.
// finishTurnNow must come before a new turn, since both directions share the timers and the
// animation.
const int TraceProgress = 1;
const int TraceMoves = 8;
const float TurnSeconds = 0.25f;
const float LeadSeconds = 0.15f;

int milliseconds(float seconds)
{
    // Adding a half rounds to the nearest millisecond for the non-negative values used here; plain
    // truncation could lose one when the float product falls just short of a whole number.
    return int(seconds * 1000.0f + 0.5f);
}

} // namespace

// ---------------------------------------------------------------------------
// Timing

float JOVePubMacView::_animationDuration() const
{
    // Zero stands for no animation, and callers test for that: single-page mode or a paging effect
    // setting of 0 makes the turn a plain step.
    const bool effect = ObjectValue::intValue(settingValue(DataManager::PagingEffectKey, usesGlobalConfig())) != 0;
    return _isDualMode() && effect ? TurnSeconds : 0.0f;
}

// Zero whenever the duration is zero, so the sum of both is either 0 or 0.4 seconds.
float JOVePubMacView::leadTime() const
{
    return _animationDuration() > 0 ? LeadSeconds : 0.0f;
}

// ---------------------------------------------------------------------------
// Turns

void JOVePubMacView::startTurn(bool forward)
{
    // The book has already moved when this returns; the timer below only drives the picture of the
    // turn.
    const bool prepared = forward ? _animationToNext() : _animationToPrev();
    // The step may close the view, so this is checked before the host is told anything.
    if (m_closed)
        return;
    if (!prepared) {
        // A turn whose script call failed is no end of the book: nothing is told.
        if (!m_stepFailed)
            notify(Op::OnPageCantMoved, [forward](JOVePubMacViewDelegate &host) { host.OnPageCantMoved(!forward); });
        return;
    }
    // With the effect on this is 0.25 + 0.15 = 0.4 seconds, so the still layers stand for 400 ms
    // before the leaf moves.
    const float delay = leadTime() + _animationDuration();
    // Without a visible turn there is nothing to animate.
    if (delay <= 0 || !m_turnView || !m_turnView->anyShown())
        return;
    if (!m_leafTimer) {
        m_leafTimer = new QTimer(this);
        m_leafTimer->setSingleShot(true);
    }
    // The timer is reused, and the earlier connection holds the direction of its own turn. Left
    // connected, it would start that sweep as well.
    m_leafTimer->disconnect();
    connect(m_leafTimer, &QTimer::timeout, this, [this, forward] {
        if (m_closed)
            return;
        if (forward)
            _animationPrevToNextPage();
        else
            _animationNextToPrevPage();
    });
    m_leafTimer->start(milliseconds(delay));
}

// Ends a running turn at once, at any stage: waiting for the leaf, sweeping, or waiting for the
// end timer. With no turn running it changes nothing that shows.
void JOVePubMacView::finishTurnNow()
{
    if (m_leafTimer)
        m_leafTimer->stop();
    if (m_endTimer)
        m_endTimer->stop();
    if (m_leafAnimation)
        m_leafAnimation->stop();
    // Makes a paint watch that fires later do nothing, since its callback checks this flag before
    // capturing.
    m_newPagePending = false;
    if (m_turnView && m_turnView->anyShown()) {
        setFLeafEdge(1.0f);
        _hideLayers();
    }
}

bool JOVePubMacView::_animationToNext()
{
    return animateTurn(true);
}

bool JOVePubMacView::_animationToPrev()
{
    return animateTurn(false);
}

// A turn forward captures the page being left as the previous and top
// halves, backward as the bottom and next halves; the leaf then starts at
// the side the turn comes from.
bool JOVePubMacView::animateTurn(bool forward)
{
    // During TTS the page is not stepped here. The result is still true, so startTurn does not
    // report that the page can't move.
    if (m_bTTSIng)
        return true;
    // Must precede the captures and the step: a timer left over from the last turn would otherwise
    // hide or move the layers of this one.
    finishTurnNow();
    imgTopPage = imgBottomPage = imgPrevPage = imgNextPage = QImage();
    const bool animated = _animationDuration() > 0;
    // The old spread has to be grabbed before the step, because afterwards the web view no longer
    // holds it.
    if (animated) {
        if (forward)
            captureHalves(imgPrevPage, imgTopPage);
        else
            captureHalves(imgBottomPage, imgNextPage);
    }
    // On failure the captures are dropped before any layer is shown, so the reader keeps seeing
    // the live page.
    if (!(forward ? _moveToNextPage() : _moveToPrevPage())) {
        imgTopPage = imgBottomPage = imgPrevPage = imgNextPage = QImage();
        hideCover();
        trace(TraceMoves, __LINE__, __func__,
              forward ? QStringLiteral("moveToNextPage return NO") : QStringLiteral("moveToPrevPage return NO"));
        return false;
    }
    if (m_closed || !animated)
        return true;
    // The layers come first, because creating them sets the edge to 1 and the frames can't be set
    // without them. The starting edge and the old images follow, so that the view is first shown
    // already in place.
    _setupLayers();
    setFLeafEdge(forward ? 1.0f : 0.0f);
    _setLayerImages();
    _showLayers();
    captureNewPage(forward);
    return true;
}

// The web engine paints a page after the step has returned: the new page is
// captured at the main web view's first paint after it, at the latest when
// the leaf starts to move. Until then the layers above hide the new page's.
void JOVePubMacView::captureNewPage(bool forward)
{
    // The first call of a turn only sets the flag and waits for a paint; the second, from the
    // watch or from the leaf timer, captures. Without a surface to watch, the first call falls
    // through and captures at once.
    if (!m_newPagePending) {
        m_newPagePending = true;
        QWidget *surface = m_uMainWebView ? m_uMainWebView->focusProxy() : nullptr;
        if (surface) {
            // The view may be destroyed before the paint arrives, so the callback holds a guarded
            // pointer instead of a bare this.
            const QPointer<JOVePubMacView> self(this);
            new JOVFirstPaintWatch(surface, [self, forward] {
                if (self && !self->m_closed && self->m_newPagePending)
                    self->captureNewPage(forward);
            });
            return;
        }
    }
    m_newPagePending = false;
    if (forward)
        captureHalves(imgBottomPage, imgNextPage);
    else
        captureHalves(imgPrevPage, imgTopPage);
    // Only two of the four images are filled now. The old halves already sit in their layers, and
    // placing the empty ones would wipe them.
    placeImages(true);
}

void JOVePubMacView::_animationPrevToNextPage()
{
    if (m_bTTSIng || m_closed)
        return;
    // Last chance for the new page: no paint has been seen in the lead time, so whatever the view
    // shows now is captured.
    if (m_newPagePending)
        captureNewPage(true);
    const int duration = milliseconds(_animationDuration() + leadTime());
    // Created by whichever direction runs first and shared by both, so the value connection is
    // made only once. With this easing a quarter of the time gives an eighth of the way: after 100
    // of 400 ms a forward edge is at 0.875.
    if (!m_leafAnimation) {
        m_leafAnimation = new QVariantAnimation(this);
        m_leafAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_leafAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setFLeafEdge(value.toFloat()); });
    }
    const auto run = [&](float to, bool forward) {
        m_leafAnimation->stop();
        m_leafAnimation->setDuration(duration);
        // Starts from the current edge, not from a fixed 1, so the leaf doesn't jump.
        m_leafAnimation->setStartValue(fLeafEdge_);
        m_leafAnimation->setEndValue(to);
        m_leafAnimation->start();
        if (!m_endTimer) {
            m_endTimer = new QTimer(this);
            m_endTimer->setSingleShot(true);
        }
        // Removes the handler of the previous turn, which may have been for the other direction.
        m_endTimer->disconnect();
        connect(m_endTimer, &QTimer::timeout, this, [this, forward] {
            if (m_closed)
                return;
            if (forward)
                _didTurnPageForward();
            else
                _didTurnPageBackward();
        });
        m_endTimer->start(duration);
    };
    run(0.0f, true);
}

void JOVePubMacView::_animationNextToPrevPage()
{
    if (m_bTTSIng || m_closed)
        return;
    if (m_newPagePending)
        captureNewPage(false);
    const int duration = milliseconds(_animationDuration() + leadTime());
    if (!m_leafAnimation) {
        m_leafAnimation = new QVariantAnimation(this);
        m_leafAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_leafAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setFLeafEdge(value.toFloat()); });
    }
    // Mirrors the forward sweep with the edge running up to 1; animation and end timer get the
    // same duration and are stopped together by finishTurnNow.
    m_leafAnimation->stop();
    m_leafAnimation->setDuration(duration);
    m_leafAnimation->setStartValue(fLeafEdge_);
    m_leafAnimation->setEndValue(1.0f);
    m_leafAnimation->start();
    if (!m_endTimer) {
        m_endTimer = new QTimer(this);
        m_endTimer->setSingleShot(true);
    }
    m_endTimer->disconnect();
    connect(m_endTimer, &QTimer::timeout, this, [this] {
        if (!m_closed)
            _didTurnPageBackward();
    });
    m_endTimer->start(duration);
}

void JOVePubMacView::_didTurnPageForward()
{
    if (m_leafAnimation)
        m_leafAnimation->stop();
    // The sweep left the edge near 0, so it is put back to rest. A backward sweep heads for 1
    // anyway and needs no such step.
    setFLeafEdge(1.0f);
    _hideLayers();
}

void JOVePubMacView::_didTurnPageBackward()
{
    if (m_leafAnimation)
        m_leafAnimation->stop();
    _hideLayers();
}

// ---------------------------------------------------------------------------
// Captures

QImage JOVePubMacView::_capturePage()
{
    // A null image passes through halfOf unchanged, and placeImages(true) then leaves the layer's
    // present image alone.
    if (!uCaptureView)
        return QImage();
    ++m_captureCount;
    return uCaptureView->grab().toImage();
}

namespace {

QImage halfOf(const QImage &whole, bool right)
{
    if (whole.isNull())
        return whole;
    // Widths are in device pixels. An odd width gives its extra pixel to the right half: 1001
    // splits into 500 and 501, with no column lost or doubled.
    const int half = whole.width() / 2;
    QImage cut = right ? whole.copy(half, 0, whole.width() - half, whole.height()) : whole.copy(0, 0, half, whole.height());
    cut.setDevicePixelRatio(whole.devicePixelRatio());
    return cut;
}

} // namespace

QImage JOVePubMacView::_captureLeftPage()
{
    return halfOf(_capturePage(), false);
}

QImage JOVePubMacView::_captureRightPage()
{
    return halfOf(_capturePage(), true);
}

// Both halves of one capture: a spread is grabbed once.
void JOVePubMacView::captureHalves(QImage &left, QImage &right)
{
    const QImage whole = _capturePage();
    left = halfOf(whole, false);
    right = halfOf(whole, true);
}

// ---------------------------------------------------------------------------
// Layers

JOVePubPageTurnView *JOVePubMacView::pageTurnView() const
{
    return m_turnView;
}

void JOVePubMacView::_setupLayers()
{
    // Safe to call repeatedly: an existing turn view is kept with its edge and images.
    if (m_turnView || m_closed)
        return;
    auto *view = new JOVePubPageTurnView(this);
    view->setGeometry(rect());
    view->hide();
    m_turnView = view;
    fLeafEdge_ = 1.0f;
    _setupLayersForDualMode();
}

void JOVePubMacView::_releaseLayers()
{
    if (m_turnView)
        m_turnView->deleteLater();
    // Cleared at once although deletion is deferred, so that the layer methods return early
    // meanwhile.
    m_turnView = nullptr;
}

void JOVePubMacView::_setupLayersForDualMode()
{
    if (!m_turnView)
        return;
    m_turnView->reverseMirrored = !_isDualMode();
    m_turnView->reverseOverlayAlpha = _isDualMode() ? 0.0 : 0.25;
}

void JOVePubMacView::setFLeafEdge(float edge)
{
    fLeafEdge_ = edge;
    _setLayerFrames();
}

void JOVePubMacView::_setLayerFrames()
{
    JOVePubPageTurnView *view = m_turnView;
    if (!view)
        return;
    const qreal H = view->height();
    // The frames are computed with the origin at the bottom left, while widgets count from the
    // top. The capture rectangle is converted going in and the outer layers coming out.
    const QRectF capture = uCaptureView ? FrameGeometry::toBottomLeft(QRectF(uCaptureView->geometry()), height()) : QRectF();
    const JOVePubPageTurnView::Frames f = JOVePubPageTurnView::frames(fLeafEdge_, _isDualMode(), capture);
    const auto place = [H](const QRectF &frame) { return QRectF(FrameGeometry::fromBottomLeft(frame, H)); };
    view->topPageShadowLayer.opacity = f.shadowOpacity;
    if (_isDualMode())
        view->bottomPageShadowLayer.opacity = f.shadowOpacity;
    view->topPageLayer.frame = place(f.topPage);
    view->topPageReverseLayer.frame = place(f.topPageReverse);
    view->bottomPageLayer.frame = place(f.bottomPage);
    view->topPageShadowLayer.frame = place(f.topPageShadow);
    // Sublayers lie inside their holder, which is as high as they are.
    view->topPageReverseImageLayer.frame = f.topPageReverseImage;
    // The overlay takes the frame of the reverse image so that it covers exactly that picture.
    view->topPageReverseOverlayLayer.frame = f.topPageReverseImage;
    view->topPageReverseShadingLayer.frame = f.topPageReverseShading;
    view->bottomPageShadowLayer.frame = f.bottomPageShadow;
    view->leftPageLayer.frame = place(f.leftPage);
    view->update();
}

void JOVePubMacView::placeImages(bool presentOnly)
{
    JOVePubPageTurnView *view = m_turnView;
    if (!view)
        return;
    const auto put = [presentOnly](JOVePubPageTurnView::Layer &layer, const QImage &image) {
        if (!presentOnly || !image.isNull())
            layer.image = image;
    };
    // In a spread the left layer holds the old left page on a forward turn, the top layer the old
    // right page, the leaf's reverse the new left page and the bottom layer the new right page.
    // Backward the same places hold new left, new right, old left and old right.
    if (_isDualMode()) {
        put(view->leftPageLayer, imgPrevPage);
        put(view->topPageLayer, imgTopPage);
        put(view->topPageReverseImageLayer, imgBottomPage);
        put(view->bottomPageLayer, imgNextPage);
    } else {
        put(view->topPageLayer, imgTopPage);
        put(view->topPageReverseImageLayer, imgTopPage);
        put(view->leftPageLayer, imgTopPage);
        put(view->bottomPageLayer, imgBottomPage);
    }
    // Each image is dropped once placed.
    imgTopPage = imgBottomPage = imgPrevPage = imgNextPage = QImage();
    view->update();
}

void JOVePubMacView::_setLayerImages()
{
    placeImages(false);
}

void JOVePubMacView::_showLayers()
{
    _setupLayers();
    JOVePubPageTurnView *view = m_turnView;
    if (!view)
        return;
    // Repeated on each showing, because the page mode may have changed since the view was created.
    _setupLayersForDualMode();
    view->setGeometry(rect());
    _updateLayoutSubviews();
    for (JOVePubPageTurnView::Layer *layer :
         {&view->leftPageLayer, &view->topPageLayer, &view->topPageReverseLayer, &view->topPageReverseImageLayer,
          &view->bottomPageLayer, &view->topPageShadowLayer})
        layer->shown = true;
    view->show();
    view->raise();
    view->update();
}

void JOVePubMacView::_hideLayers()
{
    JOVePubPageTurnView *view = m_turnView;
    if (!view)
        return;
    trace(TraceProgress, __LINE__, __func__, QStringLiteral("_hideLayers"));
    for (JOVePubPageTurnView::Layer *layer : {&view->leftPageLayer, &view->topPageLayer,
                                              &view->topPageReverseImageLayer, &view->bottomPageLayer,
                                              &view->topPageReverseLayer, &view->topPageShadowLayer})
        layer->shown = false;
    // The reverse layer is left out because placeImages gives it no image; its picture is in the
    // image layer inside it. Emptying the others releases the captures between turns.
    for (JOVePubPageTurnView::Layer *layer : {&view->leftPageLayer, &view->topPageLayer,
                                              &view->topPageReverseImageLayer, &view->bottomPageLayer,
                                              &view->topPageShadowLayer})
        layer->image = QImage();
    // An overlay with nothing to show is no longer composed over the pages.
    view->hide();
}

void JOVePubMacView::_updateLayoutSubviews()
{
    if (!uCaptureView)
        return;
    const QSizeF bounds = uCaptureView->size();
    // In dual mode a page is half the capture view: 1200 by 800 gives 600 by 800.
    const QSizeF page = _isDualMode() ? QSizeF(bounds.width() / 2, bounds.height()) : bounds;
    // An unchanged page size skips the frame work; the new size is stored before the frames are
    // recomputed.
    if (page == szViewerPage)
        return;
    szViewerPage = page;
    _setLayerFrames();
}
