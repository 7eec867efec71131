// The engine view's place in the book: page and position reports, the last read position, bookmarks.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "JOVWebView.h"

#include <algorithm>
#include <cmath>

using namespace JOVePubMacViewPrivate;

// Works out where the reader is after a page change and tells the host only when that changed. It
// has three paths: while counting runs the book page is left alone, without spine data the web
// view's own page is taken as it is, and otherwise the book page is worked out and compared with
// the last one.
void JOVePubMacView::_updatePageCount()
{
    JOVWebView *main = m_uMainWebView;
    if (!main || m_closed)
        return;
    // The position report, then the bookmark button and the memo icons.
    const auto reportPlace = [this] {
        _updatePosition();
        // The position report calls into the host, which may close the view, so the bookmark and
        // memo steps are skipped once it has.
        if (m_closed)
            return;
        _updateBookmark();
        _showMemoIcon();
    };
    if (countingRuns()) {
        // A spread paired anew has reported its place with its move.
        if (!alignSpreadWhileCounting())
            reportPlace();
        return;
    }
    const int previous = m_nCurrentPageCount;
    if (m_dictSpine.isEmpty()) {
        m_nCurrentPageCount = main->currentPage();
        return;
    }
    m_nCurrentPageCount = _totalPageCountAtSpine(main->currentSpine(), main->currentPage());
    // An unchanged book page sends no report; only the memo icons are refreshed.
    if (m_nCurrentPageCount == previous) {
        _showMemoIcon();
        return;
    }
    if (!_isDualMode()) {
        reportPlace();
        return;
    }
    const int page = m_nCurrentPageCount;
    // In a spread the even page is the left one, so an odd page other than 1 does not report. Page
    // 7 refreshes the memo icons and stops here, while pages 1, 2, 4 and 6 go on.
    if (page % 2 == 1 && page != 1) {
        _showMemoIcon();
        return;
    }
    // Page 1 stands alone on the right, which matches the pair 0 and 1 that _updatePosition
    // reports for it.
    if (page == 1 && main->currentSpine() == 0)
        setWebViewFrame(main, rightHalf());
    // Resetting the count to 0 makes the next call see a changed page, so it does not stop at the
    // comparison with the previous one.
    if (m_ForceDrawPage) {
        m_nCurrentPageCount = 0;
        m_InvalidPage = false;
        return;
    }
    m_InvalidPage = false;
    if (isCoverShown()) {
        readyContent();
        if (m_closed)
            return;
    }
    reportPlace();
}

// Reports a percentage out of 100 while counting runs, since book pages are not known yet, and
// real page numbers afterwards.
void JOVePubMacView::_updatePosition()
{
    JOVWebView *main = m_uMainWebView;
    if (!main)
        return;
    if (countingRuns()) {
        const int spine = main->currentSpine();
        const int last = int(_arrSpine().size()) - 1;
        int estimate = 0;
        // The two ends of the book are pinned, whatever the file sizes say. In a book of a single
        // page this first test wins and 0 is reported.
        if (spine == 0 && main->currentPage() == 1) {
            estimate = 0;
        } else if (spine == last && main->currentPage() == main->numberOfPages()) {
            estimate = 100;
        } else {
            // Without any file size there is nothing to estimate from.
            if (m_fTotalHtmlSize <= 0 || spine < 0 || spine >= m_arrSizeOfSpine.size())
                return;
            double before = 0;
            for (int i = 0; i < spine; ++i)
                before += double(m_arrSizeOfSpine.at(i));
            // File size stands in for length. With items of 100, 300 and 600 bytes and the reader
            // at 50 percent of the second, inItem is 150 and before is 100, so the estimate is 250
            // * 100 / 1000 = 25.
            const double inItem = std::floor(double(main->currentPercent())) / 100.0 * double(m_arrSizeOfSpine.at(spine));
            const double value = (inItem + before) * 100.0 / double(m_fTotalHtmlSize);
            // Converting an infinite or NaN value to int is undefined, so such a value must not
            // reach the cast.
            if (!std::isfinite(value))
                return;
            estimate = int(value);
        }
        notify(Op::OnPageChanged, [estimate](JOVePubMacViewDelegate &host) { host.OnPageChanged(estimate, 100); });
        return;
    }
    const int page = m_nCurrentPageCount;
    const int total = m_nTotalPageCount;
    if (!_isDualMode()) {
        notify(Op::OnPageChanged, [page, total](JOVePubMacViewDelegate &host) { host.OnPageChanged(page, total); });
        return;
    }
    // In a spread, 0 stands for an empty side. With 10 pages, page 4 gives 4 and 5, page 1 gives 0
    // and 1, and page 10 gives 10 and 0. A page beyond the total leaves left at -1 and nothing is
    // reported.
    int left = -1, right = -1;
    if (page >= 2 && page < total) {
        left = page;
        right = page + 1;
    } else if (page == 1) {
        left = 0;
        right = 1;
    } else if (page == total) {
        left = total;
        right = 0;
    }
    if (left < 0)
        return;
    notify(Op::OnDualPageChanged,
           [left, right, total](JOVePubMacViewDelegate &host) { host.OnDualPageChanged(left, right, total); });
}

void JOVePubMacView::_updateBookmark()
{
    const std::shared_ptr<JOVePubAnnotation> bookmark = _containBookmark();
    const QString id = bookmark ? bookmark->AnnotationId() : QString();
    // The host is told when there is no bookmark too, with an empty id, so it hears of both
    // states.
    const bool exists = bookmark != nullptr;
    notify(Op::OnBookmarkExist, [exists, &id](JOVePubMacViewDelegate &host) { host.OnBookmarkExist(exists, id); });
}

// The page of a bookmark's position in a web view, asked once per load.
int JOVePubMacView::bookmarkPage(JOVWebView *webView, const std::shared_ptr<JOVePubAnnotation> &bookmark)
{
    // Answers are kept per web view because the same position can fall on another page in another
    // layout. Whatever the web view answers is stored, and bookmarks with the same start position
    // share one entry.
    QHash<QString, int> &pages = m_bookmarkPages[webView];
    const QString key = bookmark->StartPos();
    auto it = pages.find(key);
    if (it == pages.end())
        it = pages.insert(key, webView->getPageNumberFromCFI(key));
    return it.value();
}

// Finds the first bookmark in list order that lies on a visible page. It compares stored book
// pages in a counted spread, and otherwise asks the web view that holds the item through
// bookmarkPage.
std::shared_ptr<JOVePubAnnotation> JOVePubMacView::_containBookmark()
{
    JOVWebView *main = m_uMainWebView;
    if (!main || main->currentSpine() < 0 || m_arrAnnotation.isEmpty())
        return nullptr;
    const int s = main->currentSpine();
    const int p = main->currentPage();
    int secondSpine = -1, secondPage = -1;
    if (_isDualMode()) {
        if (m_uSubWebView) {
            secondSpine = m_uSubWebView->currentSpine();
            secondPage = m_uSubWebView->currentPage();
        } else {
            secondSpine = s;
            // One web view shows both pages here, so the second is the next page, held at the
            // item's last: on page 5 of 5 it is 5 again.
            secondPage = std::min(p + 1, main->numberOfPages());
        }
    }
    const bool spreadCounted = _isDualMode() && !countingRuns();
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : std::as_const(m_arrAnnotation)) {
        if (annotation->Type() != 1)
            continue;
        const int spine = annotation->SpineID().toInt();
        if (spreadCounted && annotation->pageNo() != 0) {
            // With book page 4 showing in item 2, a bookmark matches on page 4 or 5 of item 2, or
            // on page 5 of item 3 if the book goes on past page 4.
            const bool hasNext = m_nCurrentPageCount < m_nTotalPageCount;
            if ((spine == s && annotation->pageNo() == m_nCurrentPageCount)
                || (hasNext && spine == s + 1 && annotation->pageNo() == m_nCurrentPageCount + 1)
                || (spine == s && annotation->pageNo() == m_nCurrentPageCount + 1))
                return annotation;
            // A bookmark with a book page is decided by that number alone and never reaches the
            // web view lookup below.
            continue;
        }
        JOVWebView *holder = _findWebViewAtSpine(spine);
        if (!holder)
            continue;
        const int page = bookmarkPage(holder, annotation);
        if ((spine == s && page == p) || (secondSpine >= 0 && spine == secondSpine && page == secondPage))
            return annotation;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The last read position and bookmarks

std::shared_ptr<JOVePubPosition> JOVePubMacView::getLastReadPos()
{
    // One object is kept and updated in place, so a caller that holds on to it sees later
    // positions as well. Null comes back only when there is no web view at all.
    if (!m_LastPosition)
        m_LastPosition = std::make_shared<JOVePubPosition>();
    JOVWebView *source = m_uMainWebView ? m_uMainWebView.data() : m_uSubWebView.data();
    if (!source)
        return nullptr;
    if (source->currentSpine() < 0 || !source->bLoadFinished() || source->numberOfPages() <= 0)
        return m_LastPosition;
    // Until the reader moves, the place that was put on the screen stands.
    if (m_placeHeld)
        return m_LastPosition;
    const QStringList position = source->getCFI(0);
    // Until a page reports a position, the previous one stands.
    if (position.size() != 3)
        return m_LastPosition;
    m_LastPosition->setLastPosition(position.at(0));
    // The wrapper elements of the laid out page are taken out of the path: /HTML/BODY/DIV/DIV/P
    // becomes /HTML/BODY/P.
    m_LastPosition->setLastXPath(normalisedXPath(position.at(1)));
    m_LastPosition->setLastXPathOffset(position.at(2).toInt());
    m_LastPosition->setLastReadPositionType(1);
    m_LastPosition->setLastSpineID(source->currentSpine());
    return m_LastPosition;
}

void JOVePubMacView::CreateBookmark()
{
    JOVWebView *main = m_uMainWebView;
    if (m_closed || !main || main->currentSpine() < 0)
        return;
    const int s = main->currentSpine();
    // The answer is position, path, offset and text, parted by semicolons.
    const QStringList fields = main->getCFIAndText(m_uSubWebView ? 1 : 0).split(QLatin1Char(';'));
    // A failed call gives no position: no bookmark without one.
    if (fields.size() < 3 || fields.at(0).isEmpty())
        return;
    // The text may hold semicolons of its own, so everything from the fourth field on is joined
    // again.
    QString text = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(';')) : QStringLiteral("");
    text.remove(QLatin1Char('\n'));
    auto bookmark = std::make_shared<JOVePubAnnotation>();
    bookmark->setAnnotationId(newAnnotationId(QStringLiteral("bmk")));
    bookmark->setSpineID(QString::number(s));
    bookmark->setStartPos(fields.at(0));
    // A bookmark is a point, not a range: its end repeats its start in position, path and offset.
    bookmark->setEndPos(fields.at(0));
    bookmark->setSelectedText(text);
    bookmark->setStartXPath(normalisedXPath(fields.at(1)));
    bookmark->setEndXPath(normalisedXPath(fields.at(1)));
    bookmark->setStartXPathOffset(fields.at(2).toInt());
    bookmark->setEndXPathOffset(fields.at(2).toInt());
    // The page within the item: what the book page is worked out from once
    // the pages are counted, when the bookmark is made while they are.
    bookmark->set_pageNo(main->currentPage());
    bookmark->setPageNo(_totalPageCountAtSpine(s, main->currentPage()));
    bookmark->setType(1);
    bookmark->setVersion(1);
    // The bookmark joins the list before the host is told, so a lookup made from the callback
    // already finds it.
    m_arrAnnotation.append(bookmark);
    if (!notify(Op::OnBookmarkCreated, [&bookmark](JOVePubMacViewDelegate &host) { host.OnBookmarkCreated(bookmark); }))
        return;
    forgetSelection();
}

void JOVePubMacView::DeleteBookmark(const QString &annotationId)
{
    if (m_closed)
        return;
    for (int i = 0; i < m_arrAnnotation.size(); ++i) {
        const auto &annotation = m_arrAnnotation.at(i);
        if (annotation->Type() == 1 && annotation->AnnotationId() == annotationId) {
            m_arrAnnotation.removeAt(i);
            // The annotation reference points into the list and is no longer valid after removeAt,
            // so the callback uses the id that was passed in.
            if (!notify(Op::OnBookmarkDeleted,
                        [&annotationId](JOVePubMacViewDelegate &host) { host.OnBookmarkDeleted(annotationId); }))
                return;
            break;
        }
    }
    forgetSelection();
}
