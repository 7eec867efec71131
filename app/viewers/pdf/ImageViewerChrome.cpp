/*
 * Builds the controls around the viewer's page (tool bar, footer, side arrows, settings panel and
 * overlays) and keeps their positions and pictures up to date. The constructor creates them under
 * rootView, sets their tips and ends with layout(), which an event filter repeats whenever the
 * root is resized. Button pictures are not set there, so configControlImages and the state
 * functions must be called afterwards. m_headerShown decides how much room the page gets, and
 * m_fullScreen is remembered so that the pictures can be applied again. Apart from the hint's
 * close button, no button click is connected here.
 */
#include "ImageViewerChrome.h"

#include "ColorPalette.h"
#include "HoverStrips.h"
#include "Images.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "TarnoCounterButton.h"
#include "ViewerPageSlider.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

namespace {

// Width of an arrow button; layout() makes the hover strip behind it 20 pixels wider.
constexpr int ArrowWidth = 60;

// The order must match the button list in configControlImages, which pairs the two by index. Entry
// 0 is also used alone by configBackButtonImages.
const char *const ToolStems[] = {
    "tooltop_button_gobacklibrary", "tooltop_button_plusscreen", "tooltop_button_minusscreen",
    "tooltop_button_fullscreen",    "tooltop_button_setupviewer", "tooltop_button_index",
    "tooltop_button_search",        "tooltop_button_scraplist",   "tooltop_button_bookmark",
};

void setImages(OrvelButton *button, const QString &normal, const QString &pressed, const QString &hover,
               const QString &focus)
{
    // Null is accepted, so buttons that exist only with certain options can be passed without a
    // test.
    if (!button)
        return;
    button->setNormalImageName(normal);
    button->setPressedImageName(pressed);
    button->setHoverImageName(hover);
    button->setFocusedImageName(focus);
    // One repaint request after all four names are set.
    button->update();
}

// Icon-only controls say what they do when the pointer rests on them.
void setTip(QWidget *control, const char *key)
{
    // The null test lets the constructor list the optional page-order and thumbnail buttons along
    // with the rest.
    if (control)
        control->setToolTip(Localized::string(QString::fromLatin1(key)));
}

// Derives the four picture names from one stem: "tooltop_button_index" gives
// "tooltop_button_index_normal", "_click", "_rollover" and "_focus".
void setStemImages(OrvelButton *button, const QString &stem)
{
    setImages(button, stem + QStringLiteral("_normal"), stem + QStringLiteral("_click"),
              stem + QStringLiteral("_rollover"), stem + QStringLiteral("_focus"));
}

} // namespace

void ImageViewerChrome::setBackground(QWidget *widget, const QColor &color)
{
    // Qt paints the Window colour of a child widget only when auto-fill is on; a fully transparent
    // colour switches it off, so the parent shows through.
    widget->setAutoFillBackground(color.alpha() > 0);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// WindowText colours a label's text and also the line of a plain QFrame; the settings panel uses
// it for its border.
void ImageViewerChrome::setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Creates the title as a child of the given view, which owns it; placing it is left to the caller.
QLabel *ImageViewerChrome::panelTitle(QWidget *titleView, const QString &key)
{
    auto *title = new QLabel(Localized::string(key), titleView);
    title->setObjectName(QStringLiteral("panelTitle"));
    // Plain text keeps a translated string from being interpreted as rich text.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(15);
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(0x0A1018, 1.0));
    title->setPalette(palette);
    return title;
}

// Places a panel against the right edge below the header: in a viewer 1000 wide, a width of 300
// starts at x 700. A viewer narrower than the panel gives it the full width from x 0, and the
// height stops at 0 instead of going negative.
QRect ImageViewerChrome::sidePanelBox(const QSize &viewer, int width, int footRoom)
{
    const int w = std::min(width, viewer.width());
    return QRect(viewer.width() - w, HeaderHeight, w, std::max(0, viewer.height() - HeaderHeight - footRoom));
}

QColor ImageViewerChrome::themeColor(int theme)
{
    static const quint32 colors[] = {0x1F2E3E, 0xFFFFFF, 0x000000, 0xE9D6C3, 0x959595};
    // Themes count from 1 to 5, matching the tags of the theme buttons. Any other number gives an
    // invalid QColor, which a caller can detect with isValid().
    if (theme < 1 || theme > 5)
        return QColor();
    return colorWithHexValue(colors[theme - 1], 1.0);
}

// The parent owns the button. Callers that need another size, such as the side arrows, set it
// again afterwards.
OrvelButton *ImageViewerChrome::toolButton(QWidget *parent, const QString &stem)
{
    auto *button = new OrvelButton(parent);
    button->setFixedSize(40, 40);
    // Tab reaches the buttons; a click leaves the keyboard with the page,
    // where the arrows and Space turn pages.
    button->setFocusPolicy(Qt::TabFocus);
    if (!stem.isEmpty())
        button->setObjectName(stem);
    return button;
}

ImageViewerChrome::ImageViewerChrome(QWidget *root, const Options &options, QObject *parent)
    : QObject(parent)
    , rootView(root)
    , m_options(options)
{
    setBackground(root, colorWithHexValue(0x0A1018, 1.0));

    pageView = new QWidget(root);
    pageView->setObjectName(QStringLiteral("pageView"));
    setBackground(pageView, colorWithHexValue(0x919FB5, 1.0));

    // Header tool bar.
    headView = new QWidget(root);
    setBackground(headView, colorWithHexValue(0x0A1018, 1.0));
    auto *head = new QHBoxLayout(headView);
    head->setContentsMargins(10, 10, 10, 10);
    // The two stretches divide the bar into three groups: the library button on the left, page
    // mode and zoom in the middle, and the remaining tools on the right.
    showBookshelfButton = toolButton(headView);
    head->addWidget(showBookshelfButton);
    head->addStretch();
    changeToSinglePageModeButton = toolButton(headView);
    changeToTwoPageModeButton = toolButton(headView);
    shrinkButton = toolButton(headView);
    scalePopupMenuButton = new TarnoCounterButton(headView);
    scalePopupMenuButton->setFixedSize(100, 30);
    scalePopupMenuButton->setFocusPolicy(Qt::TabFocus);
    expandButton = toolButton(headView);
    // The casts give the braced list a single element type, which the range-for needs because the
    // buttons are of different classes.
    for (QWidget *w : {static_cast<QWidget *>(changeToSinglePageModeButton.data()),
                       static_cast<QWidget *>(changeToTwoPageModeButton.data()), static_cast<QWidget *>(shrinkButton.data()),
                       static_cast<QWidget *>(scalePopupMenuButton.data()), static_cast<QWidget *>(expandButton.data())})
        head->addWidget(w);
    head->addStretch();
    tocButton = toolButton(headView);
    // The outline and search buttons are created even when their option is off and are just
    // hidden, so other code can use the pointers. The page-order and thumbnail buttons are not
    // created at all without their option.
    tocButton->setVisible(options.outlineButton);
    scrapButton = toolButton(headView);
    searchButton = toolButton(headView);
    searchButton->setVisible(options.searchButton);
    // A second pointer to the same widget, not another button.
    syncButton = scrapButton;
    if (options.pageOrderButton) {
        togglePageOrderButton = toolButton(headView);
        // Index 1 is the place right after the library button, before the first stretch, so the
        // button joins the left group.
        head->insertWidget(1, togglePageOrderButton);
    }
    if (options.thumbnailButton) {
        thumbnailButton = toolButton(headView);
        // Added before the loop below, so it stands at the left of the right-hand group, ahead of
        // the outline button.
        head->addWidget(thumbnailButton);
    }
    bookMarkButton = toolButton(headView);
    settingsButton = toolButton(headView);
    showFullScreenButton = toolButton(headView);
    for (QWidget *w : {static_cast<QWidget *>(tocButton.data()), static_cast<QWidget *>(scrapButton.data()),
                       static_cast<QWidget *>(searchButton.data()), static_cast<QWidget *>(bookMarkButton.data()),
                       static_cast<QWidget *>(settingsButton.data()), static_cast<QWidget *>(showFullScreenButton.data())})
        head->addWidget(w);
    headerTrackingView = new QWidget(root);
    // Stays hidden until addHeaderTrackingArea needs it, so that it does not lie over the top of
    // the window in normal use.
    headerTrackingView->hide();

    // Footer with the slider, the page fields and the history buttons.
    trackingFootView = new QWidget(root);
    footView = new QWidget(root);
    setBackground(footView, colorWithHexValue(0x2D4158, 1.0));
    auto *foot = new QHBoxLayout(footView);
    foot->setContentsMargins(20, 8, 20, 8);
    prevHistoryButton = new QPushButton(footView);
    nextHistoryButton = new QPushButton(footView);
    // There is no history to go back to at the start; onPageHistoryUI later enables and shows one
    // of the two.
    for (QPushButton *b : {prevHistoryButton.data(), nextHistoryButton.data()}) {
        b->setFlat(true);
        b->setFocusPolicy(Qt::TabFocus);
        b->setEnabled(false);
        b->hide();
    }
    pageSlider = new ViewerPageSlider(footView);
    // An empty range keeps the slider at 0 until the range is set from outside.
    pageSlider->setRange(0, 0);
    pageSlider->setValue(0);
    currentPageTextField = new QLineEdit(footView);
    currentPageTextField->setFixedWidth(50);
    currentPageTextField->setAlignment(Qt::AlignRight);
    totalPageTextField = new QLineEdit(footView);
    totalPageTextField->setFixedWidth(50);
    // The total is for display: it cannot be edited and Tab passes over it.
    totalPageTextField->setReadOnly(true);
    totalPageTextField->setFocusPolicy(Qt::NoFocus);
    foot->addWidget(prevHistoryButton);
    foot->addWidget(nextHistoryButton);
    // The stretch factor of 1 gives the slider all the width that the other footer items leave.
    foot->addWidget(pageSlider, 1);
    foot->addWidget(currentPageTextField);
    foot->addWidget(new QLabel(QStringLiteral("/"), footView));
    foot->addWidget(totalPageTextField);
    // Hidden at first; setTrackingAreas pairs it with trackingFootView as its hover strip.
    footView->hide();

    // Side arrows.
    leftArrowBaseView = new QWidget(root);
    rightArrowBaseView = new QWidget(root);
    // The arrows are children of the root and not of their strips, so hiding an arrow leaves its
    // strip in place for the pointer.
    leftArrowButton = toolButton(root);
    rightArrowButton = toolButton(root);
    // Replaces the square size that toolButton has set.
    leftArrowButton->setFixedSize(ArrowWidth, 80);
    rightArrowButton->setFixedSize(ArrowWidth, 80);
    leftArrowButton->hide();
    rightArrowButton->hide();

    bookMarkImageView = new QLabel(root);
    bookMarkImageView->setPixmap(Images::named(QStringLiteral("contents_icon_bookmark")));
    bookMarkImageView->setFixedSize(30, 45);
    bookMarkImageView->hide();

    // The hint shown when the page field holds no number.
    toolTopView = new QWidget(root);
    setBackground(toolTopView, colorWithHexValue(0x0E131B, 0.7));
    auto *hint = new QHBoxLayout(toolTopView);
    auto *hintLabel = new QLabel(Localized::string(QStringLiteral("InputNumberText")), toolTopView);
    hintLabel->setTextFormat(Qt::PlainText);
    hintLabel->setStyleSheet(QStringLiteral("color: white"));
    toolTopCloseButton = new QPushButton(QStringLiteral("×"), toolTopView);
    toolTopCloseButton->setFlat(true);
    toolTopCloseButton->setFocusPolicy(Qt::NoFocus);
    // The mark is drawn in the hint's own white: the button's default dark
    // text all but vanishes on the dark hint.
    toolTopCloseButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0 6px; }"));
    toolTopCloseButton->setToolTip(Localized::string(QStringLiteral("ImageTip_menu_scraplist_button_close")));
    hint->addWidget(hintLabel);
    hint->addWidget(toolTopCloseButton);
    toolTopView->hide();
    // The hint closes itself; it needs nothing from the viewer.
    connect(toolTopCloseButton, &QPushButton::clicked, toolTopView, &QWidget::hide);

    // The blocking overlay under the panels, with its close-all button.
    uBlockActionBaseAlertView = new QWidget(root);
    // An alpha of 80 out of 255 dims the page to about two thirds of its brightness while leaving
    // it visible.
    setBackground(uBlockActionBaseAlertView, QColor(0, 0, 0, 80));
    allMenuClosedButton = new QPushButton(uBlockActionBaseAlertView);
    allMenuClosedButton->setFlat(true);
    allMenuClosedButton->setFocusPolicy(Qt::NoFocus);
    allMenuClosedButton->hide();
    uBlockActionBaseAlertView->hide();

    // Settings panel: five themes and the first-page pairing, opaque over
    // the page. Its border is the frame's line: a style sheet on the panel
    // would take the panel's own background away.
    auto *settings = new QFrame(root);
    settings->setObjectName(QStringLiteral("settings"));
    settings->setFrameStyle(QFrame::Box | QFrame::Plain);
    settings->setLineWidth(1);
    // The member keeps the panel as a plain widget; the local pointer is needed for the frame
    // calls above.
    viewerSettingView = settings;
    setBackground(viewerSettingView, colorWithHexValue(0x1F2E3E, 1.0));
    // This colours the frame's line. Child widgets inherit the palette, so the title and the label
    // inside set text colours of their own.
    setTextColor(viewerSettingView, colorWithHexValue(0x2B394A, 1.0));
    viewerSettingView->setFixedSize(260, 150);
    viewerSettingTitleView = new QWidget(viewerSettingView);
    setBackground(viewerSettingTitleView, colorWithHexValue(0x0E88DD, 1.0));
    viewerSettingTitleView->setGeometry(0, 0, 260, 30);
    viewerSettingTitle = panelTitle(viewerSettingTitleView, QStringLiteral("ImageViewerSettingsTitle"));
    viewerSettingTitle->setGeometry(12, 0, 236, 30);
    for (int i = 0; i < 5; ++i) {
        colorOptionButtons[i] = toolButton(viewerSettingView);
        // The tag is the theme number from 1 to 5, the same numbering as in themeColor and
        // selectThemeButton.
        colorOptionButtons[i]->setTag(i + 1);
        // The 40-pixel buttons start at 15, 63, 111, 159 and 207; the last ends at 247, inside the
        // panel's 260.
        colorOptionButtons[i]->move(15 + i * 48, 45);
    }
    checkBoxButton = new QPushButton(viewerSettingView);
    checkBoxButton->setFlat(true);
    checkBoxButton->setFocusPolicy(Qt::TabFocus);
    checkBoxButton->setGeometry(15, 105, 24, 24);
    pageSetupLabel = new QLabel(Localized::string(QStringLiteral("FirstPageTwoPageText")), viewerSettingView);
    pageSetupLabel->setTextFormat(Qt::PlainText);
    setTextColor(pageSetupLabel, colorWithHexValue(0xFFFFFF, 1.0));
    pageSetupLabel->setGeometry(45, 105, 200, 24);
    // A QLabel has no click signal, so eventFilter watches for the mouse release and emits
    // pageSetupLabelClicked, which lets the text act along with the check box.
    pageSetupLabel->installEventFilter(this);
    viewerSettingView->hide();

    showToolbarButton = toolButton(root);
    showToolbarButton->hide();

    // Without this option the side bar and the direction overlay stay null, which is why layout(),
    // showViewOrderBack and hideViewOrderBack test for them.
    if (options.pageOrderButton) {
        sideBar = new QWidget(root);
        setBackground(sideBar, colorWithHexValue(0x2E4158, 1.0));
        sideBar->hide();
        // The reading-direction overlay: two page pictures and the arrow
        // between them that says which comes first.
        viewOrderBackView = new QWidget(root);
        setBackground(viewOrderBackView, colorWithHexValue(0x0A1420, 0.7));
        viewOrderBackView->setFixedSize(360, 200);
        viewOrderBackOneView = new QLabel(viewOrderBackView);
        viewOrderBackTwoView = new QLabel(viewOrderBackView);
        viewOrderBackCenterView = new QLabel(viewOrderBackView);
        // The pictures cover 30 to 130 and 230 to 330 with the arrow at 140 to 220 between them,
        // which is symmetrical in the 360-pixel overlay.
        viewOrderBackOneView->setGeometry(30, 30, 100, 140);
        viewOrderBackCenterView->setGeometry(140, 70, 80, 60);
        viewOrderBackTwoView->setGeometry(230, 30, 100, 140);
        for (QLabel *label : {viewOrderBackOneView.data(), viewOrderBackTwoView.data(), viewOrderBackCenterView.data()})
            label->setAlignment(Qt::AlignCenter);
        viewOrderBackView->hide();
    }

    setTip(showBookshelfButton, "ImageViewerTipLibrary");
    setTip(changeToSinglePageModeButton, "ImageViewerTipOnePage");
    setTip(changeToTwoPageModeButton, "ImageViewerTipTwoPages");
    setTip(shrinkButton, "ImageViewerTipZoomOut");
    setTip(scalePopupMenuButton, "ImageViewerTipZoomMenu");
    setTip(expandButton, "ImageViewerTipZoomIn");
    setTip(togglePageOrderButton, "ImageViewerTipPageOrder");
    setTip(tocButton, "ImageViewerTipOutline");
    setTip(scrapButton, "ImageViewerTipBookmarkList");
    setTip(searchButton, "ImageViewerTipSearch");
    setTip(thumbnailButton, "ImageViewerTipThumbnails");
    setTip(bookMarkButton, "ImageViewerTipBookmark");
    setTip(settingsButton, "ImageViewerTipSettings");
    setTip(showFullScreenButton, "ImageViewerTipFullScreen");
    setTip(showToolbarButton, "ImageViewerTipShowToolbar");
    setTip(leftArrowButton, "ImageViewerTipLeftPage");
    setTip(rightArrowButton, "ImageViewerTipRightPage");
    setTip(toolTopCloseButton, "ImageViewerTipClose");
    setTip(checkBoxButton, "ImageViewerTipFirstPagePairing");
    // In theme order: entry 0 describes theme 1, so this list has to follow the colours in
    // themeColor.
    const char *const themeTips[] = {"ImageViewerTipThemeNavy", "ImageViewerTipThemeWhite", "ImageViewerTipThemeBlack",
                                     "ImageViewerTipThemeBeige", "ImageViewerTipThemeGrey"};
    for (int i = 0; i < 5; ++i)
        setTip(colorOptionButtons[i], themeTips[i]);

    m_hover = new HoverStrips(root);
    // Installed only now that every widget exists, because a resize reaching layout() earlier
    // would find pointers not yet set.
    root->installEventFilter(this);
    layout();
}

// The indicator is a child of rootView and not of this object, so it has to be removed here if
// loading is still shown. deleteLater leaves the deletion to the event loop.
ImageViewerChrome::~ImageViewerChrome()
{
    if (m_indicator)
        m_indicator->deleteLater();
}

// Observes without consuming: the result comes from QObject::eventFilter, which is false, so the
// label and the root still handle their events. When the resize event arrives, the root already
// reports its new size.
bool ImageViewerChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pageSetupLabel && event->type() == QEvent::MouseButtonRelease)
        emit pageSetupLabelClicked();
    if (watched == rootView && event->type() == QEvent::Resize)
        layout();
    return QObject::eventFilter(watched, event);
}

// With the header shown, room is kept for both header and footer; with it hidden, the page gets
// the whole root. The footer's own visibility plays no part. A root lower than the two bars gives
// a height of 0, not a negative one.
QRect ImageViewerChrome::pageAreaRect() const
{
    if (!rootView)
        return QRect();
    const bool header = m_headerShown;
    const int top = header ? HeaderHeight : 0;
    const int bottom = header ? FooterHeight : 0;
    return QRect(0, top, rootView->width(), std::max(0, rootView->height() - top - bottom));
}

// Positions everything from the root's current size. It runs at the end of construction, on each
// resize of the root and from setHeaderShown, so it must be harmless to repeat.
void ImageViewerChrome::layout()
{
    if (!rootView)
        return;
    const int w = rootView->width();
    const int h = rootView->height();
    pageView->setGeometry(pageAreaRect());
    headView->setGeometry(0, 0, w, HeaderHeight);
    headerTrackingView->setGeometry(0, 0, w, 20);
    footView->setGeometry(0, h - FooterHeight, w, FooterHeight);
    trackingFootView->setGeometry(0, h - FooterHeight, w, FooterHeight);
    // The strip is 80 wide and the arrow covers 10 to 70 within it, so the pointer reaches the
    // strip a little before the button. The right side mirrors this. The height stops at 0 in a
    // very low window.
    leftArrowBaseView->setGeometry(0, HeaderHeight, ArrowWidth + 20, std::max(0, h - HeaderHeight - FooterHeight));
    rightArrowBaseView->setGeometry(w - ArrowWidth - 20, HeaderHeight, ArrowWidth + 20,
                                    std::max(0, h - HeaderHeight - FooterHeight));
    // Centred on the whole root height and not on the page area, so the arrows do not move when
    // the header comes or goes.
    leftArrowButton->move(10, (h - leftArrowButton->height()) / 2);
    rightArrowButton->move(w - ArrowWidth - 10, (h - rightArrowButton->height()) / 2);
    bookMarkImageView->move(w - 60, HeaderHeight);
    // The hint ends 10 pixels from the right edge and 4 pixels above the footer.
    toolTopView->setGeometry(w - 330, h - FooterHeight - 40, 320, 36);
    // Covers the whole root, header and footer included. The button inside uses the same size, so
    // a click anywhere on the overlay lands on it.
    uBlockActionBaseAlertView->setGeometry(0, 0, w, h);
    allMenuClosedButton->setGeometry(0, 0, w, h);
    viewerSettingView->move(w - viewerSettingView->width() - 20, HeaderHeight);
    showToolbarButton->move(w - 50, 10);
    if (viewOrderBackView)
        viewOrderBackView->move((w - viewOrderBackView->width()) / 2, (h - viewOrderBackView->height()) / 2);
    // Overlays above the page area, in the order they cover each other.
    const QList<QWidget *> overlays{headView,          footView,           leftArrowButton, rightArrowButton,
                                    bookMarkImageView, viewOrderBackView,  toolTopView,     uBlockActionBaseAlertView,
                                    viewerSettingView, showToolbarButton};
    // Each raise() puts a widget on top of its siblings, so the last one ends highest: the
    // settings panel lies above the blocking overlay and the show-toolbar button above both. Every
    // run of layout() restores this order over raises made in between. The null test is for the
    // optional direction overlay.
    for (QWidget *widget : overlays) {
        if (widget)
            widget->raise();
    }
}

void ImageViewerChrome::configBackButtonImages()
{
    setStemImages(showBookshelfButton, QString::fromLatin1(ToolStems[0]));
}

// Loads the pictures of all the tool buttons and arrows. It goes through applyFullScreen, so it
// also sets the header's visibility and runs layout().
void ImageViewerChrome::configControlImages()
{
    // Same order as ToolStems; inserting a button in one list means inserting its stem at the same
    // place in the other.
    const QList<OrvelButton *> buttons{showBookshelfButton, expandButton, shrinkButton, showFullScreenButton,
                                       settingsButton, tocButton, searchButton, scrapButton, bookMarkButton};
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == 3)
            continue; // the full-screen button follows the window state
        setStemImages(buttons[i], QString::fromLatin1(ToolStems[i]));
    }
    // Applies the remembered state again, which gives the full-screen button the picture and tip
    // that fit it.
    applyFullScreen(m_fullScreen);
    // The resting and hover pictures are the same for the arrows, so just a press or the focus
    // changes them. The focus picture of the left arrow comes from the options, while the right
    // one's is fixed.
    setImages(leftArrowButton, QStringLiteral("contents_button_preview_rollover"),
              QStringLiteral("contents_button_preview_click"), QStringLiteral("contents_button_preview_rollover"),
              m_options.leftArrowFocusImage);
    if (thumbnailButton)
        setStemImages(thumbnailButton, QStringLiteral("tooltop_button_thumbnail"));
    // Shown in full screen only, where it must be seen to be found.
    setStemImages(showToolbarButton, QStringLiteral("tooltop_button_showtoolbar"));
    setImages(rightArrowButton, QStringLiteral("contents_button_next_rollover"),
              QStringLiteral("contents_button_next_click"), QStringLiteral("contents_button_next_rollover"),
              QStringLiteral("contents_button_next_normal"));
}

// Direction 1 selects the "on" picture and any other value the "off" one. Without the page-order
// button setImages ignores the call.
void ImageViewerChrome::setPageOrderImages(int direction)
{
    const QString name = direction == 1 ? QStringLiteral("tooltop_button_vieworderback_on")
                                        : QStringLiteral("tooltop_button_vieworderback_off");
    setImages(togglePageOrderButton, name, QString(), name, name);
}

void ImageViewerChrome::showViewOrderBack(const QString &one, const QString &two, const QString &center)
{
    if (!viewOrderBackView)
        return;
    viewOrderBackOneView->setPixmap(Images::named(one));
    viewOrderBackTwoView->setPixmap(Images::named(two));
    viewOrderBackCenterView->setPixmap(Images::named(center));
    // Shown and then raised, because layout() keeps this overlay below the hint, the blocking
    // overlay and the settings panel.
    viewOrderBackView->show();
    viewOrderBackView->raise();
}

void ImageViewerChrome::hideViewOrderBack()
{
    if (viewOrderBackView)
        viewOrderBackView->hide();
}

// Marks the button of the current mode as active. A mode other than 1 or 2 leaves both inactive.
void ImageViewerChrome::togglePageModeButtons(int pageMode)
{
    auto set = [](OrvelButton *button, const QString &stem, bool shown) {
        const QString front = stem + QStringLiteral("_front");
        const QString back = stem + QStringLiteral("_back");
        // The active button rests on "_front" and shows "_back" while pressed; the inactive one
        // does the reverse, so a press shows the look of the opposite state.
        if (shown)
            setImages(button, front, back, front, front);
        else
            setImages(button, back, front, back, back);
        // The tag records which mode is active, so it can be read back without looking at picture
        // names.
        button->setTag(shown ? 1 : 0);
    };
    set(changeToSinglePageModeButton, QStringLiteral("tooltop_button_viewonepage"), pageMode == 1);
    set(changeToTwoPageModeButton, QStringLiteral("tooltop_button_viewtwopage"), pageMode == 2);
}

// Redraws all five buttons, which clears the earlier choice as well. For theme 3 the button at
// index 2 gets the "coloroption03_select" picture; a number outside 1 to 5 leaves none selected.
void ImageViewerChrome::selectThemeButton(int theme)
{
    for (int i = 0; i < 5; ++i) {
        const QString stem = QStringLiteral("menu_setupviewer_backgroundimage_coloroption0%1").arg(i + 1);
        OrvelButton *button = colorOptionButtons[i];
        if (i + 1 == theme)
            setImages(button, stem + QStringLiteral("_select"), stem + QStringLiteral("_select"),
                      stem + QStringLiteral("_select"), stem + QStringLiteral("_focus"));
        else
            setImages(button, stem + QStringLiteral("_normal"), stem + QStringLiteral("_select"),
                      stem + QStringLiteral("_focus"), stem + QStringLiteral("_focus"));
        // This has to come first, since a Qt button ignores setChecked(true) while it is not
        // checkable.
        button->setCheckable(true);
        button->setChecked(i + 1 == theme);
    }
}

void ImageViewerChrome::setCheckBox(bool on)
{
    // The state lives in this flag; the button is a plain push button whose icon merely shows it.
    m_checkBoxOn = on;
    checkBoxButton->setIcon(Images::icon(on ? QStringLiteral("menu_scraplist_checkbox_on")
                                            : QStringLiteral("menu_scraplist_checkbox_off")));
}

// Offers one way through the history at a time: showing the back button hides and disables the
// forward one, and the other way round.
void ImageViewerChrome::onPageHistoryUI(bool back, int page)
{
    QPushButton *shown = back ? prevHistoryButton : nextHistoryButton;
    QPushButton *hidden = back ? nextHistoryButton : prevHistoryButton;
    hidden->hide();
    hidden->setEnabled(false);
    // The translated text carries a "%d" marker, which QString::arg would not fill, so the page
    // number is put in by replacement.
    shown->setText(QString(Localized::string(QStringLiteral("ReturnToPage"))).replace(QStringLiteral("%d"),
                                                                                        QString::number(page)));
    shown->setStyleSheet(QStringLiteral("color: white"));
    shown->setEnabled(true);
    shown->show();
}

void ImageViewerChrome::setOverlayVisible(bool visible)
{
    uBlockActionBaseAlertView->setVisible(visible);
    // The button was hidden on its own in the constructor, so showing its parent would not bring
    // it back.
    allMenuClosedButton->setVisible(visible);
    // This lifts the overlay above everything else under the root, so a panel that is to stay
    // usable must be raised after this call, as showSettingView does.
    if (visible)
        uBlockActionBaseAlertView->raise();
}

void ImageViewerChrome::showSettingView()
{
    setOverlayVisible(true);
    viewerSettingView->show();
    viewerSettingView->raise();
}

// Leaves the blocking overlay as it is; setOverlayVisible(false) is a separate step for the
// caller.
void ImageViewerChrome::closeSettingView()
{
    viewerSettingView->hide();
    settingsButton->mouseExited();
}

void ImageViewerChrome::setContentsLoadingUI(bool on)
{
    if (on) {
        // Repeated calls while loading keep the one indicator. Its centre is taken from the root's
        // size at this moment, and layout() does not move it later.
        if (!m_indicator) {
            m_indicator = new OrvelIndicatorView(rootView);
            m_indicator->setCenterPostion(QPointF(rootView->width() * 0.5, rootView->height() * 0.5));
            m_indicator->startAnimation();
        }
    } else {
        OrvelIndicatorView::discard(m_indicator);
    }
}

// Switches every control that depends on full screen: the header goes, the show-toolbar button
// appears, and the full-screen button changes its picture and tip. It does not change the window
// itself.
void ImageViewerChrome::applyFullScreen(bool fullScreen)
{
    // Remembered for configControlImages, which calls this function again with the same value.
    m_fullScreen = fullScreen;
    showFullScreenButton->mouseExited();
    showToolbarButton->setVisible(fullScreen);
    // In full screen the tool bar, when brought back, leaves the top right
    // corner to the button that puts it away again.
    if (QLayout *bar = headView->layout())
        bar->setContentsMargins(10, 10, fullScreen ? 10 + showToolbarButton->width() + 10 : 10, 10);
    setHeaderShown(!fullScreen);
    setStemImages(showFullScreenButton, fullScreen ? QStringLiteral("tooltop_button_smallscreen")
                                                   : QStringLiteral("tooltop_button_fullscreen"));
    setTip(showFullScreenButton, fullScreen ? "ImageViewerTipLeaveFullScreen" : "ImageViewerTipFullScreen");
}

void ImageViewerChrome::setHeaderShown(bool shown)
{
    // Set before layout() runs, because pageAreaRect reads it to decide how much room the page
    // gets.
    m_headerShown = shown;
    headView->setVisible(shown);
    layout();
}

// Pairs each hover strip with the control it belongs to. The header gets a strip in full screen
// only, since otherwise it stays visible. Strips from an earlier call are not removed here;
// removeTrackingAreas does that.
void ImageViewerChrome::setTrackingAreas(bool fullScreen)
{
    if (fullScreen)
        addHeaderTrackingArea();
    m_hover->addTrackingArea(trackingFootView, footView, QStringLiteral("footView"));
    m_hover->addTrackingArea(leftArrowBaseView, leftArrowButton, QStringLiteral("button"));
    m_hover->addTrackingArea(rightArrowBaseView, rightArrowButton, QStringLiteral("button"));
}

void ImageViewerChrome::addHeaderTrackingArea()
{
    // The test keeps a second call from registering the header strip twice; showing the strip
    // again does no harm.
    if (!m_hover->hasTrackingArea(QStringLiteral("headerview")))
        m_hover->addTrackingArea(headerTrackingView, headView, QStringLiteral("headerview"));
    headerTrackingView->show();
}

void ImageViewerChrome::removeHeaderTrackingArea()
{
    m_hover->removeTrackingArea(QStringLiteral("headerview"));
    headerTrackingView->hide();
    // Without its strip a hidden tool bar could not be brought back by hovering, so it is shown
    // again here. The test spares a layout() when it is already visible. m_fullScreen is not
    // changed.
    if (!m_headerShown)
        setHeaderShown(true);
}

// The header goes first because its removal also hides the strip and brings the tool bar back,
// which removeAll on the strips alone is not relied on to do.
void ImageViewerChrome::removeTrackingAreas()
{
    removeHeaderTrackingArea();
    m_hover->removeAll();
}
