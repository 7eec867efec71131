// The EPUB viewer's screen: side panels, page mode, full screen, hover
// strips, the loading indicator, relayout after a resize and the picture pop-up.

#include "JOVePubViewController.h"
#include "JOVePubViewControllerPrivate.h"

#include "CoreBookInfo.h"
#include "FrameGeometry.h"
#include "HoverStrips.h"
#include "JOVPageSlider.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "JOVePubMacView.h"
#include "ModalService.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "OrvelMoveableView.h"
#include "OrvelMoveableWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

using JOVePubViewControllerPrivate::setFamily;
using JOVePubViewControllerPrivate::setImages;

// Height of the strip above the picture that carries the book title. It is added to the picture
// box when the pop-up window is sized, so a box 750 high gives a window 775 high.
constexpr int PopupTitleHeight = 25;
// Total taken off the screen's height or width, not an amount per side.
constexpr int PopupMargin = 50;

// The picture a clicked image names: a "data:" image from its data, a file
// only when it lies inside the engine's content folder (links followed).
QImage readPicture(const QString &source)
{
    // The picture is inside the string itself here, so no file is opened and the folder check
    // below does not apply.
    if (source.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = source.indexOf(QLatin1Char(','));
        if (comma < 0)
            return QImage();
        // The 5 skips "data:". For "data:image/png;base64,AAAA" the comma is at 21 and the header
        // becomes "image/png;base64". Only its ending is used, to choose the decoding; the image
        // type named there is ignored, as QImage finds the format from the bytes.
        const QString header = source.mid(5, comma - 5);
        const QByteArray payload = source.mid(comma + 1).toLatin1();
        const QByteArray bytes = header.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive)
                                     ? QByteArray::fromBase64(payload)
                                     : QByteArray::fromPercentEncoding(payload);
        return QImage::fromData(bytes);
    }
    // canonicalFilePath resolves links and ".." and returns an empty string for a path that does
    // not exist, so a missing file is turned away by the isEmpty tests. The added slash keeps a
    // sibling folder out: with the root "/x/book", "/x/book2/a.png" does not match.
    const QString root = QFileInfo(JOVUtil::contentDirectory()).canonicalFilePath();
    const QString file = QFileInfo(source).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return QImage();
    return QImage(file);
}

} // namespace

// ---------------------------------------------------------------- side panels

bool JOVePubViewController::anySidePanelShown() const
{
    // isHidden asks whether the panel itself was hidden, so an open panel counts as shown even
    // while the viewer's window is not on screen. isVisible would answer no in that case.
    for (const QWidget *panel : {viewTocSet, viewAnnoSet, viewSearchSet, configMenuView}) {
        if (!panel->isHidden())
            return true;
    }
    return false;
}

void JOVePubViewController::restoreSidePanelLayer()
{
    if (!anySidePanelShown())
        return;
    // The contents, annotation and search panels block the viewer with the
    // alert layer. The settings panel has a layer of its own over the page,
    // which its closing takes away: the alert layer put up for it would stay
    // over the tool bar and swallow the next click.
    const bool alertLayered = !viewTocSet->isHidden() || !viewAnnoSet->isHidden() || !viewSearchSet->isHidden();
    if (alertLayered) {
        uBlockActionBaseAlertView->show();
        uBlockActionBaseAlertView->raise();
    }
    // The panels are raised after the alert layer; in the other order the layer would cover the
    // panel it was put up for.
    for (QWidget *panel : {viewTocSet, viewAnnoSet, viewSearchSet, configMenuView}) {
        if (!panel->isHidden())
            panel->raise();
    }
}

void JOVePubViewController::showSidePanel(QWidget *panel)
{
    // The layer goes on top of the viewer first and the panel on top of the layer, so the panel
    // stays usable while the rest is blocked.
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    panel->show();
    panel->raise();
}

void JOVePubViewController::hideSidePanel(QWidget *panel)
{
    // Hiding the panel that has the keyboard would pass it on to the next
    // control in the tab chain; it goes back to the page instead, so that
    // the page keys work at once.
    const QWidget *focus = rootView->window()->focusWidget();
    // This has to be known before hide(), which moves the focus away. A keyboard focus outside the
    // panel is left where it is.
    const bool panelHadKeyboard = focus && (focus == panel || panel->isAncestorOf(focus));
    panel->hide();
    uBlockActionBaseAlertView->hide();
    if (panelHadKeyboard)
        rootView->setFocus();
}

// Closes each open panel except the one named by kind: 1 contents, 2 annotations, 3 search, 4
// settings. Any other number spares none, which is how closeSideViews uses 0. Panels already
// hidden are skipped, so their close steps do not run needlessly.
void JOVePubViewController::closeOtherViews(int kind)
{
    if (kind != 1 && !viewTocSet->isHidden())
        closeTocView();
    if (kind != 2 && !viewAnnoSet->isHidden())
        closeAnnoSetView();
    if (kind != 3 && !viewSearchSet->isHidden())
        closeSearchView();
    if (kind != 4 && !configMenuView->isHidden())
        closeConfigView();
}

void JOVePubViewController::closeSideViews()
{
    closeOtherViews(0);
}

// ---------------------------------------------------------------- page mode

void JOVePubViewController::onPageModePress(OrvelButton *sender)
{
    if (sender == uOnePageViewButton)
        m_TwoPage = false;
    else if (sender == uTwoPageViewButton)
        m_TwoPage = true;
    // An unknown sender leaves m_TwoPage as it was, yet the pages are still reloaded in that mode.
    requestReloadView(m_TwoPage);
    closeSideViews();
}

// Passes the mode to the engine view without storing it, so callers set m_TwoPage first. It does
// nothing while no engine view exists.
void JOVePubViewController::requestReloadView(bool twoPages)
{
    if (uePubView)
        uePubView->reloadView(twoPages);
}

void JOVePubViewController::updatePageViewUI()
{
    const bool twoPages = m_TwoPage;
    togglePageModeButtons(twoPages ? 2 : 1);
    // The button of the current mode is disabled, so a press can only switch to the other mode.
    uTwoPageViewButton->setEnabled(!twoPages);
    uOnePageViewButton->setEnabled(twoPages);

    QString chapter;
    // A share page belongs to no chapter: the row is -1 and the chapter stays null. Otherwise
    // tocRowForPage gives the row for the left page and can fill in the chapter title shown below.
    currentTocRow = m_pageIsShare ? -1 : tocRowForPage(leftPageNo, &chapter);
    ubottomBookTitleLb->setText(chapter.isNull() ? QStringLiteral("") : chapter);
    // The title is set only on a window that contains the viewer. When the root view is its own
    // window, its title is left alone.
    if (QWidget *window = rootView->window(); window && window != rootView)
        window->setWindowTitle(content_ ? content_->Title() : QString());
    const QString author = bookInfo_ ? bookInfo_->authorName : QString();
    ubottomBookContentLb->setText(author.isNull() ? QStringLiteral("") : author);
}

// Mode 1 marks the one-page button as chosen, 0 and 2 the two-page button; any other value changes
// no images. The chosen button takes the "front" picture with "back" in second place and tag 1,
// and the other button takes the reverse with tag 0.
void JOVePubViewController::togglePageModeButtons(int mode)
{
    if (mode == 1) {
        setImages(uTwoPageViewButton, QStringLiteral("tooltop_button_viewtwopage_back"),
                  QStringLiteral("tooltop_button_viewtwopage_front"), QStringLiteral("tooltop_button_viewtwopage_back"),
                  QStringLiteral("tooltop_button_viewtwopage_back"));
        uTwoPageViewButton->setTag(0);
        setImages(uOnePageViewButton, QStringLiteral("tooltop_button_viewonepage_front"),
                  QStringLiteral("tooltop_button_viewonepage_back"), QStringLiteral("tooltop_button_viewonepage_front"),
                  QStringLiteral("tooltop_button_viewonepage_front"));
        uOnePageViewButton->setTag(1);
    } else if (mode == 0 || mode == 2) {
        setImages(uTwoPageViewButton, QStringLiteral("tooltop_button_viewtwopage_front"),
                  QStringLiteral("tooltop_button_viewtwopage_back"), QStringLiteral("tooltop_button_viewtwopage_front"),
                  QStringLiteral("tooltop_button_viewtwopage_front"));
        uTwoPageViewButton->setTag(1);
        setImages(uOnePageViewButton, QStringLiteral("tooltop_button_viewonepage_back"),
                  QStringLiteral("tooltop_button_viewonepage_front"), QStringLiteral("tooltop_button_viewonepage_back"),
                  QStringLiteral("tooltop_button_viewonepage_back"));
        uOnePageViewButton->setTag(0);
    }
    uTwoPageViewButton->update();
    uOnePageViewButton->update();
}

// The bottom line of a two-page spread by the application's choice: both
// page numbers with the book and chapter titles (0), the page numbers only
// (1), or nothing (2).
void JOVePubViewController::showSpreadInfoLine(int infoType)
{
    switch (infoType) {
    case 0:
        // The labels are shown one by one because case 1 hides the two titles separately, and
        // showing the surrounding view would not bring those back.
        for (QWidget *v : {ubottomBookInfoView, static_cast<QWidget *>(ubottomBookpageLeftLb),
                           static_cast<QWidget *>(ubottomBookpageRightLb), static_cast<QWidget *>(ubottomBookTitleLb),
                           static_cast<QWidget *>(ubottomBookContentLb)})
            v->show();
        break;
    case 1:
        ubottomBookInfoView->show();
        ubottomBookpageLeftLb->show();
        ubottomBookpageRightLb->show();
        ubottomBookTitleLb->hide();
        ubottomBookContentLb->hide();
        break;
    case 2:
        // Only the surrounding view is hidden; the labels keep their own shown or hidden setting
        // for the next change.
        ubottomBookInfoView->hide();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- full screen

void JOVePubViewController::onBtnFullScreen()
{
    // This comes before the guard on purpose: during a full-screen change the panels still close,
    // although the window state is then left alone.
    closeSideViews();
    // The window's own change runs this again; it must not undo itself.
    if (m_fullScreenChanging)
        return;
    QWidget *window = rootView->window();
    if (!window)
        return;
    // Only the full-screen state changes: a maximised window comes back
    // maximised, not at its normal size.
    window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    // A state set on a hidden window takes effect once it is shown.
    window->show();
}

void JOVePubViewController::onBtnShowToolbar()
{
    if (uHeaderView->isHidden()) {
        // This also shows the header again and clears m_headerHidden, so nothing more is needed in
        // this branch.
        removeHeaderTrackingArea();
    } else {
        addHeaderTrackingArea();
        uHeaderView->hide();
        m_headerHidden = true;
    }
    // Runs after the header has changed in either branch, so the engine view is laid out for the
    // new state.
    layoutEngineView();
}

void JOVePubViewController::windowWillEnterFullScreen()
{
    // navigationLayoutEvent calls this with m_fullScreenChanging set, so the call only closes the
    // side panels and does not toggle the window again.
    onBtnFullScreen();
    addHeaderTrackingArea();
}

void JOVePubViewController::windowWillExitFullScreen()
{
    onBtnFullScreen();
    removeHeaderTrackingArea();
}

void JOVePubViewController::windowDidEnterFullScreen()
{
    checkFullScreen();
}

void JOVePubViewController::windowDidExitFullScreen()
{
    checkFullScreen();
}

void JOVePubViewController::observeWindow()
{
    QWidget *window = rootView->window();
    if (window == m_observedWindow)
        return;
    // The old window must be released before the new one is stored, because this call removes the
    // filter through m_observedWindow and then clears it. It also stops a relayout still waiting
    // for the old window.
    removeWindowObservation();
    m_observedWindow = window;
    if (window && window != rootView)
        window->installEventFilter(this);
}

void JOVePubViewController::removeWindowObservation()
{
    if (m_observedWindow && m_observedWindow != rootView)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = nullptr;
    if (m_resizeTimer)
        m_resizeTimer->stop();
}

void JOVePubViewController::navigationLayoutEvent(QObject *watched, QEvent *event)
{
    // A new parent can put the viewer in another window, so the window watched for state changes
    // is looked up again.
    if (watched == rootView && event->type() == QEvent::ParentChange) {
        observeWindow();
        return;
    }
    if (watched == rootView && event->type() == QEvent::Resize) {
        // One relayout of the engine per settled size, until the viewer
        // stops observing.
        if (m_CurrentViewRect.isValid() && m_resizeTimer && m_observedWindow)
            m_resizeTimer->start();
        return;
    }
    // Past this point only state changes of the observed window matter.
    if (event->type() != QEvent::WindowStateChange || !m_observedWindow || watched != m_observedWindow)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // Minimising and maximising send the same event. Comparing the old and new full-screen flags
    // lets only a real switch through, and the guard stops a nested event from starting the steps
    // again.
    const bool was = change->oldState().testFlag(Qt::WindowFullScreen);
    const bool now = m_observedWindow->isFullScreen();
    if (was == now || m_fullScreenChanging)
        return;
    // Qt reports the change once it happened: the "will" steps run first.
    m_fullScreenChanging = true;
    if (now) {
        windowWillEnterFullScreen();
        windowDidEnterFullScreen();
    } else {
        windowWillExitFullScreen();
        windowDidExitFullScreen();
    }
    // Cleared only after the "did" steps, so that nothing they set off can toggle the window back.
    m_fullScreenChanging = false;
}

bool JOVePubViewController::isFullScreen() const
{
    const QWidget *window = rootView->window();
    return window && window->isFullScreen();
}

// Brings the header, the tool bar button and the screen button's picture in line with the window's
// real state, not with a remembered one, so it can be run again without harm. Visibility and
// m_headerHidden are set before the two layout calls.
void JOVePubViewController::checkFullScreen()
{
    if (isFullScreen()) {
        uShowToolbarBtn->show();
        uHeaderView->hide();
        m_headerHidden = true;
        setFamily(uScreenButton, QStringLiteral("tooltop_button_smallscreen"));
    } else {
        uShowToolbarBtn->hide();
        uHeaderView->show();
        m_headerHidden = false;
        setFamily(uScreenButton, QStringLiteral("tooltop_button_fullscreen"));
    }
    layoutHeaderButtons();
    layoutEngineView();
}

// ---------------------------------------------------------------- hover strips

void JOVePubViewController::addTrackingArea(QWidget *strip, QWidget *shown, const QString &name)
{
    // Made on first use, which is why the other strip methods test the pointer before asking about
    // a name.
    if (!m_hoverStrips)
        m_hoverStrips = new HoverStrips(rootView);
    m_hoverStrips->addTrackingArea(strip, shown, name);
}

void JOVePubViewController::addHeaderTrackingArea()
{
    // The name is the key: the strip is registered once however often this is called, while the
    // strip widget is shown each time.
    if (!m_hoverStrips || !m_hoverStrips->hasTrackingArea(QStringLiteral("headerview")))
        addTrackingArea(headerTrackingView, uHeaderView, QStringLiteral("headerview"));
    headerTrackingView->show();
}

void JOVePubViewController::removeHeaderTrackingArea()
{
    if (m_hoverStrips)
        m_hoverStrips->removeTrackingArea(QStringLiteral("headerview"));
    headerTrackingView->hide();
    // The header may be hidden at this moment, and without its strip hovering could no longer
    // bring it back.
    if (uHeaderView->isHidden())
        uHeaderView->show();
    m_headerHidden = false;
}

void JOVePubViewController::addBottomTrackingArea()
{
    if (!m_hoverStrips || !m_hoverStrips->hasTrackingArea(QStringLiteral("bottomview")))
        addTrackingArea(bottomTrackingView, uBottomView, QStringLiteral("bottomview"));
}

void JOVePubViewController::addSideTrackingAreas()
{
    // Both arrows share the name "button", so the test is made once before either is added.
    // Testing before each would find the left arrow's entry and leave the right one out.
    if (m_hoverStrips && m_hoverStrips->hasTrackingArea(QStringLiteral("button")))
        return;
    addTrackingArea(leftArrowBaseView, leftArrowButton, QStringLiteral("button"));
    addTrackingArea(rightArrowBaseView, rightArrowButton, QStringLiteral("button"));
}

void JOVePubViewController::setTrackingAreas()
{
    // In a normal window the header is permanently shown and needs no strip. The add methods check
    // for their names, so calling this again registers nothing twice.
    if (isFullScreen())
        addHeaderTrackingArea();
    addBottomTrackingArea();
    addSideTrackingAreas();
}

void JOVePubViewController::removeTrackingAreas()
{
    removeHeaderTrackingArea();
}

// ---------------------------------------------------------------- loading indicator

void JOVePubViewController::setContentsLoadingUI(bool loading)
{
    if (loading) {
        setEnableSubviewOfButtons(uHeaderView, false);
        uPositionSlider->setEnabled(false);
        uPageRedoBtn->setEnabled(false);
        uPageUndoBtn->setEnabled(false);
        // A second call with loading still true reuses the indicator and only raises and restarts
        // it.
        if (!orvelIndicatorView) {
            orvelIndicatorView = new OrvelIndicatorView(rootView);
            orvelIndicatorView->setCenterPostion(QPointF(rootView->width() * 0.5, rootView->height() * 0.5));
        }
        orvelIndicatorView->show();
        orvelIndicatorView->raise();
        orvelIndicatorView->startAnimation();
        return;
    }
    OrvelIndicatorView::discard(orvelIndicatorView);
    // No earlier state is remembered: each button directly in the header is enabled, including one
    // that was disabled before loading began.
    setEnableSubviewOfButtons(uHeaderView, true);
    uPositionSlider->setEnabled(true);
    uPageRedoBtn->setEnabled(true);
    uPageUndoBtn->setEnabled(true);
}

void JOVePubViewController::setEnableSubviewOfButtons(QWidget *view, bool enable)
{
    // Only direct children are reached; a button nested in another widget inside the view keeps
    // its state.
    for (OrvelButton *button : view->findChildren<OrvelButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setEnabled(enable);
}

void JOVePubViewController::layoutChanged()
{
    // The indicator is placed by its centre point, so it must be moved whenever the root view's
    // size changes while it exists.
    if (orvelIndicatorView)
        orvelIndicatorView->setCenterPostion(QPointF(rootView->width() * 0.5, rootView->height() * 0.5));
}

// ---------------------------------------------------------------- resize

void JOVePubViewController::setResizeSettleInterval(int milliseconds)
{
    // A longer interval waits longer after the last resize before the pages are laid out again.
    if (m_resizeTimer)
        m_resizeTimer->setInterval(milliseconds);
}

void JOVePubViewController::windowResized()
{
    // The frame holds position and size. If the window is dragged larger and back before the size
    // settles, the frame equals the stored one and the costly reload is skipped.
    const QRect frame = rootView->geometry();
    if (frame == m_CurrentViewRect)
        return;
    m_CurrentViewRect = frame;
    layoutChanged();
    requestReloadView(m_TwoPage);
}

// ---------------------------------------------------------------- picture pop-up

void JOVePubViewController::OnSelectedImage(const QString &source)
{
    launchImagePopup(source);
}

void JOVePubViewController::launchImagePopup(const QString &path)
{
    // A child widget paints its palette's window colour only with auto-fill on, so both settings
    // are needed for the white base and the black title strip.
    QPalette white = imagePopupBaseView->palette();
    white.setColor(QPalette::Window, Qt::white);
    imagePopupBaseView->setPalette(white);
    imagePopupBaseView->setAutoFillBackground(true);
    QPalette black = imagePopupTitleView->palette();
    black.setColor(QPalette::Window, Qt::black);
    imagePopupTitleView->setPalette(black);
    imagePopupTitleView->setAutoFillBackground(true);

    // An unreadable or refused picture ends here, before the pop-up's title, size or picture is
    // touched and before anything is shown.
    const QImage image = readPicture(path);
    if (image.isNull())
        return;
    // Kept as doubles so that h / H below is not cut to a whole number. A non-null image has a
    // height above zero, so the division is valid.
    const double W = image.width();
    const double H = image.height();
    imagePopupTitleLb->setText(content() ? content()->Title() : QString());
    QPalette titleText = imagePopupTitleLb->palette();
    titleText.setColor(QPalette::WindowText, Qt::white);
    imagePopupTitleLb->setPalette(titleText);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1280, 800);
    const double SW = screenSize.width();
    const double SH = screenSize.height();
    // Fits the height first and lets the width follow. A 1600 by 1200 picture on a 1280 by 800
    // screen gives h = 800 - 50 = 750 and w = 750 / 1200 * 1600 = 1000.
    double h = std::min(SH, H) - PopupMargin;
    double w = h / H * W;
    if (h <= 0) {
        // A picture lower than the margin is shown at its own size.
        h = H;
        w = W;
    } else if (w > SW) {
        // Still too wide, so the width decides. A 4000 by 1000 picture on 1280 by 800 starts at
        // 3000 by 750 and becomes 1230 by 307.5. The height is worked out first because it needs
        // the old width.
        h = (SW - PopupMargin) / w * h;
        w = SW - PopupMargin;
    }
    const int boxW = int(w);
    const int boxH = int(h);
    FrameGeometry::setFrame(uImagePopupView,
                            QRectF(SW * 0.5 - w * 0.5, SH * 0.5 - h * 0.5, boxW, boxH + PopupTitleHeight));
    uImagePopupView->resize(boxW, boxH + PopupTitleHeight);
    imagePopupBaseView->setGeometry(0, 0, boxW, boxH + PopupTitleHeight);
    imagePopupTitleView->setGeometry(0, 0, boxW, PopupTitleHeight);
    // Leaves 8 pixels on each side; the max keeps the width from going negative for a box narrower
    // than 16.
    imagePopupTitleLb->setGeometry(8, 0, std::max(0, boxW - 16), PopupTitleHeight);
    imgPopupScrollView->setGeometry(0, PopupTitleHeight, boxW, boxH);
    imagePopupImageView->setPixmap(QPixmap::fromImage(image));
    // Only the box was scaled. The picture keeps its full pixel size inside the scroll view, so a
    // picture larger than the box extends beyond the visible part.
    imagePopupImageView->setGeometry(0, 0, int(W), int(H));
    imagePopupImageView->resize(int(W), int(H));
    ModalService::shared().runModal(*uImagePopupView);
    // Escape or the window's close control ended the run.
    onBtnClosePopupImageView();
}

void JOVePubViewController::onBtnClosePopupImageView()
{
    // While the pop-up is open, done() ends the modal run, after which launchImagePopup calls this
    // method again. The pop-up is then no longer visible, so done() is skipped and only the
    // clearing is repeated, which changes nothing.
    if (uImagePopupView->isVisible())
        uImagePopupView->done(QDialog::Accepted);
    imagePopupTitleLb->setText(QStringLiteral(""));
    // Lets go of the pixmap, so a large picture is not held until the next pop-up.
    imagePopupImageView->clear();
    uImagePopupView->close();
}
