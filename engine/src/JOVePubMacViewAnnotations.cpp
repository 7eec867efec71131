// The engine view's annotation display: highlights and memos drawn into the
// pages, their places reported to the host, memo icons in the page margin,
// and the in-book links paired with their targets.
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "FrameGeometry.h"
#include "JOVWebView.h"
#include "JOVePubMemoView.h"
#include "NSImageExtension.h"
#include "ObjectValue.h"
#include "TextValue.h"
#include "UrlText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const int TraceCallbacks = 4;
const int TraceMemoIcon = 0x10;
// Side of the square icon. memoIconPlace also subtracts it when it turns a top edge into a bottom
// edge, so size and position change together.
const int MemoIconSize = 16;
// Annotations hold XPaths that begin at the book's body. In the laid-out page the same content
// sits two DIV levels deeper, and pageXPath puts those levels in.
const QString BookBodyPath = QStringLiteral("/HTML/BODY");
const QString PageBodyPath = QStringLiteral("/HTML/BODY/DIV/DIV");
const QString LeftIcon = QStringLiteral("annotation_icon_memo_left");
const QString RightIcon = QStringLiteral("annotation_icon_memo_right");

// A negative odd number gives false, because the remainder takes the sign of the dividend: -1 % 2
// is -1.
bool odd(int value)
{
    return value % 2 == 1;
}

// The schemes are looked for anywhere in the address and in either case, not just at its start.
bool outsideLink(const QString &href)
{
    const QString lower = href.toLower();
    return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://"))
        || lower.contains(QLatin1String("mailto:"));
}

// A highlight the page drew answers "0" and then its page and rectangle in
// fields 3 to 7; a failed call answers too little to read.
bool drawn(const QStringList &answer)
{
    return answer.size() >= 7 && answer.at(0) == QLatin1String("0");
}

} // namespace

// Turns /HTML/BODY/P[2] into /HTML/BODY/DIV/DIV/P[2]. It works on a copy, as replace changes the
// string it is called on. Apply it once only: a path already in page form still contains
// /HTML/BODY and would gain two more DIV levels.
QString JOVePubMacView::pageXPath(const QString &xpath)
{
    return QString(xpath).replace(BookBodyPath, PageBodyPath);
}

// ---------------------------------------------------------------------------
// Drawing and measuring

void JOVePubMacView::_updateMemoInWebView(JOVWebView *webView)
{
    if (m_closed || !webView || m_arrAnnotation.isEmpty() || webView->currentSpine() == -1)
        return;
    // The calls into the page can wait while other code runs, and the web view may be deleted or
    // this view closed meanwhile. Both are therefore checked again after each call that answers,
    // before anything else is touched.
    const QPointer<JOVWebView> alive(webView);
    const int spine = webView->currentSpine();
    // The page is emptied first, so that marks drawn by an earlier pass are not drawn twice.
    webView->removeAllHighlightingAndMemo();
    // The host may change the list while a call waits: the drawing goes over
    // the annotations there were when it began.
    const QList<std::shared_ptr<JOVePubAnnotation>> annotations = m_arrAnnotation;
    for (const std::shared_ptr<JOVePubAnnotation> &a : annotations) {
        if (!alive || m_closed)
            return;
        if (TextValue::intValue(a->SpineID()) != spine)
            continue;
        // Version 0 means the place is known only as XPath. The conversion happens once: the two
        // positions are stored and version 1 makes later passes skip this step.
        if (a->Version() == 0) {
            const QString start = pageXPath(a->StartXPath());
            // Type 1 marks a point and is converted from its start alone; the other types need
            // both ends. Either way the answer must hold two positions parted by a comma.
            const QString answer = a->Type() == 1
                ? webView->XPathToCfi2(start, a->startXPathOffset())
                : webView->XPathToCfi(start, pageXPath(a->EndXPath()), a->startXPathOffset(), a->endXPathOffset());
            if (!alive || m_closed)
                return;
            // The annotation stays at version 0 after a failure, so the next pass tries it again.
            // The host is told the id and the loop goes on with the next one.
            if (answer.isEmpty() || !answer.contains(QLatin1Char(','))) {
                const QString id = a->AnnotationId();
                trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnXPathToCFIError - id : %1").arg(id));
                if (!notify(Op::OnXPathToCFIError, [&id](JOVePubMacViewDelegate &host) { host.OnXPathToCFIError(id); }))
                    return;
                continue;
            }
            const QStringList cfis = answer.split(QLatin1Char(','));
            a->setStartPos(cfis.at(0));
            a->setEndPos(cfis.at(1));
            a->setVersion(1);
        }
        if (a->Type() == 2 || a->Type() == 3) {
            const QStringList r =
                webView->highlightingHLId(a->AnnotationId(), a->StartPos(), a->EndPos(), a->Color(), a->drawType());
            if (!alive || m_closed)
                return;
            if (!drawn(r))
                continue;
            // _pageNo is the page within the item and is known as soon as the mark is drawn.
            // PageNo counts through the book and needs the page counts of the other items, so it
            // waits for m_bLoadFinished.
            a->set_pageNo(TextValue::intValue(r.at(2)));
            if (m_bLoadFinished)
                a->setPageNo(_totalPageCountAtSpine(spine, a->_pageNo()));
            a->setX(TextValue::intValue(r.at(3)));
            a->setY(TextValue::intValue(r.at(4)));
            a->setWidth(TextValue::intValue(r.at(5)));
            a->setHeight(TextValue::intValue(r.at(6)));
        } else if (a->Type() == 1) {
            // Type 1 has nothing to draw in the page. Only its page is looked up, and its
            // rectangle is left untouched.
            const int page = webView->getPageNumberFromCFI(a->StartPos());
            if (!alive || m_closed)
                return;
            a->set_pageNo(page);
            if (m_bLoadFinished)
                a->setPageNo(_totalPageCountAtSpine(spine, page));
        } else {
            continue;
        }
        // Until counting has finished the host gets no report from here, as the book page is not
        // yet settled. _updateAllAnnotation can send the reports later.
        if (!m_bLoadFinished)
            continue;
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnAnnotationInfo - id : %1").arg(a->AnnotationId()));
        if (!notify(Op::OnAnnotationInfo, [&a](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(a); }))
            return;
    }
}

// The facing page shows the second page of a vertical spread. Its item's
// marks are drawn there as the reader sees them on the shown page; their
// places and reports are the shown view's, which lays the item out first and
// converts what is still held as XPath, so only converted marks are drawn.
void JOVePubMacView::drawFacingMarks(int spine)
{
    JOVWebView *webView = facingWebView();
    // A facing page loading now draws its marks once it is laid out.
    if (m_closed || !webView || spine < 0 || webView->currentSpine() != spine || webView->numberOfPages() <= 0)
        return;
    const QPointer<JOVWebView> alive(webView);
    // Everything is removed and drawn anew, so one call serves a mark that was made, deleted or
    // recoloured. The drawing answers are ignored, since the shown view supplies page and
    // rectangle.
    webView->removeAllHighlightingAndMemo();
    const QList<std::shared_ptr<JOVePubAnnotation>> annotations = m_arrAnnotation;
    for (const std::shared_ptr<JOVePubAnnotation> &a : annotations) {
        if (!alive || m_closed)
            return;
        if ((a->Type() == 2 || a->Type() == 3) && a->Version() == 1 && TextValue::intValue(a->SpineID()) == spine)
            webView->highlightingHLId(a->AnnotationId(), a->StartPos(), a->EndPos(), a->Color(), a->drawType());
    }
}

// Works out each book page again from the item and the page within it, then reports every
// annotation. No page is asked, so the _pageNo values must already be in place, from drawing or
// from placeCountedAnnotations.
void JOVePubMacView::_updateAllAnnotation()
{
    if (m_closed || m_arrAnnotation.isEmpty())
        return;
    // Iterating over a copy keeps the loop valid if the host adds or deletes annotations while it
    // handles a report.
    const QList<std::shared_ptr<JOVePubAnnotation>> annotations = m_arrAnnotation;
    for (const std::shared_ptr<JOVePubAnnotation> &a : annotations) {
        a->setPageNo(_totalPageCountAtSpine(TextValue::intValue(a->SpineID()), a->_pageNo()));
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnAnnotationInfo - id : %1").arg(a->AnnotationId()));
        if (!notify(Op::OnAnnotationInfo, [&a](JOVePubMacViewDelegate &host) { host.OnAnnotationInfo(a); }))
            return;
    }
}

// A counting view places the annotations of its item in the call that
// counts it, so that every annotation has its page when counting ends.
QString JOVePubMacView::countingMarks(int spine) const
{
    QJsonArray marks;
    for (const std::shared_ptr<JOVePubAnnotation> &a : m_arrAnnotation) {
        if (TextValue::intValue(a->SpineID()) != spine || a->Type() < 1 || a->Type() > 3)
            continue;
        QJsonObject mark;
        mark.insert(QStringLiteral("id"), a->AnnotationId());
        mark.insert(QStringLiteral("type"), a->Type());
        mark.insert(QStringLiteral("version"), a->Version());
        // Both forms of the place are sent with the version, so the receiver can tell whether the
        // XPaths still need converting. The XPaths go in page form, as they do in
        // _updateMemoInWebView.
        mark.insert(QStringLiteral("startXPath"), pageXPath(a->StartXPath()));
        mark.insert(QStringLiteral("endXPath"), pageXPath(a->EndXPath()));
        mark.insert(QStringLiteral("startOffset"), a->startXPathOffset());
        mark.insert(QStringLiteral("endOffset"), a->endXPathOffset());
        mark.insert(QStringLiteral("start"), a->StartPos());
        mark.insert(QStringLiteral("end"), a->EndPos());
        mark.insert(QStringLiteral("color"), a->Color());
        mark.insert(QStringLiteral("drawType"), a->drawType());
        marks.append(mark);
    }
    // A null string rather than "[]" tells the caller that the item has nothing to place.
    if (marks.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(marks).toJson(QJsonDocument::Compact));
}

// Takes in the places found while an item was counted, matching each result to its annotation by
// id. It sets only the page within the item and the rectangle; the book page is left to
// _updateAllAnnotation.
void JOVePubMacView::placeCountedAnnotations(JOVWebView *webView)
{
    if (m_closed || !webView)
        return;
    const int spine = webView->currentSpine();
    const QList<std::shared_ptr<JOVePubAnnotation>> annotations = m_arrAnnotation;
    for (const QVariant &value : webView->countedMarks()) {
        const QVariantMap placed = value.toMap();
        const QString id = placed.value(QStringLiteral("id")).toString();
        std::shared_ptr<JOVePubAnnotation> a;
        for (const std::shared_ptr<JOVePubAnnotation> &candidate : annotations) {
            // The item must match as well as the id, so a result cannot move an annotation of
            // another item.
            if (candidate->AnnotationId() == id && TextValue::intValue(candidate->SpineID()) == spine) {
                a = candidate;
                break;
            }
        }
        if (!a)
            continue;
        // An annotation converted since the count began is at version 1 and keeps the positions it
        // has. A failed conversion skips the rest of the result and leaves version 0 in place for
        // a later attempt.
        if (placed.contains(QStringLiteral("cfi")) && a->Version() == 0) {
            const QString answer = placed.value(QStringLiteral("cfi")).toString();
            if (answer.isEmpty() || !answer.contains(QLatin1Char(','))) {
                trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnXPathToCFIError - id : %1").arg(id));
                if (!notify(Op::OnXPathToCFIError, [&id](JOVePubMacViewDelegate &host) { host.OnXPathToCFIError(id); }))
                    return;
                continue;
            }
            const QStringList cfis = answer.split(QLatin1Char(','));
            a->setStartPos(cfis.at(0));
            a->setEndPos(cfis.at(1));
            a->setVersion(1);
        }
        if (placed.contains(QStringLiteral("drawn"))) {
            // The drawing answer comes as one string with colons between its fields. After the
            // split it has the same layout as the list from highlightingHLId: page in field 2,
            // then x, y, width and height.
            const QStringList r = placed.value(QStringLiteral("drawn")).toString().split(QLatin1Char(':'));
            if (!drawn(r))
                continue;
            a->set_pageNo(TextValue::intValue(r.at(2)));
            a->setX(TextValue::intValue(r.at(3)));
            a->setY(TextValue::intValue(r.at(4)));
            a->setWidth(TextValue::intValue(r.at(5)));
            a->setHeight(TextValue::intValue(r.at(6)));
        } else if (placed.contains(QStringLiteral("page"))) {
            // Results without a drawing answer carry just a page, and the rectangle stays as it
            // was.
            a->set_pageNo(ObjectValue::intValue(placed.value(QStringLiteral("page"))));
        }
    }
}

// ---------------------------------------------------------------------------
// Memo icons

std::optional<JOVePubMacView::MemoIconPlace>
JOVePubMacView::memoIconPlace(const JOVePubAnnotation &a, bool dual, const ShownPage &main, const ShownPage &sub,
                              bool counted, double width, double height, double topInset)
{
    // Only type 3 has an icon, and only once its place is converted. Before that its page and y do
    // not come from a drawing and would put the icon in the wrong spot.
    if (a.Type() != 3 || a.Version() != 1)
        return std::nullopt;
    const int spine = TextValue::intValue(a.SpineID());
    const int page = a._pageNo();
    bool left = false;
    QString image;
    if (!dual) {
        // With single pages the mark must be on the very page shown, and its icon goes to the
        // right margin.
        if (!main.exists || spine != main.spine || page != main.page)
            return std::nullopt;
        image = RightIcon;
    } else if (!main.exists) {
        // In dual mode nothing can be placed without the main web view, whatever the sub web view
        // shows.
        return std::nullopt;
    } else if (sub.exists) {
        // The main web view shows the left page and the sub web view the
        // right one, counted or not: while counting runs a spread need not
        // begin on an odd page of its item.
        if (page == main.page && spine == main.spine)
            left = true;
        else if (!(page == sub.page && spine == sub.spine))
            return std::nullopt;
        image = left ? LeftIcon : RightIcon;
    } else {
        // One web view shows both pages of the spread here, so the mark may be on its current page
        // or the next one.
        if (spine != main.spine || (page != main.page && page != main.page + 1))
            return std::nullopt;
        if (counted) {
            // An odd book page is the right one of its spread.
            left = !odd(a.pageNo());
            image = left ? RightIcon : LeftIcon;
        } else {
            // The shown page is the left one of the spread, whichever page
            // of its item it is.
            left = page == main.page;
            image = left ? LeftIcon : RightIcon;
        }
    }
    // The left icon covers x 2 to 18. With a width of 1000 the right one starts at 983 and ends at
    // 999, one unit from the edge.
    const double x = left ? 2 : width - 17;
    // The mark's y runs down from the top of the page, while this y is the icon's lower edge
    // measured up from the bottom. With height 800, inset 40 and a mark at 100, the result is 800
    // - 140 - 16 = 644. The icon's top is then 140 below the top edge, level with the mark.
    const double y = height - (a.y() + topInset) - MemoIconSize;
    return MemoIconPlace{QRectF(x, y, MemoIconSize, MemoIconSize), image};
}

void JOVePubMacView::_showMemoIcon()
{
    // Old icons go even if the view is closed or has no capture view, so none is left behind by
    // the early return. It also makes repeated calls harmless, as each starts from an empty list.
    _clearMemoIcon();
    if (m_closed || !uCaptureView)
        return;
    const auto shown = [](const JOVWebView *webView) {
        // A missing web view gives a default ShownPage, which memoIconPlace tells apart by its
        // exists field.
        return webView ? ShownPage{true, webView->currentSpine(), webView->currentPage()} : ShownPage{};
    };
    const ShownPage main = shown(m_uMainWebView);
    const ShownPage sub = shown(m_uSubWebView);
    const double topInset = m_flTopMargin + m_UseViewTopMargin;
    for (const std::shared_ptr<JOVePubAnnotation> &a : std::as_const(m_arrAnnotation)) {
        const std::optional<MemoIconPlace> place = memoIconPlace(*a, _isDualMode(), main, sub, m_bLoadFinished,
                                                                 m_nDeviceWidth, m_nDeviceHeight, topInset);
        if (!place)
            continue;
        auto *icon = new JOVePubMemoView(uCaptureView);
        // The frame is measured from the bottom left and Qt widgets from the top left, so it is
        // flipped using the capture view's height.
        icon->setGeometry(FrameGeometry::fromBottomLeft(place->frame, uCaptureView->height()));
        icon->setImageName(place->image);
        icon->setImage(NSImageExtension::imageNamed(place->image, this));
        icon->setSelectAnnotationId(a->AnnotationId());
        // The icon is a child of uCaptureView, not of this view, so its action checks that this
        // view still exists before calling it.
        const QPointer<JOVePubMacView> self(this);
        icon->setAction([self](QObject *sender) {
            if (self)
                self->_selectMemoView(sender);
        });
        // Above the sheet that hides the page web views not shown; the
        // icons lie in the margin, beside the pages.
        icon->show();
        icon->raise();
        trace(TraceMemoIcon, __LINE__, __func__,
              QStringLiteral("Memo Icon [%1, %2]").arg(place->frame.x(), 0, 'f', 6).arg(place->frame.y(), 0, 'f', 6));
        m_arrMemoIcon.append(icon);
    }
}

void JOVePubMacView::_clearMemoIcon()
{
    if (m_arrMemoIcon.isEmpty())
        return;
    trace(TraceMemoIcon, __LINE__, __func__, QStringLiteral("clearMemoIcon"));
    while (!m_arrMemoIcon.isEmpty()) {
        // The capture view deletes its child icons when it goes, and the guarded pointer is then
        // null. Such entries are simply dropped from the list.
        const QPointer<JOVePubMemoView> icon = m_arrMemoIcon.takeLast();
        if (icon) {
            icon->hide();
            // Its own release may be what is being handled.
            icon->deleteLater();
        }
    }
}

// ---------------------------------------------------------------------------
// Links

QString JOVePubMacView::anchorTargetPath(const QString &href, const QString &strPath, const QString &strOrgPath)
{
    if (outsideLink(href) || href.isEmpty() || !href.contains(QLatin1Char('#')))
        return QString();
    const QStringList parts = href.split(QLatin1Char('#'));
    const QString orgFile = UrlText::percentDecoded(strOrgPath);
    QString file;
    // A bare fragment such as "#n3" splits into an empty part and "n3", so the target is the
    // page's own file, taken from strOrgPath.
    if (parts.size() == 2 && !parts.at(0).isEmpty())
        file = QFileInfo(UrlText::percentDecoded(strPath)).path() + QLatin1Char('/') + parts.at(0);
    else
        file = orgFile;
    return QDir::cleanPath(file);
}

// Pairs links across items as their pages arrive, in whatever order. The first end finds no
// partner and is stored alone; when the other end's page is handled, the lookup finds the first
// and both are filled in.
void JOVePubMacView::_updateAnchor(JOVWebView *webView)
{
    if (m_closed || !webView || webView->m_arrAnchors().isEmpty())
        return;
    const int spine = webView->currentSpine();
    const QList<std::shared_ptr<JOVePubAnchor>> links = webView->m_arrAnchors();
    for (const std::shared_ptr<JOVePubAnchor> &a : links) {
        // Ids are unique only within one item, so the key joins the two, as in "4__n3". A key
        // already stored is skipped, which keeps a page laid out again from adding its links
        // twice.
        const QString key = QStringLiteral("%1__%2").arg(spine).arg(a->Id());
        if (m_dictAnchors.contains(key))
            continue;
        if (outsideLink(a->Href())) {
            a->setIsInsideLink(false);
            continue;
        }
        const QString path = anchorTargetPath(a->Href(), webView->strPath(), webView->strOrgPath());
        if (path.isNull())
            continue;
        const int index = _spineIndexAtAnchorHref(path);
        if (index < 0)
            continue;
        const QString fragment = a->Href().section(QLatin1Char('#'), 1, 1);
        // The copy is what gets stored and changed, so the targets set here do not appear on the
        // web view's own link.
        const std::shared_ptr<JOVePubAnchor> c = a->copy();
        c->setSpineIdx(spine);
        // The lookup comes before the insert below, so a link that points at itself finds no
        // partner on its first pass.
        const std::shared_ptr<JOVePubAnchor> t = m_dictAnchors.value(QStringLiteral("%1__%2").arg(index).arg(fragment));
        if (t) {
            // The two links point at each other, as a note reference and its note do.
            c->setTargetId(t->Id());
            c->setTargetAnchor(t->Anchor());
            c->setTargetHref(t->Href());
            c->setTargetText(t->Text());
            c->setTargetSpineIdx(index);
            t->setTargetSpineIdx(c->SpineIdx());
            t->setTargetId(c->Id());
            t->setTargetHref(c->Href());
            t->setTargetText(c->Text());
            t->setTargetAnchor(c->Anchor());
            c->setIsInsideLink(true);
            t->setIsInsideLink(true);
        }
        // The dictionary and the list share one object. Targets filled in later through the
        // dictionary therefore show in the list too.
        m_dictAnchors.insert(key, c);
        m_arrAnchors.append(c);
    }
}

// ---------------------------------------------------------------------------
// Clicks the page hands on

void JOVePubMacView::jovWebViewSelectedImage(JOVWebView * /*webView*/, const QString &selectedImage)
{
    if (m_closed)
        return;
    if (!notify(Op::OnSelectedImage, [&selectedImage](JOVePubMacViewDelegate &host) { host.OnSelectedImage(selectedImage); }))
        return;
    // Set only after notify returns true, since a false result ends the method before any member
    // is written.
    m_bSelectContent = true;
}

void JOVePubMacView::jovWebViewLinkClicked(JOVWebView * /*webView*/, bool linkClicked)
{
    m_bSelectContent = linkClicked;
}

void JOVePubMacView::jovWebViewUrlClicked(JOVWebView * /*webView*/, const QString &urlClicked)
{
    if (m_closed)
        return;
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnStartBrowseWithLink : %1").arg(urlClicked));
    // The result of notify can be ignored here, because no member is used after the call.
    notify(Op::OnStartBrowseWithLink, [&urlClicked](JOVePubMacViewDelegate &host) { host.OnStartBrowseWithLink(urlClicked); });
}
