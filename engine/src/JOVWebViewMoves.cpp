// Page moves of the web view and the position they leave: every move asks
// the page script, and a move past either end asks the delegate for the
// next or previous chapter.

#include "JOVWebView.h"

#include "JOVPageScript.h"
#include "JOVWebViewDelegate.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using Operation = JOVWebViewDelegate::Operation;

// Every script call may wait, and the view may be released during the wait:
// each method checks that it is still there before it goes on.

void JOVWebView::takePage(int page)
{
    setCurrentPage(page);
    updatePositionSyncPageIndex();
    if (m_actionDelegate)
        m_actionDelegate->jovWebView(this, currentPage());
}

void JOVWebView::setCurrentPage()
{
    const QPointer<JOVWebView> alive(this);
    const int page = m_script->currPageNo();
    if (!alive)
        return;
    setCurrentPage(page);
    if (currentPage() > 0)
        takePage(currentPage());
}

// Past either end: the neighbouring spine item is asked for when there is one.
bool JOVWebView::pastEnd(bool forward)
{
    if (!m_actionDelegate)
        return false;
    const bool enabled = forward ? m_actionDelegate->jovWebViewEnableMoveToNextSpine(this)
                                 : m_actionDelegate->jovWebViewEnableMoveToPrevSpine(this);
    if (!enabled)
        return false;
    if (forward && m_actionDelegate->respondsTo(Operation::jovWebViewRequestNextSpine))
        m_actionDelegate->jovWebViewRequestNextSpine(this);
    if (!forward && m_actionDelegate->respondsTo(Operation::jovWebViewRequestPrevSpine))
        m_actionDelegate->jovWebViewRequestPrevSpine(this);
    return true;
}

// The page the script steps to; -1 past the end of the item.
int JOVWebView::stepPage(bool forward)
{
    return forward ? m_script->moveNextPage() : m_script->movePrevPage();
}

// A step call that failed or timed out moves nothing and is not the end of
// the item: no neighbouring item is asked for.
bool JOVWebView::stepFailed(int page)
{
    if (page != JOVPageScript::StepFailed)
        return false;
    m_moveFailed = true;
    trace(__LINE__, __func__, QStringLiteral("page step failed"));
    return true;
}

bool JOVWebView::moveToNextPage()
{
    m_moveFailed = false;
    const QPointer<JOVWebView> alive(this);
    const int page = stepPage(true);
    if (!alive || stepFailed(page))
        return false;
    if (page == -1)
        return pastEnd(true);
    takePage(page);
    return true;
}

bool JOVWebView::moveToPrevPage()
{
    m_moveFailed = false;
    const QPointer<JOVWebView> alive(this);
    const int page = stepPage(false);
    if (!alive || stepFailed(page))
        return false;
    if (page == -1)
        return pastEnd(false);
    takePage(page);
    return true;
}

bool JOVWebView::moveToMoreNextPage()
{
    return moveSpread(true);
}

bool JOVWebView::moveToMorePrevPage()
{
    return moveSpread(false);
}

// A move by a whole spread: in a two-page layout the second step turns the
// other page of the spread too.
bool JOVWebView::moveSpread(bool forward)
{
    m_moveFailed = false;
    const QPointer<JOVWebView> alive(this);
    int page = stepPage(forward);
    if (!alive || stepFailed(page))
        return false;
    if (page == -1)
        return pastEnd(forward);
    if (pageType() == 2) {
        page = stepPage(forward);
        if (!alive)
            return false;
        if (stepFailed(page)) {
            // The first step went through: the page goes back to where it was.
            m_script->scrollToPage(currentPage());
            return false;
        }
        if (page == -1)
            return pastEnd(forward);
        if (forward && page == numberOfPages() && m_actionDelegate
            && m_actionDelegate->jovWebViewEnableMoveToNextSpine(this)) {
            if (m_actionDelegate->respondsTo(Operation::jovWebViewRequestNextSubSpine))
                m_actionDelegate->jovWebViewRequestNextSubSpine(this);
            return true;
        }
    }
    takePage(page);
    return true;
}

void JOVWebView::moveToFirstPage()
{
    const QPointer<JOVWebView> alive(this);
    const int page = m_script->moveFirstPage();
    if (alive)
        takePage(page < 2 ? 1 : page);
}

void JOVWebView::moveToLastPage()
{
    const QPointer<JOVWebView> alive(this);
    const int page = m_script->moveLastPage();
    if (alive)
        takePage(page < 1 ? numberOfPages() : page);
}

void JOVWebView::moveToPage(int page)
{
    const int target = clampedPage(page, numberOfPages());
    const QPointer<JOVWebView> alive(this);
    const int found = m_script->moveTargetPage(target);
    if (alive)
        showFoundPage(found, target);
}

void JOVWebView::moveToPercent(float percent)
{
    setCurrentPercent(percent);
    updatePositionSyncPagePercent();
    moveToPage(currentPage());
}

// Shows the page the script moved to for the target; a target the page
// script cannot find leaves the page as it is.
void JOVWebView::showFoundPage(int page, const QVariant &target)
{
    if (page == -1) {
        trace(__LINE__, __func__, QStringLiteral("%1 page not found").arg(target.toString()));
        return;
    }
    setCurrentPage(page);
    if (m_actionDelegate)
        m_actionDelegate->jovWebView(this, page);
}

void JOVWebView::moveToCFI(const QString &cfi)
{
    const QPointer<JOVWebView> alive(this);
    // A move to no place at all means the first page.
    if (cfi.isNull()) {
        moveToFirstPage();
    } else {
        const int page = m_script->moveCfiPage(cfi);
        if (alive)
            showFoundPage(page, cfi);
    }
    if (alive)
        setMoveCFI(QString());
}

void JOVWebView::moveToAnchor(const QString &anchor)
{
    const QPointer<JOVWebView> alive(this);
    if (anchor.isNull()) {
        moveToFirstPage();
    } else {
        const int page = m_script->moveAnchorName(anchor);
        if (alive)
            showFoundPage(page, anchor);
    }
    if (alive)
        setMoveAnchor(QString());
}

void JOVWebView::moveToXPath(const QString &xpath, int offset)
{
    if (xpath.isNull()) {
        moveToFirstPage();
        return;
    }
    const QPointer<JOVWebView> alive(this);
    const std::optional<QString> cfi = startCfiOfXPath(xpath, offset);
    if (!alive)
        return;
    if (!cfi) {
        trace(__LINE__, __func__, QStringLiteral("Last Read Position XPath Convert Error %1, %2").arg(xpath).arg(offset));
        return;
    }
    moveToCFI(*cfi);
}

// ---------------------------------------------------------------------------
// Position

bool JOVWebView::hasPrev() const
{
    return currentPage() > 1;
}

bool JOVWebView::hasNext() const
{
    return currentPage() < numberOfPages();
}

bool JOVWebView::enableMoveToPrev()
{
    return hasPrev() || (m_actionDelegate && m_actionDelegate->jovWebViewEnableMoveToPrevSpine(this));
}

bool JOVWebView::enableMoveToNext()
{
    return hasNext() || (m_actionDelegate && m_actionDelegate->jovWebViewEnableMoveToNextSpine(this));
}

float JOVWebView::percentOfPage(int page, int pages)
{
    // An item without pages is at its start rather than dividing by zero.
    if (pages <= 0)
        return 0.0f;
    return std::clamp(float(page) * 100.0f / float(pages), 0.0f, 100.0f);
}

int JOVWebView::pageOfPercent(float percent, int pages)
{
    int page = int(float(pages) * percent / 100.0f);
    if (page <= 0)
        page = 1;
    if (page > pages)
        page = pages;
    return page;
}

int JOVWebView::clampedPage(int page, int pages)
{
    return std::min(std::max(page, 1), pages);
}

void JOVWebView::updatePositionSyncPageIndex()
{
    setCurrentPercent(percentOfPage(currentPage(), numberOfPages()));
}

void JOVWebView::updatePositionSyncPagePercent()
{
    setCurrentPage(pageOfPercent(currentPercent(), numberOfPages()));
}
