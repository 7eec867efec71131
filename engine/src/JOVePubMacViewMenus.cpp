// The engine view's selection menus: the one popup, the five menus on it,
// where they open, and what their buttons do.
#include "JOVePubMacView.h"
#include "JOVePubMacViewNotify.h"

#include "FrameGeometry.h"
#include "JOVWebView.h"
#include "JOVePubColorMenuController.h"
#include "JOVePubHighlightMenuController.h"
#include "JOVePubMainMenuController.h"
#include "JOVePubMemoMenuController.h"
#include "JOVePubPopover.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubShareMenuController.h"

#include <QToolButton>

#include <cmath>

namespace {

// Opens a single reusable popover beside a text selection or a tapped annotation, fills it with
// one menu at a time and carries out what its buttons ask. An anchor of x, y, right and bottom is
// worked out first; showMenu places the popover by it, while _calPopupPosition turns it into a
// position for the host's own window. The handlers share strSelectionText, arrSelectionCfi,
// strSelectedAnnotationId and uAnnotationWebView, which must be set before a menu opens and must
// outlive a change from one menu to the next. For that reason menus replace each other through
// _closePopupMenu(false), which leaves this state alone.
const int TraceProgress = 1;
const int TraceCallbacks = 4;
const int TracePopover = 0x20;
const int HostMenuSize = 300;

// A colour and the draw type that goes with it. Handlers receive an index into Colors rather than
// a colour, so the order of the table is part of the contract with wireColorMenu.
struct MenuColor {
    const char *color;
    int drawType;
};
// The colour buttons from left to right: five highlights and the underline.
const MenuColor Colors[6] = {{"#ffd700", 0}, {"#228b22", 0}, {"#4169e1", 0},
                             {"#ffc0cb", 0}, {"#800080", 0}, {"#ff0000", 1}};

// Recovers the draw type when just a colour string is at hand, as with the default colour. The
// comparison is case-sensitive and must agree with the spelling of the last entry in Colors.
int drawTypeOf(const QString &color)
{
    return color == QLatin1String("#ff0000") ? 1 : 0;
}

// Decides whether the colour menu can be skipped. The length test is a rough one: "#ffd700" has 7
// characters and passes, while an empty string or "#fff" with 4 sends the user to the menu.
bool usableDefault(const QString &color)
{
    return !color.isNull() && color.size() >= 5;
}

// The remainder of a division truncating toward zero; nothing when dividing by zero.
int modOf(int value, int divisor)
{
    // The sign follows the value: 1250 by 400 gives 50, and -10 by 400 stays -10.
    return divisor == 0 ? value : value % divisor;
}

// Gives a button exactly one click action. Menus are kept and rewired each time they open, so
// without the disconnect a second opening would run the action twice, and a colour button would
// still run the action of its previous use.
void wire(QToolButton *button, QObject *context, std::function<void(QObject *)> action)
{
    // With a null receiver and slot this cuts every connection on the button's clicked signal,
    // whoever made it.
    QObject::disconnect(button, &QToolButton::clicked, nullptr, nullptr);
    // The context object ties the connection to the view's life, so no click reaches a destroyed
    // view. The button itself is passed on as the sender.
    QObject::connect(button, &QToolButton::clicked, context, [button, action]() { action(button); });
}

} // namespace

// ---------------------------------------------------------------------------
// Placement

JOVePubMacView::PopupPlace JOVePubMacView::_popupRect(int x, int y, int right, int bottom, int width,
                                                      int height) const
{
    // The anchor counts down from the top while the resulting rectangle counts up from the bottom,
    // hence the subtractions from the height.
    const double H = m_nDeviceHeight;
    PopupPlace place;
    // This amounts to y < m_flTopMargin + 54, an anchor too near the top to leave room above it.
    // With H = 800 and a top margin of 20, y = 60 gives 740 > 726, so the popup goes below and is
    // centred on the right edge; y = 300 gives 500 and takes the other branch.
    if (H - y > H - m_flTopMargin - 54) {
        place.rect = QRectF(right - width / 2.0, H - bottom - m_UseViewTopMargin, width, height);
        place.below = true;
    } else {
        // A start left of the view cannot serve as the centre, so the right edge stands in for it.
        const int centre = x < 0 ? right : x;
        place.rect = QRectF(centre - width / 2.0, H - y, width, height);
    }
    return place;
}

// Shows the popover, whose content and size must already be set. Nothing is shown once the view is
// closed, as ensurePopover then returns null.
void JOVePubMacView::_popupPosition(int x, int y, int right, int bottom, int width, int height)
{
    const PopupPlace place = _popupRect(x, y, right, bottom, width, height);
    if (m_Debug == 63 || m_Debug == 16)
        trace(m_Debug, __LINE__, __func__,
              QStringLiteral("pop rect %1 %2 %3 %4")
                  .arg(place.rect.x(), 0, 'f', 1)
                  .arg(place.rect.y(), 0, 'f', 1)
                  .arg(place.rect.width(), 0, 'f', 1)
                  .arg(place.rect.height(), 0, 'f', 1));
    if (JOVePubPopover *popover = ensurePopover())
        popover->showRelativeToRect(place.rect, uCaptureView ? uCaptureView.data() : this, place.below);
}

// Builds the position handed to the host when it opens its own memo window. The width and height
// arguments affect just where the rectangle lies; the reported size is HostMenuSize both ways.
// Coordinates are cut to whole numbers, and the arrow type is 1 when the window belongs below the
// anchor.
std::shared_ptr<JOVePubPopupPosition> JOVePubMacView::_calPopupPosition(int x, int y, int right, int bottom,
                                                                        int width, int height) const
{
    const PopupPlace place = _popupRect(x, y, right, bottom, width, height);
    auto position = std::make_shared<JOVePubPopupPosition>();
    position->setX(int(place.rect.x()));
    position->setY(int(place.rect.y()));
    position->setWidth(HostMenuSize);
    position->setHeight(HostMenuSize);
    position->setArrowType(place.below ? 1 : 0);
    return position;
}

// Turns the range record of the current selection into view coordinates. Fields 0 and 1 hold the
// start and end of the range, field 2 the vertical place, 3 the left, 4 the right and 5 the
// bottom; a field that is not a number counts as 0.
std::optional<std::array<int, 4>> JOVePubMacView::selectionAnchor() const
{
    // A range record shorter than six fields has no place to open at.
    if (arrSelectionCfi.size() < 6)
        return std::nullopt;
    const double L = m_flLeftMargin + m_UseViewLeftMargin;
    const double T = m_flTopMargin + m_UseViewTopMargin;
    int x = int(arrSelectionCfi.at(3).toInt() + L);
    // The extra 20 moves the anchor down from the recorded line; annotationAnchor adds the same
    // amount, so both kinds of menu sit alike.
    const int y = int(arrSelectionCfi.at(2).toInt() + T + 20);
    int right = int(arrSelectionCfi.at(4).toInt() + L);
    const int bottom = int(arrSelectionCfi.at(5).toInt() + T);
    const JOVWebView *wv = uAnnotationWebView;
    // With two pages side by side, the recorded x may count across the item's pages, so it has to
    // be brought into the half where the page is seen.
    if (m_PageType != 0 && wv) {
        const int S = wv->splitWidth() / 2;
        if (wv == m_uMainWebView && m_uSubWebView && wv->currentPage() == wv->numberOfPages()) {
            // The left item of a mixed spread shows its last page in the left half. With a split
            // width of 800, S is 400 and x = 1250 becomes 50.
            x = modOf(x, S);
            right = modOf(right, S);
        } else if (wv == m_uSubWebView && m_uMainWebView && wv->currentPage() == 1) {
            // The right item shows its first page in the right half, so its own x of 50 becomes
            // 450 when S is 400.
            x += S;
            right += S;
        } else if (wv == m_uMainWebView && !m_uSubWebView && wv->geometry() == rightHalf().toRect()) {
            // The book's first page, alone on the right of the first spread,
            // lies where a right page does.
            x += S;
            right += S;
        }
    }
    return std::array<int, 4>{x, y, right, bottom};
}

// Works out the same four values for a stored annotation. The web view may be null: single-page
// mode then assumes page 1, and two-page mode has a half width of 0, for which modOf leaves x as
// it is.
std::array<int, 4> JOVePubMacView::annotationAnchor(const std::shared_ptr<JOVePubAnnotation> &a,
                                                    const JOVWebView *wv) const
{
    const double L = m_flLeftMargin + m_UseViewLeftMargin;
    const double T = m_flTopMargin + m_UseViewTopMargin;
    const double CW = m_nDeviceWidth - 2.0 * m_flLeftMargin - 2.0 * m_UseViewLeftMargin;
    const int y = int(a->y() + T + 20);
    const int ax = int(a->x() + L);
    int x = 0;
    bool counted = true;
    if (m_PageType == 0) {
        // Takes off the widths of the pages before the current one: with CW = 600 on page 3, an ax
        // of 1250 becomes 50.
        x = int(ax - CW * ((wv ? wv->currentPage() : 1) - 1));
    } else if (m_bLoadFinished) {
        const int S = wv ? wv->splitWidth() / 2 : 0;
        // Odd book pages lie on the right of a spread, the same pairing _moveToPageIndex uses. The
        // page number must therefore be up to date, which jovWebViewSelectedAnnotation sees to
        // before it opens a menu.
        x = modOf(ax, S) + (a->pageNo() % 2 == 1 ? S : 0);
    } else {
        // In two-page mode the half cannot be told before loading is finished, so x and right both
        // stay 0.
        counted = false;
    }
    const int right = counted ? x + int(a->Width() + L) : 0;
    const int bottom = y - int(a->Height() + T);
    return {x, y, right, bottom};
}

// ---------------------------------------------------------------------------
// The popup and its menus

JOVePubPopover *JOVePubMacView::popOver() const
{
    // The cast relies on m_popOver holding what ensurePopover stored there. The result is null
    // until a menu has been shown, and callers test for that.
    return static_cast<JOVePubPopover *>(m_popOver.data());
}

// Creates the popover on first use and returns the same one afterwards. After closing it returns
// null even if a popover exists, which keeps late actions from showing a menu.
JOVePubPopover *JOVePubMacView::ensurePopover()
{
    if (m_closed)
        return nullptr;
    if (!m_popOver) {
        auto *popover = new JOVePubPopover(this);
        popover->setBackgroundColor(QColor(QStringLiteral("#2E4158")));
        // The callbacks belong to the popover and may run while the view is being destroyed, so
        // they hold a guarded pointer and test it first.
        QPointer<JOVePubMacView> self(this);
        popover->didShow = [self]() {
            if (self)
                self->popoverDidShow();
        };
        popover->didClose = [self]() {
            if (self)
                self->popoverDidClose();
        };
        m_popOver = popover;
    }
    return popOver();
}

// Traces the flag before changing it, so the log shows the state the popover came from;
// popoverDidClose does the same.
void JOVePubMacView::popoverDidShow()
{
    trace(TracePopover, __LINE__, __func__, QStringLiteral("popoverDidShow = %1").arg(m_bMenuShow));
    m_bMenuShow = true;
}

void JOVePubMacView::popoverDidClose()
{
    trace(TracePopover, __LINE__, __func__, QStringLiteral("popoverDidClose = %1").arg(m_bMenuShow));
    m_bMenuShow = false;
}

// Swaps the popover's content for another menu. The old menu is closed without clearing, because
// the next one still acts on the same selection or annotation. Content and size are set before
// _popupPosition, which is the step that shows the popover.
void JOVePubMacView::showMenu(QWidget *menu, const QSize &size, const std::array<int, 4> &anchor)
{
    _closePopupMenu(false);
    JOVePubPopover *popover = ensurePopover();
    if (!popover)
        return;
    popover->setContentViewController(menu);
    popover->setContentSize(size);
    _popupPosition(anchor[0], anchor[1], anchor[2], anchor[3], size.width(), size.height());
}

// With clear set, the selection is dropped along with the menu; with false, the buttons of a
// following menu can still find it. It asks popOver rather than ensurePopover, so closing never
// creates a popover.
void JOVePubMacView::_closePopupMenu(bool clear)
{
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("_closePopupMenu %1").arg(clear ? 1 : 0));
    if (clear)
        clearSelectionState();
    if (JOVePubPopover *popover = popOver())
        popover->close();
}

// Opens the menu for freshly selected text. A range record too short to give an anchor means no
// menu at all. The controller is created once and its buttons are wired again at each opening.
void JOVePubMacView::_setDefaultMenuItem()
{
    const std::optional<std::array<int, 4>> anchor = selectionAnchor();
    if (!anchor || m_closed)
        return;
    if (!mainMenuController)
        mainMenuController = new JOVePubMainMenuController(this);
    JOVePubMainMenuController *menu = mainMenuController;
    menu->hide();
    wire(menu->uAddHighlight, this, [this](QObject *s) { _selectHLColorMenuItem(s); });
    wire(menu->uAddMemo, this, [this](QObject *s) { _selectMemoColorMenuItem(s); });
    wire(menu->uDictionary, this, [this](QObject *s) { _selectSearchMenuItem(s); });
    wire(menu->uShare, this, [this](QObject *s) { _selectShareMenuItem(s); });
    showMenu(menu, menu->contentSize(), *anchor);
}

// One colour menu serves three purposes, chosen by family: 0 adds a highlight, 1 adds a memo, and
// another value recolours the selected annotation. Call it right before showing the menu, since
// the wiring of the last use stays in place until then.
void JOVePubMacView::wireColorMenu(int family)
{
    if (!colorMenuContoller) {
        colorMenuContoller = new JOVePubColorMenuController(this);
        colorMenuContoller->hide();
    }
    JOVePubColorMenuController *menu = colorMenuContoller;
    // This order must match Colors, as the loop index is what reaches the handler: the blue button
    // is number 2 and yields "#4169e1".
    QToolButton *buttons[6] = {menu->uYellow, menu->uGreen, menu->uBlue, menu->uPink, menu->uPurple, menu->uUnderline};
    for (int i = 0; i < 6; ++i) {
        // Family and index are captured by value because the click comes long after the loop has
        // ended.
        wire(buttons[i], this, [this, family, i](QObject *) {
            if (family == 0)
                addHighlightWith(i);
            else if (family == 1)
                addMemoWith(i);
            else
                changeColorWith(i);
        });
    }
}

// Wires the shared share menu either to the selected annotation's stored text or to the live
// selection. The operations and buttons arrays are read with one index and must stay in step.
void JOVePubMacView::wireShareMenu(bool annotation)
{
    if (!shareMenuController) {
        shareMenuController = new JOVePubShareMenuController(this);
        shareMenuController->hide();
    }
    JOVePubShareMenuController *menu = shareMenuController;
    const Op operations[3] = {Op::OnShareTwitterMenuSelected, Op::OnShareFacebookMenuSelected,
                              Op::OnShareEvernoteMenuSelected};
    QToolButton *buttons[3] = {menu->uTwitter, menu->uFacebook, menu->uEvernote};
    for (int i = 0; i < 3; ++i) {
        const Op operation = operations[i];
        wire(buttons[i], this, [this, annotation, operation](QObject *) {
            if (annotation)
                shareAnnotation(operation);
            else
                shareSelection(operation);
        });
    }
}

// Looks the annotation up by id at each call instead of keeping a pointer, so one that has since
// left the list yields null. Callers must handle that.
std::shared_ptr<JOVePubAnnotation> JOVePubMacView::selectedAnnotation() const
{
    if (strSelectedAnnotationId.isNull())
        return nullptr;
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : m_arrAnnotation) {
        if (annotation->AnnotationId() == strSelectedAnnotationId)
            return annotation;
    }
    return nullptr;
}

// Needs strSelectedAnnotationId and uAnnotationWebView set beforehand: the first finds the
// annotation, the second decides where the menu opens.
void JOVePubMacView::_setHighlightMenuItem()
{
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("_setHighlightMenuItem : %1").arg(strSelectedAnnotationId));
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation || m_closed)
        return;
    if (!highlightMenuController)
        highlightMenuController = new JOVePubHighlightMenuController(this);
    JOVePubHighlightMenuController *menu = highlightMenuController;
    menu->hide();
    wire(menu->uAddMemo, this, [this](QObject *s) { _showHighlightToMemoAction(s); });
    wire(menu->uChangeColor, this, [this](QObject *s) { _selectChgColorMenuItem(s); });
    wire(menu->uDeleteAnno, this, [this](QObject *s) { _deleteMemoAction(s); });
    wire(menu->uDictionary, this, [this](QObject *s) { _selectAnnoSearchMenuItem(s); });
    wire(menu->uShare, this, [this](QObject *s) { _selectAnnoShareMenuItem(s); });
    showMenu(menu, menu->contentSize(), annotationAnchor(annotation, uAnnotationWebView));
}

// The counterpart for annotations of type 3. It differs in its first button, which views the
// existing memo instead of turning a highlight into one.
void JOVePubMacView::_setMemoMenuItem()
{
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("_setMemoMenuItem : %1").arg(strSelectedAnnotationId));
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation || m_closed)
        return;
    if (!memoMenuController)
        memoMenuController = new JOVePubMemoMenuController(this);
    JOVePubMemoMenuController *menu = memoMenuController;
    menu->hide();
    wire(menu->uViewMemo, this, [this](QObject *s) { _selectMemoView(s); });
    wire(menu->uChangeColor, this, [this](QObject *s) { _selectChgColorMenuItem(s); });
    wire(menu->uDeleteAnno, this, [this](QObject *s) { _deleteMemoAction(s); });
    wire(menu->uDictionary, this, [this](QObject *s) { _selectAnnoSearchMenuItem(s); });
    wire(menu->uShare, this, [this](QObject *s) { _selectAnnoShareMenuItem(s); });
    showMenu(menu, menu->contentSize(), annotationAnchor(annotation, uAnnotationWebView));
}

// Handles a tap on an annotation, which may mean one of three things: drop a text selection,
// deselect the annotation chosen earlier, or open the menu of the tapped one. The first two end
// the tap, so a further tap is needed to get a menu.
void JOVePubMacView::jovWebViewSelectedAnnotation(JOVWebView *webView, const QString &selectedAnnotation)
{
    if (m_closed || !m_bLoadFinished || !webView)
        return;
    // The text is read afresh from the main web view, and from the second one if the main has
    // none, unless both the text and an annotation id are already held.
    if (strSelectionText.isNull() || strSelectedAnnotationId.isNull()) {
        if (m_uMainWebView)
            strSelectionText = m_uMainWebView->selectionText();
        if ((strSelectionText.isNull() || strSelectedAnnotationId.isNull()) && m_uSubWebView
            && strSelectionText == QLatin1String(""))
            strSelectionText = m_uSubWebView->selectionText();
    }
    if (!strSelectionText.isEmpty()) {
        trace(TraceProgress, __LINE__, __func__, QStringLiteral("select text"));
        strSelectionText = QString();
        return;
    }
    if (!strSelectedAnnotationId.isNull()) {
        strSelectedAnnotationId = QString();
        uAnnotationWebView = nullptr;
        return;
    }
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : std::as_const(m_arrAnnotation)) {
        if (annotation->AnnotationId() != selectedAnnotation || (annotation->Type() != 2 && annotation->Type() != 3))
            continue;
        // The page number is renewed and the shared state filled in before the menu opens, because
        // annotationAnchor reads the page's parity and the menu methods look the annotation up by
        // the stored id.
        annotation->setPageNo(_totalPageCountAtSpine(webView->currentSpine(), annotation->_pageNo()));
        uAnnotationWebView = webView;
        strSelectedAnnotationId = selectedAnnotation;
        if (annotation->Type() == 2)
            _setHighlightMenuItem();
        else
            _setMemoMenuItem();
        return;
    }
    // Reached when no annotation of type 2 or 3 has the tapped id; no menu opens.
    strSelectedAnnotationId = QString();
}

// ---------------------------------------------------------------------------
// Actions on the selection

void JOVePubMacView::_selectHLColorMenuItem(QObject * /*sender*/)
{
    // A usable default colour creates the highlight at once, with type 2 and an empty memo text.
    // Otherwise the colour menu opens in place of the main menu, and addHighlightWith finishes the
    // job.
    if (usableDefault(m_DefaultAnnotationColor)) {
        const QString color = m_DefaultAnnotationColor;
        CreateAnnotation(2, drawTypeOf(color), color, QStringLiteral(""));
        return;
    }
    const std::optional<std::array<int, 4>> anchor = selectionAnchor();
    if (!anchor)
        return;
    wireColorMenu(0);
    showMenu(colorMenuContoller, colorMenuContoller->contentSize(), *anchor);
}

void JOVePubMacView::addHighlightWith(int colorIndex)
{
    const MenuColor &c = Colors[colorIndex];
    CreateAnnotation(2, c.drawType, QString::fromLatin1(c.color), QStringLiteral(""));
}

void JOVePubMacView::_selectMemoColorMenuItem(QObject * /*sender*/)
{
    // The anchor is taken before the popup closes, so it does not depend on what closing does to
    // the selection.
    const std::optional<std::array<int, 4>> anchor = selectionAnchor();
    _closePopupMenu(false);
    if (!anchor)
        return;
    if (usableDefault(m_DefaultAnnotationColor)) {
        const auto position = _calPopupPosition((*anchor)[0], (*anchor)[1], (*anchor)[2], (*anchor)[3], HostMenuSize,
                                                HostMenuSize);
        // Colour and text are copied to locals, so the values sent stay the same even if the
        // members change while the host is being told.
        const QString color = m_DefaultAnnotationColor;
        const QString text = strSelectionText;
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnMemoMenuSelected : %1").arg(text));
        notify(Op::OnMemoMenuSelected, [&](JOVePubMacViewDelegate &host) {
            host.OnMemoMenuSelected(position, text, color, drawTypeOf(color));
        });
        return;
    }
    wireColorMenu(1);
    showMenu(colorMenuContoller, colorMenuContoller->contentSize(), *anchor);
}

// Ends the path through the colour menu: it sends the host the same message as the default-colour
// path, with the colour and draw type taken from the table. No annotation is created here; the
// host gets the text and a place for its memo window.
void JOVePubMacView::addMemoWith(int colorIndex)
{
    const std::optional<std::array<int, 4>> anchor = selectionAnchor();
    _closePopupMenu(false);
    if (!anchor)
        return;
    const auto position =
        _calPopupPosition((*anchor)[0], (*anchor)[1], (*anchor)[2], (*anchor)[3], HostMenuSize, HostMenuSize);
    const MenuColor &c = Colors[colorIndex];
    const QString text = strSelectionText;
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnMemoMenuSelected : %1").arg(text));
    notify(Op::OnMemoMenuSelected, [&](JOVePubMacViewDelegate &host) {
        host.OnMemoMenuSelected(position, text, QString::fromLatin1(c.color), c.drawType);
    });
}

// Removes the visible selection from the page and the record of it. Without a uAnnotationWebView
// it leaves the text and range untouched. The selected annotation's id is not cleared here.
void JOVePubMacView::forgetPageSelection()
{
    if (!uAnnotationWebView)
        return;
    uAnnotationWebView->hideSelectionText();
    uAnnotationWebView = nullptr;
    strSelectionText = QString();
    arrSelectionCfi.clear();
}

void JOVePubMacView::_selectSearchMenuItem(QObject * /*sender*/)
{
    const QString text = strSelectionText;
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnSearchMenuSelected : %1").arg(text));
    // A false result ends the action at once, before more of the view's state is touched; the
    // other host calls with follow-up work are treated the same way.
    if (!notify(Op::OnSearchMenuSelected, [&text](JOVePubMacViewDelegate &host) { host.OnSearchMenuSelected(text); }))
        return;
    forgetPageSelection();
    _closePopupMenu(false);
}

void JOVePubMacView::_selectShareMenuItem(QObject * /*sender*/)
{
    const std::optional<std::array<int, 4>> anchor = selectionAnchor();
    if (!anchor)
        return;
    wireShareMenu(false);
    showMenu(shareMenuController, shareMenuController->contentSize(), *anchor);
}

// Passes the text to the host method that belongs to the operation. An operation that is neither
// Twitter nor Facebook is sent as Evernote, so a new service needs its own branch.
void JOVePubMacView::sendShare(Op operation, const QString &text)
{
    trace(TraceCallbacks, __LINE__, __func__,
          QStringLiteral("%1 : %2").arg(QString::fromLatin1(JOVePubMacViewDelegate::operationName(operation)), text));
    notify(operation, [operation, &text](JOVePubMacViewDelegate &host) {
        if (operation == Op::OnShareTwitterMenuSelected)
            host.OnShareTwitterMenuSelected(text);
        else if (operation == Op::OnShareFacebookMenuSelected)
            host.OnShareFacebookMenuSelected(text);
        else
            host.OnShareEvernoteMenuSelected(text);
    });
}

void JOVePubMacView::shareSelection(Op operation)
{
    // Both text and range must be present to share. If either is missing nothing is sent, yet the
    // popup still closes.
    if (!strSelectionText.isEmpty() && !arrSelectionCfi.isEmpty()) {
        trace(TraceProgress, __LINE__, __func__,
              QStringLiteral("Text[%1] Cfi[%2]").arg(strSelectionText, arrSelectionCfi.join(QLatin1Char(';'))));
        sendShare(operation, strSelectionText);
        // The host may close the view during the call, so the flag is tested before the web view
        // and the popup are used again.
        if (m_closed)
            return;
        forgetPageSelection();
    }
    _closePopupMenu(false);
}

// ---------------------------------------------------------------------------
// Actions on the annotation whose menu is up

void JOVePubMacView::_showHighlightToMemoAction(QObject * /*sender*/)
{
    if (strSelectedAnnotationId.isNull())
        return;
    // If the annotation has gone in the meantime, the host is not told and the popup simply
    // closes.
    if (const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation()) {
        const std::array<int, 4> a = annotationAnchor(annotation, uAnnotationWebView);
        const auto position = _calPopupPosition(a[0], a[1], a[2], a[3], HostMenuSize, HostMenuSize);
        const QString id = strSelectedAnnotationId;
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnHighlightChangeMemoMenuSelected - id : %1").arg(id));
        if (!notify(Op::OnHighlightChangeMemoMenuSelected,
                    [&](JOVePubMacViewDelegate &host) { host.OnHighlightChangeMemoMenuSelected(id, position); }))
            return;
    }
    _closePopupMenu(false);
}

// Replaces the annotation's menu with the colour menu at the same anchor. The selected id survives
// the swap, and changeColorWith needs it when a colour is clicked.
void JOVePubMacView::_selectChgColorMenuItem(QObject * /*sender*/)
{
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation)
        return;
    const std::array<int, 4> anchor = annotationAnchor(annotation, uAnnotationWebView);
    wireColorMenu(2);
    showMenu(colorMenuContoller, colorMenuContoller->contentSize(), anchor);
}

void JOVePubMacView::changeColorWith(int colorIndex)
{
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation)
        return;
    const MenuColor &c = Colors[colorIndex];
    // The chosen colour is also handed on as the default, not just applied to this annotation.
    setDefaultAnnotationColor(QString::fromLatin1(c.color));
    ChangeAnnotationColor(annotation->AnnotationId(), c.drawType, QString::fromLatin1(c.color));
}

void JOVePubMacView::_deleteMemoAction(QObject * /*sender*/)
{
    // Deletion needs both the id and the web view. Whatever the outcome, the popup closes with
    // clearing, so the id of a deleted annotation is not carried on.
    if (!strSelectedAnnotationId.isNull() && uAnnotationWebView) {
        if (const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation()) {
            DeleteAnnotation(annotation->AnnotationId());
            if (m_closed)
                return;
        }
    }
    _closePopupMenu(true);
}

void JOVePubMacView::_selectAnnoSearchMenuItem(QObject * /*sender*/)
{
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation)
        return;
    // Searches for the text stored in the annotation, since there need be no live selection when
    // its menu is open.
    const QString text = annotation->SelectedText();
    trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnSearchMenuSelected : %1").arg(text));
    if (!notify(Op::OnSearchMenuSelected, [&text](JOVePubMacViewDelegate &host) { host.OnSearchMenuSelected(text); }))
        return;
    forgetPageSelection();
    _closePopupMenu(false);
}

void JOVePubMacView::_selectAnnoShareMenuItem(QObject * /*sender*/)
{
    const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation();
    if (!annotation)
        return;
    const std::array<int, 4> anchor = annotationAnchor(annotation, uAnnotationWebView);
    wireShareMenu(true);
    showMenu(shareMenuController, shareMenuController->contentSize(), anchor);
}

// Uses the annotation's stored text and, as in shareSelection, stops if the view was closed during
// the call.
void JOVePubMacView::shareAnnotation(Op operation)
{
    if (const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation()) {
        sendShare(operation, annotation->SelectedText());
        if (m_closed)
            return;
        forgetPageSelection();
    }
    _closePopupMenu(false);
}

// ---------------------------------------------------------------------------
// Memo view and read-aloud

void JOVePubMacView::_selectMemoView(QObject *sender)
{
    if (!sender || m_closed)
        return;
    const QString iconId = sender->property("SelectAnnotationId").toString();
    // Two kinds of sender arrive here. A tool button is the memo menu's own and refers to the
    // selected annotation; other objects must carry the property SelectAnnotationId, which names
    // the annotation.
    if (qobject_cast<QToolButton *>(sender)) {
        if (const std::shared_ptr<JOVePubAnnotation> annotation = selectedAnnotation()) {
            const std::array<int, 4> a = annotationAnchor(annotation, uAnnotationWebView);
            const auto position = _calPopupPosition(a[0], a[1], a[2], a[3], HostMenuSize, HostMenuSize);
            const QString id = strSelectedAnnotationId;
            trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnMemoViewMenuSelected - id : %1").arg(id));
            if (!notify(Op::OnMemoViewMenuSelected,
                        [&](JOVePubMacViewDelegate &host) { host.OnMemoViewMenuSelected(id, position); }))
                return;
        }
        _closePopupMenu(true);
        return;
    }
    if (!sender->property("SelectAnnotationId").isValid())
        return;
    // A memo icon: the memo of its annotation, placed by the web view that shows it.
    for (const std::shared_ptr<JOVePubAnnotation> &annotation : std::as_const(m_arrAnnotation)) {
        if (iconId.isEmpty() || annotation->AnnotationId() != iconId)
            continue;
        const int spine = annotation->SpineID().toInt();
        // The second web view is used if it holds the annotation's item; otherwise the main one is
        // taken without a further test.
        const JOVWebView *wv =
            m_uSubWebView && m_uSubWebView->currentSpine() == spine ? m_uSubWebView.data() : m_uMainWebView.data();
        const std::array<int, 4> a = annotationAnchor(annotation, wv);
        const auto position = _calPopupPosition(a[0], a[1], a[2], a[3], HostMenuSize, HostMenuSize);
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnMemoViewMenuSelected - id : %1").arg(iconId));
        if (!notify(Op::OnMemoViewMenuSelected,
                    [&](JOVePubMacViewDelegate &host) { host.OnMemoViewMenuSelected(iconId, position); }))
            return;
        break;
    }
    // Runs even if no annotation matched the icon's id, but not when the host call returned false.
    forgetSelection();
}

// Starts reading aloud from the selected text. The selection is taken from the main web view, or
// from the second one if that text is empty, and the view it came from is kept in uTTSWebView.
void JOVePubMacView::_newTTSAction()
{
    if (m_closed)
        return;
    JOVWebView *wv = m_uMainWebView;
    if (wv) {
        arrSelectionCfi = wv->selectionCFI();
        strSelectionText = wv->selectionText();
    }
    if (strSelectionText.isEmpty() && m_uSubWebView) {
        wv = m_uSubWebView;
        arrSelectionCfi = wv->selectionCFI();
        strSelectionText = wv->selectionText();
    }
    uTTSWebView = wv;
    // All six fields are read below, so a shorter record is not sent to the host.
    if (wv && !strSelectionText.isEmpty() && arrSelectionCfi.size() >= 6) {
        const double T = m_flTopMargin + m_UseViewTopMargin;
        const double CW = m_nDeviceWidth - 2.0 * m_flLeftMargin - 2.0 * m_UseViewLeftMargin;
        const int half = int(CW * 0.5);
        int x = arrSelectionCfi.at(3).toInt();
        if (m_PageType != 0) {
            // In a spread of two items the main view's last page is on the left and the second
            // view's first page on the right. With half = 400, x = 1250 becomes 50 on the left,
            // and x = 50 becomes 450 on the right. On other pages x is reported as 0.
            if (wv == m_uMainWebView && m_uSubWebView)
                x = wv->currentPage() == wv->numberOfPages() ? modOf(x, half) : 0;
            else if (wv == m_uSubWebView && m_uMainWebView)
                x = wv->currentPage() == 1 ? x + half : 0;
        } else {
            // A single page takes off the pages before it, as annotationAnchor does.
            x = int(x - CW * (wv->currentPage() - 1));
        }
        const int y = int(arrSelectionCfi.at(2).toInt() + T);
        const int width = arrSelectionCfi.at(4).toInt();
        const int height = arrSelectionCfi.at(5).toInt();
        const QString start = arrSelectionCfi.at(0);
        const QString end = arrSelectionCfi.at(1);
        const QString text = strSelectionText;
        trace(TraceProgress, __LINE__, __func__,
              QStringLiteral("Text[%1] Cfi[%2]").arg(text, arrSelectionCfi.join(QLatin1Char(';'))));
        trace(TraceCallbacks, __LINE__, __func__, QStringLiteral("OnTTSMenuSelected : %1").arg(text));
        if (!notify(Op::OnTTSMenuSelected, [&](JOVePubMacViewDelegate &host) {
                host.OnTTSMenuSelected(x, y, width, height, start, end, text);
            }))
            return;
    }
    forgetSelection();
}
