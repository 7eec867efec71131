// The engine view's answers to the reader's mouse, wheel and keys on the
// page web views: tap zones, the hit test, arrow keys and the scroll wheel.
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "FrameGeometry.h"
#include "JOVInputWatch.h"
#include "JOVScriptBridge.h"
#include "JOVWebView.h"
#include "KeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWheelEvent>

namespace {

const int TraceProgress = 1;

} // namespace

bool JOVePubMacView::zoneContains(const QRectF &zone, const QPointF &point)
{
    return point.x() >= zone.left() && point.x() < zone.left() + zone.width() && point.y() >= zone.top()
        && point.y() < zone.top() + zone.height();
}

void JOVePubMacView::watchPageInput()
{
    if (m_inputWatched)
        return;
    m_inputWatched = true;
    const QPointer<JOVePubMacView> self(this);
    m_inputWatch = new JOVInputWatch(this, [self](QObject *watched, QEvent *event) {
        return self && self->pageInputEvent(watched, event);
    });
}

// The page web view whose render surface (or the view itself) is `surface`.
JOVWebView *JOVePubMacView::pageViewOfSurface(const QObject *surface) const
{
    for (JOVWebView *webView : m_arrWebView) {
        if (webView && (webView == surface || webView->focusProxy() == surface))
            return webView;
    }
    return nullptr;
}

bool JOVePubMacView::pageInputEvent(QObject *watched, QEvent *event)
{
    if (m_closed)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Seen once, on the render surface: a release it leaves unaccepted
        // goes on to the web view itself and must not count twice.
        JOVWebView *webView = pageViewOfSurface(watched);
        QWidget *surface = webView ? webView->focusProxy() : nullptr;
        if (!webView || watched != (surface ? static_cast<QObject *>(surface) : webView))
            return false;
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Observed, not taken: the page still ends its selection. The
        // answer runs once the page has had the release.
        const QPointF point = static_cast<QWidget *>(watched)->mapTo(this, mouse->position().toPoint());
        afterInput(0, [this, point] {
            if (!m_closed)
                mouseUp(point);
        });
        return false;
    }
    case QEvent::Wheel: {
        if (!pageViewOfSurface(watched))
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        // The pages must not scroll their columns: every wheel event is taken.
        scrollWheel(wheel->angleDelta(), wheel->pixelDelta());
        return true;
    }
    case QEvent::KeyPress: {
        // Keys of the pages and of the engine view itself; the menus have their own.
        if (watched != this && !pageViewOfSurface(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Menu) {
            // The context-menu key opens the menu of the selection, as a right click does.
            JOVWebView *webView = pageViewOfSurface(watched);
            if (!webView)
                return false;
            const QString selected = webView->page()->selectedText();
            if (selected.isEmpty())
                return true;
            const QPointer<JOVWebView> view(webView);
            afterInput(0, [this, view, selected] {
                if (!m_closed && view)
                    jovWebViewSelectionData(view, selected);
            });
            return true;
        }
        if (performKeyEquivalent(key))
            return true;
        // The page has no use for Escape and Space, and its web engine keeps
        // them; they go on to the engine view's host, as keys the engine view
        // does not take, wherever the reader's focus lies (Escape leaves full
        // screen or closes panels there, Space turns the page).
        if (pageViewOfSurface(watched) && passedToHost(*key))
            return sendKeyToHost(*key);
        return false;
    }
    default:
        return false;
    }
}

void JOVePubMacView::mouseUp(const QPointF &point)
{
    if (m_closed)
        return;
    ptTouchBegan = FrameGeometry::flippedPoint(point, height());
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    const QPointer<JOVePubMacView> self(this);
    strSelectionText = main->selectionText();
    if (!self || m_closed)
        return;
    if (strSelectionText.isEmpty() && m_uSubWebView) {
        strSelectionText = m_uSubWebView->selectionText();
        if (!self || m_closed)
            return;
    }
    if (m_bMenuShow) {
        m_bMenuShow = false;
        return;
    }
    // The page script tests the spot in the page's own pixels, from the top
    // left of the web view under the click.
    JOVWebView *target = main;
    if (m_uSubWebView && m_uSubWebView->geometry().contains(m_uSubWebView->parentWidget()->mapFrom(this, point.toPoint())))
        target = m_uSubWebView;
    const QPointF local = target->mapFrom(this, point.toPoint());
    const bool hit = target->GetHitTest(float(local.x()), float(local.y()));
    if (!self || m_closed)
        return;
    if (hit) {
        m_bSelectContent = false;
        return;
    }
    if (m_bSelectContent) {
        m_bSelectContent = false;
        return;
    }
    if (m_CanInteractionFromUI)
        return;
    const bool noSelection = strSelectionText.isEmpty() && strSelectedAnnotationId.isNull();
    if (m_Debug & TraceProgress) {
        trace(TraceProgress, __LINE__, __func__, QStringLiteral("mouse left up"));
        trace(TraceProgress, __LINE__, __func__,
              QStringLiteral("text %1, id : %2, MENU : %3, swipe : %4")
                  .arg(strSelectionText, strSelectedAnnotationId)
                  .arg(int(m_bMenuShow))
                  .arg(int(m_bSwipeActivied)));
    }
    if (_touchedPrevRect() && noSelection) {
        turnFromInput(false);
    } else if (_touchedNextRect() && noSelection) {
        turnFromInput(true);
    } else if (_touchedCenterRect() && engine_delegate_ && noSelection) {
        notify(Op::toggleToolbar, [](JOVePubMacViewDelegate &host) { host.toggleToolbar(true); });
    } else if (!m_bMenuShow && !strSelectedAnnotationId.isNull()) {
        strSelectedAnnotationId = QString();
        uAnnotationWebView = nullptr;
    }
}

void JOVePubMacView::turnFromInput(bool forward)
{
    if (forward)
        MoveToNextPage();
    else
        MoveToPrevPage();
}

int JOVePubMacView::wheelTurn(const QPoint &angleDelta, const QPoint &pixelDelta)
{
    const QPoint delta = angleDelta.isNull() ? pixelDelta : angleDelta;
    const int v = delta.x() != 0 ? delta.x() : delta.y();
    if (v < 0)
        return 1;
    if (v > 0)
        return -1;
    return 0;
}

void JOVePubMacView::scrollWheel(const QPoint &angleDelta, const QPoint &pixelDelta)
{
    if (m_closed || !strSelectionText.isEmpty() || m_CanInteractionFromUI)
        return;
    const int turn = wheelTurn(angleDelta, pixelDelta);
    if (turn > 0)
        MoveToNextPage();
    else if (turn < 0)
        MoveToPrevPage();
}

// What reader input starts later runs outside any page-script wait: a timer
// due inside one would find the page calls of its turn or answer refused.
void JOVePubMacView::afterInput(int milliseconds, std::function<void()> action)
{
    QTimer::singleShot(milliseconds, this, [this, action = std::move(action)]() mutable {
        JOVScriptBridge::runOutsideWaits(this, std::move(action));
    });
}

bool JOVePubMacView::passedToHost(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Space);
}

bool JOVePubMacView::sendKeyToHost(const QKeyEvent &event)
{
    QWidget *host = parentWidget();
    if (!host)
        return false;
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   ushort(event.count()));
    // Sent from the host up its own parents, as an unanswered key travels.
    QCoreApplication::sendEvent(host, &copy);
    return true;
}

bool JOVePubMacView::performKeyEquivalent(const QKeyEvent *event)
{
    if (m_closed || m_CanInteractionFromUI || event->type() != QEvent::KeyPress)
        return false;
    const int code = KeyCodes::keyCode(event);
    bool forward = false;
    if (code == KeyCodes::LeftArrow || code == KeyCodes::UpArrow || code == KeyCodes::PageUp)
        forward = false;
    else if (code == KeyCodes::RightArrow || code == KeyCodes::DownArrow || code == KeyCodes::PageDown)
        forward = true;
    else
        return false;
    afterInput(m_keyTurnDelay, [this, forward] {
        if (m_closed)
            return;
        if (forward)
            MoveToNextPage();
        else
            MoveToPrevPage();
    });
    return true;
}
