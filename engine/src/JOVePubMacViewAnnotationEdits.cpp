// The engine view's annotation commands from the host: making, deleting, recolouring and retyping marks.

#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"
#include "JOVePubMacViewPrivate.h"

#include "JOVWebView.h"

#include <QDateTime>

#include <algorithm>

using namespace JOVePubMacViewPrivate;

// The prefix is part of the comparison, so a bmm id and a bhl id may carry the same number. If
// bhl1700000000 is already in the list, the result is bhl1700000001. An id counts as taken only
// once its annotation is in m_arrAnnotation, so a mark must be appended before the next id is
// asked for.
QString JOVePubMacView::newAnnotationId(const QString &prefix) const
{
    // Seconds since 1970, stepped up until no annotation has the id: two
    // made within one second must not share it.
    qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const auto taken = [this](const QString &id) {
        return std::any_of(m_arrAnnotation.cbegin(), m_arrAnnotation.cend(),
                           [&id](const std::shared_ptr<JOVePubAnnotation> &a) { return a->AnnotationId() == id; });
    };
    QString id = prefix + QString::number(seconds);
    while (taken(id))
        id = prefix + QString::number(++seconds);
    return id;
}

// The selection and the chosen mark are forgotten; what the page shows stays.
void JOVePubMacView::forgetSelection()
{
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    uAnnotationWebView = nullptr;
}

// Unlike forgetSelection, this also takes the selection off the page. The page is told before
// uAnnotationWebView is set to null, because afterwards nothing here says which web view held the
// selection.
void JOVePubMacView::clearSelectionState()
{
    arrSelectionCfi.clear();
    strSelectionText = QString();
    strSelectedAnnotationId = QString();
    if (uAnnotationWebView)
        uAnnotationWebView->hideSelectionText();
    uAnnotationWebView = nullptr;
}

void JOVePubMacView::closeAnimationFinished(JOVBaseView * /*view*/)
{
    // Only a page web view can be the annotation web view; base views never are.
}

// Builds the mark from the selection record, has the page draw it, and keeps it only if the
// drawing succeeds. Without selected text, a web view or a full record no mark is made and the
// host hears nothing, but the selection and popup are still cleared.
void JOVePubMacView::CreateAnnotation(int type, int drawType, const QString &color, const QString &memo)
{
    if (m_closed)
        return;
    JOVWebView *webView = uAnnotationWebView;
    // A range record has ten fields; a shorter one cannot be placed.
    if (!strSelectionText.isEmpty() && webView && arrSelectionCfi.size() >= 10) {
        const QStringList &r = arrSelectionCfi;
        const int s = webView->currentSpine();
        auto annotation = std::make_shared<JOVePubAnnotation>();
        annotation->setAnnotationId(newAnnotationId(type == 3 ? QStringLiteral("bmm") : QStringLiteral("bhl")));
        annotation->setSpineID(QString::number(s));
        annotation->setStartPos(r.at(0));
        annotation->setEndPos(r.at(1));
        annotation->setSelectedText(strSelectionText);
        // This is a first value from the page now shown. The drawing answer replaces it below,
        // since the mark may lie on another page of the item.
        annotation->setPageNo(_totalPageCountAtSpine(s, webView->currentPage()));
        annotation->setType(type);
        annotation->setX(r.at(3).toInt());
        annotation->setY(r.at(2).toInt());
        annotation->setWidth(r.at(4).toInt());
        annotation->setHeight(r.at(5).toInt());
        annotation->setColor(color);
        annotation->setStartXPath(normalisedXPath(r.at(6)));
        annotation->setEndXPath(normalisedXPath(r.at(8)));
        annotation->setStartXPathOffset(r.at(7).toInt());
        annotation->setEndXPathOffset(r.at(9).toInt());
        // Version 1 says that StartPos and EndPos can be used for drawing as they are. With 0,
        // _updateMemoInWebView would convert the XPaths and overwrite both positions.
        annotation->setVersion(1);
        annotation->setDrawType(drawType);
        annotation->setMemo(memo);
        const QStringList answer =
            webView->highlightingHLId(annotation->AnnotationId(), r.at(0), r.at(1), color, drawType);
        // Drawn means a first field of "0" and the page of the mark after it.
        if (answer.size() >= 7 && answer.at(0).trimmed() == QStringLiteral("0")) {
            annotation->set_pageNo(answer.at(2).toInt());
            annotation->setPageNo(_totalPageCountAtSpine(s, annotation->_pageNo()));
            // The mark must be in the list before drawFacingMarks runs, because that method
            // redraws the facing page from m_arrAnnotation.
            m_arrAnnotation.append(annotation);
            drawFacingMarks(s);
            // When notify returns false the method ends at once and touches no member after it.
            // The other commands here keep the same rule.
            if (!notify(Op::OnAnnotationCreated,
                        [&annotation](JOVePubMacViewDelegate &host) { host.OnAnnotationCreated(true, annotation); }))
                return;
            m_DefaultAnnotationColor = color;
        } else {
            // A mark the page could not draw is dropped. The host gets false and a null pointer,
            // and the default colour stays as it was.
            if (!notify(Op::OnAnnotationCreated,
                        [](JOVePubMacViewDelegate &host) { host.OnAnnotationCreated(false, nullptr); }))
                return;
        }
    }
    clearSelectionState();
    _closePopupMenu(true);
    _showMemoIcon();
}

// Annotations of type 1 are passed over even if the id matches, so the delete, recolour and retype
// commands cannot reach them. An unknown id gives null, and those commands then go straight to
// their closing steps.
std::shared_ptr<JOVePubAnnotation> JOVePubMacView::findMark(const QString &annotationId) const
{
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : m_arrAnnotation) {
        if (annotation->Type() != 1 && annotation->AnnotationId() == annotationId)
            return annotation;
    }
    return nullptr;
}

// Takes the mark off the page only through the web view that holds the selection, and only if that
// view shows the mark's item. DeleteAnyAnnotation looks the web view up by item instead and needs
// no selection.
void JOVePubMacView::DeleteAnnotation(const QString &annotationId)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        if (uAnnotationWebView && mark->SpineID().toInt() == uAnnotationWebView->currentSpine())
            uAnnotationWebView->removeMemo(annotationId);
        // The local shared pointer keeps the mark alive after it leaves the list, so its item
        // number can still be read. The removal comes before the facing page is redrawn, or the
        // mark would be drawn there again.
        m_arrAnnotation.removeOne(mark);
        drawFacingMarks(mark->SpineID().toInt());
        if (!notify(Op::OnAnnotationDeleted,
                    [&annotationId](JOVePubMacViewDelegate &host) { host.OnAnnotationDeleted(annotationId); }))
            return;
    }
    clearSelectionState();
    _closePopupMenu(true);
    _showMemoIcon();
}

void JOVePubMacView::DeleteAnyAnnotation(const QString &annotationId)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        // The holder is null when no web view has the item. The mark then leaves the list without
        // a call to a page.
        if (JOVWebView *holder = _findWebViewAtSpine(mark->SpineID().toInt()))
            holder->removeMemo(annotationId);
        m_arrAnnotation.removeOne(mark);
        drawFacingMarks(mark->SpineID().toInt());
        if (!notify(Op::OnAnnotationDeleted,
                    [&annotationId](JOVePubMacViewDelegate &host) { host.OnAnnotationDeleted(annotationId); }))
            return;
    }
    clearSelectionState();
    _closePopupMenu(false);
    _showMemoIcon();
}

void JOVePubMacView::ChangeAnnotationColor(const QString &annotationId, int drawType, const QString &color)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        // The new values are stored before any drawing, because drawFacingMarks reads the colour
        // and draw type from the mark itself.
        mark->setColor(color);
        mark->setDrawType(drawType);
        if (uAnnotationWebView && uAnnotationWebView->currentSpine() == mark->SpineID().toInt())
            uAnnotationWebView->changeBackColorHightlight(annotationId, color, drawType);
        drawFacingMarks(mark->SpineID().toInt());
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    // Memo icons are not rebuilt here: their place and image depend on type, page and position,
    // not on colour. The selection is kept as well.
    _closePopupMenu(true);
}

// Changes type and memo text but leaves colour and draw type alone, so the highlight in the
// annotation web view needs no repainting. The icons are rebuilt at the end because only marks of
// type 3 have one.
void JOVePubMacView::ChangeAnnotationType(const QString &annotationId, int type, const QString &memo)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        mark->setType(type);
        mark->setMemo(memo);
        drawFacingMarks(mark->SpineID().toInt());
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    _closePopupMenu(true);
    _showMemoIcon();
}

// This overload sets type, colour and draw type together and keeps the memo text. As the colour
// may differ, the highlight is repainted in the annotation web view if that view still shows the
// mark's item.
void JOVePubMacView::ChangeAnnotationType(const QString &annotationId, int type, int drawType, const QString &color)
{
    if (m_closed)
        return;
    if (const std::shared_ptr<JOVePubAnnotation> mark = findMark(annotationId)) {
        mark->setColor(color);
        mark->setType(type);
        mark->setDrawType(drawType);
        if (uAnnotationWebView && uAnnotationWebView->currentSpine() == mark->SpineID().toInt())
            uAnnotationWebView->changeBackColorHightlight(annotationId, color, drawType);
        drawFacingMarks(mark->SpineID().toInt());
        if (!notify(Op::OnAnnotationInfo, [&mark](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(mark); }))
            return;
    }
    _closePopupMenu(true);
    _showMemoIcon();
}
