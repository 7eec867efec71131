/*
 * Runs the reading window of one EPUB book: it builds the widgets, hands book, settings and
 * annotations to the engine view, and answers the engine's callbacks. Construction only builds and
 * styles; doStart loads the settings and starts the engine once the host has given the view its
 * size. Page callbacks meet in pageChanged, which updates the page numbers, slider, history and
 * chapter line that other methods read. Closing stores the position and settings, and may first
 * wait for an answer from an alert, whose buttons come back through the three alert return
 * methods.
 */
#include "JOVePubViewController.h"
#include "JOVePubViewControllerPrivate.h"

#include "BaseKeyboardView.h"
#include "ColorContrast.h"
#include "ColorPalette.h"
#include "ContentsDataLoader.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "EpubRecordConversions.h"
#include "Font.h"
#include "HoverStrips.h"
#include "JOVPageSlider.h"
#include "JOVePubAnchor.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"
#include "JOVePubMacView.h"
#include "JOVePubPosition.h"
#include "JOVePubSearchResultModel.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "OrvelMoveableView.h"
#include "OrvelMoveableWindow.h"
#include "PaxelFontManager.h"
#include "StringFormat.h"
#include "UrlOpener.h"
#include "ViewerAlert.h"
#include "ViewerAnchorAlert.h"
#include "ViewerPanelScrollBar.h"

#include <QDateTime>
#include <QEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QUrl>

#include <algorithm>

namespace {

using JOVePubViewControllerPrivate::setFamily;
using JOVePubViewControllerPrivate::setImages;

// These two heights are taken off the window's height wherever the page area is worked out, so the
// side panels, the arrows and the engine view stay aligned.
constexpr int HeaderHeight = 65;
constexpr int BottomHeight = 60;
// The slider bar covers the upper half of the bottom strip.
constexpr int BottomBarHeight = 30;
constexpr int SideStripWidth = 60;
constexpr int SidePanelWidth = 300;
constexpr quint32 PanelTitleTextColor = 0x0A1018;

// A fully transparent colour switches the background fill off, so the same helper both colours a
// view and lets what lies behind it show.
void fill(QWidget *view, const QColor &color)
{
    view->setAutoFillBackground(color.alpha() > 0);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

void fill(QWidget *view, quint32 rgb)
{
    fill(view, colorWithHexValue(rgb, 1.0));
}

void setTextColor(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    view->setPalette(palette);
}

QLabel *label(QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Titles, chapters and authors come from the book: plain text only.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The panel is hidden explicitly, so it stays closed when its parent is shown.
QWidget *panel(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->hide();
    return w;
}

// "RRGGBB…" read as a colour, black when it is too short or not hexadecimal.
QColor colorFromHexText(const QString &text)
{
    // At least five characters are needed, which leaves one digit for the last pair.
    if (text.isNull() || text.size() <= 4)
        return Qt::black;
    int rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Each pair is read by itself and a bad pair counts as 0 without spoiling the others:
        // "FFzz80" gives red 255, green 0 and blue 128.
        rgb[i] = text.mid(i * 2, 2).toInt(&ok, 16);
        if (!ok)
            rgb[i] = 0;
    }
    return QColor::fromRgbF(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0);
}

} // namespace

JOVePubViewController::JOVePubViewController(const QString &nibName, const std::shared_ptr<CoreBookInfo> &bookInfo,
                                             QObject *parent)
    : BaseViewer(nibName, parent)
{
    m_bPrepareContent = true;
    m_bShowToolbar = false;
    m_MouseDown = false;
    bookInfo_ = bookInfo;
    content_ = bookInfo_ ? EpubRecordConversions::makeEngineContentFromBook(*bookInfo_)
                         : std::make_shared<JOVePubContent>();
    m_TwoPage = true;
    // -1 means that no page has been reported yet. pageChanged then records no history, and
    // OnPageCalStart takes the count for the first one.
    leftPageNo = rightPageNo = -1;
    m_Config = std::make_shared<JOVePubConfig>();
    m_GlobalConfig = std::make_shared<JOVePubConfig>();
    m_arrSearchDatas.clear();
    m_arrTocDatas.clear();
    m_arrAnnotation.clear();
    scrapListData.clear();

    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // Books whose store is "user" are not synchronised. For other books the call gets the list
    // while it is still empty, and the stored scraps are read after it.
    if (bookInfo_ && bookInfo_->storeId != QLatin1String("user"))
        manager.ScrapListSyncToServer(bookInfo_, QStringLiteral("S"), scrapListData);
    if (bookInfo_)
        scrapListData = manager.LoadScrapList(bookInfo_->ebookId).value_or(CoreBookAnnotationList());

    _selectedScrapType = 2;
    selectScrapListArray.clear();
    deleteScrapListArray.clear();

    // buildView fills the widget pointers, so it has to run before the steps that connect and
    // observe.
    buildView();
    connectNavigationAndLayout();
    addAllNotification();
    loadRes = ContentsDataLoader::sharedInstance().load(bookInfo_);
    isScrapEditing = false;
    selectedFontTableIdx = -1;
}

JOVePubViewController::~JOVePubViewController()
{
    // Observation ends and the engine's delegate is cleared before members go away, so neither can
    // call into a controller that is being destroyed.
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    if (uePubView)
        uePubView->setEngine_delegate(nullptr);
    // The image popup was made without a parent, so no widget deletes it on its behalf.
    delete uImagePopupView;
}

// ---------------------------------------------------------------- view

void JOVePubViewController::buildView()
{
    // Siblings created later lie above earlier ones, so the order here is also the stacking order:
    // the engine view at the bottom, then the bars, arrows and panels, and the blocking layers
    // near the top. Moving a creation line can hide a widget or let it take another's clicks.
    rootView = view();
    QWidget *root = rootView;

    uePubView = new JOVePubMacView(root);

    uHeaderView = new QWidget(root);
    textBookTitle = label(uHeaderView);
    textBookTitle->setAlignment(Qt::AlignCenter);
    setTextColor(textBookTitle, Qt::white);
    uCloseButton = new OrvelButton(uHeaderView);
    uTwoPageViewButton = new OrvelButton(uHeaderView);
    uOnePageViewButton = new OrvelButton(uHeaderView);
    uTocButton = new OrvelButton(uHeaderView);
    uAnnoButton = new OrvelButton(uHeaderView);
    uConfigButton = new OrvelButton(uHeaderView);
    uSearchButton = new OrvelButton(uHeaderView);
    uBookmarkButton = new OrvelButton(uHeaderView);
    uScreenButton = new OrvelButton(uHeaderView);
    QObject::connect(uCloseButton, &OrvelButton::clicked, this, &JOVePubViewController::onClose);

    uBookmarkImageView = label(root);
    uBookmarkImageView->hide();

    uBottomView = new QWidget(root);
    uPositionSlider = new JOVPageSlider(uBottomView);
    uPageUndoBtn = new OrvelButton(uBottomView);
    uPageRedoBtn = new OrvelButton(uBottomView);
    // The book information stays on the page while the bar with the slider
    // comes and goes with the pointer; the bar lies over its upper half.
    ubottomBookInfoView = new QWidget(root);
    ubottomBookpageLeftLb = label(ubottomBookInfoView);
    ubottomBookpageRightLb = label(ubottomBookInfoView);
    ubottomBookTitleLb = label(ubottomBookInfoView);
    ubottomBookContentLb = label(ubottomBookInfoView);
    ubottomBookOnePageInfo = label(ubottomBookInfoView);
    ubottomBookpageRightLb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ubottomBookOnePageInfo->setAlignment(Qt::AlignCenter);

    // The hover strips only watch the pointer; clicks pass to the page.
    bottomTrackingView = new QWidget(root);
    headerTrackingView = new QWidget(root);
    leftArrowBaseView = new QWidget(root);
    rightArrowBaseView = new QWidget(root);
    for (QWidget *strip : {bottomTrackingView, headerTrackingView, leftArrowBaseView, rightArrowBaseView})
        strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerTrackingView->hide();
    leftArrowButton = new OrvelButton(root);
    rightArrowButton = new OrvelButton(root);
    uShowToolbarBtn = new OrvelButton(root);
    // A click on one of these buttons leaves the keyboard with the page,
    // where the arrows and Space turn pages; Tab still reaches them.
    for (OrvelButton *b : {uCloseButton, uTwoPageViewButton, uOnePageViewButton, uTocButton, uAnnoButton,
                           uConfigButton, uSearchButton, uBookmarkButton, uScreenButton, uPageUndoBtn, uPageRedoBtn,
                           leftArrowButton, rightArrowButton, uShowToolbarBtn})
        b->setFocusPolicy(Qt::TabFocus);

    percenText = label(root);
    percenText->setAlignment(Qt::AlignCenter);

    viewTocSet = panel(root);
    uviewTocTitleView = new QWidget(viewTocSet);
    tocTableView = new QTableWidget(viewTocSet);
    viewAnnoSet = panel(root);
    uviewAnnoTitleView = new QWidget(viewAnnoSet);
    annoTableView = new QTableWidget(viewAnnoSet);
    uAnnoAllButton = new OrvelButton(viewAnnoSet);
    uAnnoBookmarkButton = new OrvelButton(viewAnnoSet);
    uAnnoHighlightButton = new OrvelButton(viewAnnoSet);
    uAnnoMemoButton = new OrvelButton(viewAnnoSet);
    // One marker for each of the four annotation tabs created above.
    for (int i = 0; i < 4; ++i)
        annoTabFocusViews.append(new QWidget(viewAnnoSet));
    uAnnoEditButton = new OrvelButton(viewAnnoSet);
    uAnnoEditToolBarView = new QWidget(viewAnnoSet);
    viewSearchSet = panel(root);
    uviewSearchTitleView = new QWidget(viewSearchSet);
    uSearchFieldBGView = new QWidget(viewSearchSet);
    uSearchBackGroundTextField = new QLineEdit(uSearchFieldBGView);
    uSearchTabSearchTextField = new QLineEdit(uSearchFieldBGView);
    uSearchTabSearchCancelBtn = new OrvelButton(uSearchFieldBGView);
    searchResultScrollView = new QScrollArea(viewSearchSet);
    searchTableView = new QListView(viewSearchSet);
    uSearchStateLb = label(viewSearchSet);
    configMenuView = panel(root);
    uviewSettingsTitleView = new QWidget(configMenuView);
    uFontListScrollView = new QScrollArea(configMenuView);
    uFontListTableView = new QTableWidget(configMenuView);
    uPreviewBtn = new OrvelButton(configMenuView);
    uFontSizeUpBtn = new OrvelButton(configMenuView);
    uFontSizeDownBtn = new OrvelButton(configMenuView);
    uLineSpacingUpBtn = new OrvelButton(configMenuView);
    uLineSpacingDownBtn = new OrvelButton(configMenuView);
    previewView = new QWidget(configMenuView);

    uMemoPopupBaseView = panel(root);
    uMemoPopupBackgoundView = new QWidget(uMemoPopupBaseView);
    uMemoPopupScrollView = new QScrollArea(uMemoPopupBaseView);
    uMemoPopupMemoTextField = new QPlainTextEdit(uMemoPopupBaseView);
    uMemoPopupTitleLb = label(uMemoPopupBaseView);
    uMemoPopupLineSeperator = new QWidget(uMemoPopupBaseView);
    uMemoPopupCancelBtn = new OrvelButton(uMemoPopupBaseView);
    uMemoPopupSaveBtn = new OrvelButton(uMemoPopupBaseView);

    // A window of its own rather than a child of the root view, so the destructor has to delete
    // it.
    uImagePopupView = new OrvelMoveableWindow(nullptr);
    imagePopupBaseView = new QWidget(uImagePopupView);
    imagePopupTitleView = new OrvelMoveableView(imagePopupBaseView);
    imagePopupTitleLb = label(imagePopupTitleView);
    imgPopupScrollView = new QScrollArea(imagePopupBaseView);
    // The label needs no parent here, because setWidget gives it to the scroll area.
    imagePopupImageView = new QLabel;
    imgPopupScrollView->setWidget(imagePopupImageView);

    // Two layers stop input: this one covers the page and moves into the engine view in doStart,
    // the other covers the whole window while an alert waits. Both report their events through
    // eventFilter.
    uBlockActionBaseView = new QWidget(root);
    uBlockActionBaseView->installEventFilter(this);
    uBlockActionBaseAlertView = new QWidget(root);
    uBlockActionBaseAlertView->installEventFilter(this);

    // Styling needs every widget above to exist. The panel titles follow the annotation and
    // settings views, because a title joins a title bar's layout when there is already one.
    // Geometry comes last, when everything can be placed.
    awakeFromNib();
    buildAnnotationViews();
    buildSettingsViews();
    addPanelTitles();
    root->installEventFilter(this);
    layoutSubviews();
}

void JOVePubViewController::awakeFromNib()
{
    fill(rootView, 0xFFFFFF);
    fill(uMemoPopupBackgoundView, 0xFFFFFF);
    fill(uHeaderView, 0x0A1018);
    for (QWidget *v : {configMenuView, viewAnnoSet, viewSearchSet, viewTocSet, uBottomView})
        fill(v, 0x1F2E3E);
    for (QWidget *v : {uviewTocTitleView, uviewAnnoTitleView, uviewSearchTitleView, uviewSettingsTitleView,
                       static_cast<QWidget *>(uePubView), uAnnoEditToolBarView})
        fill(v, 0x0E88DD);
    for (QWidget *v : annoTabFocusViews)
        fill(v, 0x0E88DD);
    fill(uMemoPopupLineSeperator, 0xD6D6D6);
    fill(uMemoPopupBaseView, 0x0E131B);
    // Transparent here means no background fill, so the page stays visible under the hover strips
    // and arrows.
    for (QWidget *v : {bottomTrackingView, headerTrackingView, leftArrowBaseView, rightArrowBaseView,
                       static_cast<QWidget *>(leftArrowButton), static_cast<QWidget *>(rightArrowButton)})
        fill(v, QColor(Qt::transparent));

    setTextColor(uSearchTabSearchTextField, Qt::black);
    uSearchTabSearchTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    fill(uSearchBackGroundTextField, 0xFFFFFF);
    setTextColor(uMemoPopupMemoTextField, Qt::black);
    uMemoPopupCancelBtn->setAttributedTitle(Localized::string(QStringLiteral("cancel")), Qt::white);
    uMemoPopupSaveBtn->setAttributedTitle(Localized::string(QStringLiteral("save")), colorWithHexValue(0x0E88DD, 1.0));
    fill(uFontListTableView, 0x384A5D);
    uFontListScrollView->hide();
    uFontListTableView->hide();

    // The value tells pageChanged what to do with the history: 0 records the page being left for
    // undo, 1 refreshes redo, and 2 changes neither.
    bottomViewPage = 2;
    for (QTableWidget *table : {tocTableView, annoTableView, uFontListTableView}) {
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
    }
    tocTableView->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: red; }"));
    // The panels are dark: their lists scroll with the viewers' dark bar,
    // not the platform's pale one.
    for (QAbstractScrollArea *list : std::initializer_list<QAbstractScrollArea *>{
             tocTableView, annoTableView, searchTableView, uFontListTableView})
        list->verticalScrollBar()->setStyleSheet(ViewerPanelScrollBar::styleSheet());
    // The contents rows lie on the panel's navy; the chosen row is a lighter
    // navy so that the current chapter's blue still reads on it.
    QPalette tocPalette = tocTableView->palette();
    tocPalette.setColor(QPalette::Base, colorWithHexValue(0x1F2E3E, 1.0));
    tocPalette.setColor(QPalette::Window, colorWithHexValue(0x1F2E3E, 1.0));
    tocPalette.setColor(QPalette::Highlight, colorWithHexValue(0x2B3F56, 1.0));
    tocPalette.setColor(QPalette::HighlightedText, Qt::white);
    tocPalette.setColor(QPalette::Text, Qt::white);
    tocTableView->setPalette(tocPalette);
    // The viewport paints the area behind the rows, so it needs the palette and the fill as well
    // as the table itself.
    tocTableView->viewport()->setPalette(tocPalette);
    tocTableView->viewport()->setAutoFillBackground(true);
    previewView->hide();

    setupButtons();

    setTextColor(percenText, Qt::black);
    fill(percenText, 0xFFFFFF);
    percenText->hide();

    // The book information line by the application's choice.
    showSpreadInfoLine(CoreDataManager::sharedInstance().m_AppInfo()->epubShowInfoType);

    // The window opens with its header showing, while the slider bar, the arrows and the button
    // that brings the toolbar back start hidden.
    uHeaderView->show();
    uShowToolbarBtn->hide();
    leftArrowButton->hide();
    rightArrowButton->hide();
    uBottomView->hide();
}

void JOVePubViewController::setupButtons()
{
    uAnnoAllButton->setAttributedTitle(Localized::string(QStringLiteral("alltext")), Qt::white);
    uAnnoBookmarkButton->setAttributedTitle(Localized::string(QStringLiteral("bookmarktext")), Qt::white);
    uAnnoHighlightButton->setAttributedTitle(Localized::string(QStringLiteral("highlighttext")), Qt::white);
    uAnnoMemoButton->setAttributedTitle(Localized::string(QStringLiteral("memotext")), Qt::white);

    // The third and fourth pictures repeat the normal one, so only a click changes the look of
    // this button.
    setImages(uCloseButton, QStringLiteral("tooltop_button_gobacklibrary_normal"),
              QStringLiteral("tooltop_button_gobacklibrary_click"), QStringLiteral("tooltop_button_gobacklibrary_normal"),
              QStringLiteral("tooltop_button_gobacklibrary_normal"));
    setFamily(uTocButton, QStringLiteral("tooltop_button_index"));
    setFamily(uAnnoButton, QStringLiteral("tooltop_button_scraplist"));
    setFamily(uSearchButton, QStringLiteral("tooltop_button_search"));
    setFamily(uConfigButton, QStringLiteral("tooltop_button_setupviewer"));
    setFamily(uBookmarkButton, QStringLiteral("tooltop_button_bookmark"));
    setFamily(uScreenButton, QStringLiteral("tooltop_button_fullscreen"));
    setFamily(uShowToolbarBtn, QStringLiteral("tooltop_button_showtoolbar"));
    setImages(uPreviewBtn, QStringLiteral("viewermenu_button_preview_normal"),
              QStringLiteral("viewermenu_button_preview_click"), QStringLiteral("viewermenu_button_preview_rollover"),
              QStringLiteral("viewermenu_button_preview_normal"));
    for (OrvelButton *b : {uFontSizeUpBtn, uLineSpacingUpBtn})
        setImages(b, QStringLiteral("viewermenu_button_plusfont_normal"), QStringLiteral("viewermenu_button_plusfont_select"),
                  QStringLiteral("viewermenu_button_plusfont_focus"), QStringLiteral("viewermenu_button_plusfont_focus"));
    for (OrvelButton *b : {uFontSizeDownBtn, uLineSpacingDownBtn})
        setImages(b, QStringLiteral("viewermenu_button_minusfont_normal"),
                  QStringLiteral("viewermenu_button_minusfont_select"), QStringLiteral("viewermenu_button_minusfont_focus"),
                  QStringLiteral("viewermenu_button_minusfont_focus"));
    setImages(uSearchTabSearchCancelBtn, QStringLiteral("viewermenu_button_search_cancel_normal"),
              QStringLiteral("viewermenu_button_search_cancel_click"),
              QStringLiteral("viewermenu_button_search_cancel_rollover"),
              QStringLiteral("viewermenu_button_search_cancel_rollover"));
    setImages(leftArrowButton, QStringLiteral("contents_button_preview_rollover"),
              QStringLiteral("contents_button_preview_click"), QStringLiteral("contents_button_preview_rollover"),
              QStringLiteral("contents_button_preview_focus"));
    setImages(rightArrowButton, QStringLiteral("contents_button_next_rollover"),
              QStringLiteral("contents_button_next_click"), QStringLiteral("contents_button_next_rollover"),
              QStringLiteral("contents_button_next_normal"));
    // The 2 agrees with m_TwoPage, which the constructor sets to true.
    togglePageModeButtons(2);

    // Icon-only buttons name their action.
    const QList<std::pair<OrvelButton *, const char *>> tips{
        {uCloseButton, "ViewerBackToLibraryTip"}, {uTwoPageViewButton, "ViewerTwoPageTip"},
        {uOnePageViewButton, "ViewerOnePageTip"},  {uTocButton, "ViewerTocTip"},
        {uAnnoButton, "ViewerAnnotationListTip"},  {uConfigButton, "ViewerSettingsTip"},
        {uSearchButton, "ViewerSearchTip"},        {uBookmarkButton, "ViewerBookmarkTip"},
        {uScreenButton, "ViewerFullScreenTip"},    {uShowToolbarBtn, "ViewerShowToolbarTip"},
        {leftArrowButton, "ViewerPrevPageTip"},    {rightArrowButton, "ViewerNextPageTip"}};
    // The tip is also the accessible name, because a button with only a picture gives a screen
    // reader no text.
    for (const auto &[button, key] : tips) {
        button->setToolTip(Localized::string(QString::fromLatin1(key)));
        button->setAccessibleName(button->toolTip());
    }
}

void JOVePubViewController::addPanelTitles()
{
    // The blue title bars say which panel is open; dark text reads on the blue.
    const QList<std::pair<QWidget *, const char *>> titles{{uviewTocTitleView, "TocTitleText"},
                                                           {uviewAnnoTitleView, "AnnotationListTitleText"},
                                                           {uviewSearchTitleView, "SearchTitleText"},
                                                           {uviewSettingsTitleView, "ReadingSettingsTitleText"}};
    for (const auto &[titleView, key] : titles) {
        auto *title = label(titleView);
        title->setObjectName(QStringLiteral("panelTitle"));
        title->setText(Localized::string(QString::fromLatin1(key)));
        QFont font = title->font();
        font.setPixelSize(15);
        font.setBold(true);
        title->setFont(font);
        setTextColor(title, colorWithHexValue(PanelTitleTextColor, 1.0));
        // A title bar that already has a row of controls gets the title in front of them.
        // Otherwise a new layout is made, with 50 pixels kept free at the right.
        if (auto *row = qobject_cast<QBoxLayout *>(titleView->layout())) {
            row->insertWidget(0, title);
        } else {
            auto *layout = new QHBoxLayout(titleView);
            layout->setContentsMargins(12, 0, 50, 0);
            layout->addWidget(title);
        }
    }
}

// Places everything from the root view's present size and keeps no earlier geometry, so it can be
// called again at will: after building, at the start and at each resize.
void JOVePubViewController::layoutSubviews()
{
    const int w = rootView->width();
    const int h = rootView->height();
    uHeaderView->setGeometry(0, 0, w, HeaderHeight);
    layoutHeaderButtons();
    headerTrackingView->setGeometry(0, 0, w, HeaderHeight);

    uBottomView->setGeometry(0, h - BottomHeight, w, BottomBarHeight);
    bottomTrackingView->setGeometry(0, h - BottomHeight, w, BottomHeight);
    // The slider bar has its place by now, so the history buttons inside it can be laid out.
    layoutHistoryButtons();
    ubottomBookInfoView->setGeometry(0, h - BottomHeight, w, BottomHeight);
    // Both halves of the line keep clear of the page numbers. In a window 1000 wide infoW is 980:
    // the left number spans 10 to 70, the title 80 to 490, the chapter 510 to 920 and the right
    // number 930 to 990.
    const int infoW = std::max(0, w - 20);
    // 60 - 29 puts the text at 31, just below the 30 pixels that the slider bar covers.
    const int infoY = BottomHeight - 29;
    ubottomBookpageLeftLb->setGeometry(10, infoY, 60, 26);
    ubottomBookpageRightLb->setGeometry(10 + infoW - 60, infoY, 60, 26);
    ubottomBookTitleLb->setGeometry(80, infoY, std::max(0, infoW / 2 - 80), 26);
    ubottomBookContentLb->setGeometry(10 + infoW / 2 + 10, infoY, std::max(0, infoW / 2 - 80), 26);
    ubottomBookContentLb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ubottomBookOnePageInfo->setGeometry(10, infoY, infoW, 26);
    // The information view was created after the slider bar and would lie over it, so the bar is
    // raised again.
    uBottomView->raise();

    // A window lower than 125 pixels leaves no room between the bars, and the height stops at 0
    // instead of turning negative.
    const int middle = std::max(0, h - HeaderHeight - BottomHeight);
    leftArrowBaseView->setGeometry(0, HeaderHeight, SideStripWidth, middle);
    rightArrowBaseView->setGeometry(w - SideStripWidth, HeaderHeight, SideStripWidth, middle);
    // The arrows are 40 high and centred in the page area: with a window 800 high, middle is 675
    // and the top lies at 65 + 337 - 20 = 382.
    leftArrowButton->setGeometry(10, HeaderHeight + middle / 2 - 20, 40, 40);
    rightArrowButton->setGeometry(w - 50, HeaderHeight + middle / 2 - 20, 40, 40);
    percenText->setGeometry(w / 2 - 40, h - BottomHeight + 18, 80, 24);
    for (QWidget *p : {viewTocSet, viewAnnoSet, viewSearchSet, configMenuView})
        p->setGeometry(0, HeaderHeight, SidePanelWidth, middle);
    // The loop above puts all panels at the left, so the search panel's own side has to be applied
    // after it.
    placeSearchPanel();
    // The alert layer covers the header and the bottom as well, so nothing but the alert can be
    // used while it waits.
    uBlockActionBaseAlertView->setGeometry(0, 0, w, h);
    layoutSidePanels();
    layoutEngineView();
    if (orvelIndicatorView)
        layoutChanged();
}

void JOVePubViewController::layoutHeaderButtons()
{
    const int w = rootView->width();
    const int buttonY = (HeaderHeight - 36) / 2;
    uCloseButton->setGeometry(10, buttonY, 36, 36);
    uShowToolbarBtn->setGeometry(w - 46, 10, 36, 36);
    // Buttons are placed from right to left, 40 pixels apart. In a window 1000 wide the first
    // lands at 950 and the eighth at 670, and the title gets 60 to 660. In full screen the row
    // starts 10 pixels left of the show-toolbar button, so the two do not overlap.
    int x = isFullScreen() ? uShowToolbarBtn->x() - 10 : w - 10;
    for (OrvelButton *b : {uScreenButton, uConfigButton, uSearchButton, uAnnoButton, uTocButton, uBookmarkButton,
                           uOnePageViewButton, uTwoPageViewButton}) {
        x -= 40;
        b->setGeometry(x, buttonY, 36, 36);
    }
    textBookTitle->setGeometry(60, 0, std::max(0, x - 70), HeaderHeight);
}

void JOVePubViewController::placeSearchPanel()
{
    // A window narrower than the panel keeps the panel's left edge visible instead of moving it to
    // a negative position.
    viewSearchSet->move(searchPanelOnRight ? std::max(0, rootView->width() - SidePanelWidth) : 0, HeaderHeight);
}

QRect JOVePubViewController::engineViewFrame() const
{
    // The engine view spans the width, and the height between the header
    // and the bottom bar (all of it while the header is hidden).
    const int w = rootView->width();
    const int h = rootView->height();
    // A window of 1000 by 800 gives the page 1000 by 675 at y 65, or the full 1000 by 800 with the
    // header hidden.
    return m_headerHidden ? QRect(0, 0, w, h) : QRect(0, HeaderHeight, w, std::max(0, h - HeaderHeight - BottomHeight));
}

void JOVePubViewController::layoutEngineView()
{
    const QRect frame = engineViewFrame();
    // The frame is kept as two halves: the first rectangle carries only x and width, the second
    // only y and height.
    fullscreenConstraints = {QRect(frame.x(), 0, frame.width(), 0), QRect(0, frame.y(), 0, frame.height())};
    uePubView->setGeometry(frame);
    // The layer starts at 0, 0 and not at the frame's corner, because after doStart it is a child
    // of the engine view and its coordinates count from there.
    uBlockActionBaseView->setGeometry(0, 0, frame.width(), frame.height());
    // The mark follows the page area when the header comes or goes.
    if (isBookmark)
        setBookMarkImg();
}

bool JOVePubViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The blocking layers come first and may consume the event, in which case nothing below sees
    // it.
    if (watched == uBlockActionBaseAlertView
        && blockingLayerEvent(uBlockActionBaseAlertView, event, [this] { onBlockActionAlert(); }))
        return true;
    if (watched == uBlockActionBaseView && blockingLayerEvent(uBlockActionBaseView, event, [this] { onBlockAction(); }))
        return true;
    // A resize is acted on but not consumed, so the navigation handling and the base class get it
    // too.
    if (watched == rootView && event->type() == QEvent::Resize)
        layoutSubviews();
    navigationLayoutEvent(watched, event);
    return BaseViewer::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening

void JOVePubViewController::readyToStart()
{
    doStart();
}

void JOVePubViewController::doStart()
{
    // The host has placed the view; the engine lays out its pages at this size.
    layoutSubviews();
    // Both sets of settings must be loaded before initEpubVIew passes them to the engine.
    initConfig();
    initGlobalConfig();
    setTrackingAreas();
    checkFullScreen();
    // The delegate is set before the engine loads, so callbacks made during loading already reach
    // this controller.
    uePubView->setEngine_delegate(this);
    initEpubVIew();

    const auto &appInfo = CoreDataManager::sharedInstance().m_AppInfo();
    // The information line takes its colours from the shared settings when they apply to all
    // books, and from this book's own otherwise.
    const auto &colorSource = appInfo->isEpubApplyGlobalConfig ? m_GlobalConfig : m_Config;
    initFont();
    setBottomInfoColors(colorSource->BackColor(), colorSource->FontColor());
    undoPage = redoPage = 0;
    textBookTitle->setText(content_->Title());
    layoutChanged();
    m_CurrentViewRect = rootView->geometry();
    // Once inside the engine view the layer moves with the page. Changing the parent leaves its
    // geometry relative to the new parent, so it is set again.
    uBlockActionBaseView->setParent(uePubView);
    uBlockActionBaseView->setGeometry(0, 0, uePubView->width(), uePubView->height());
    // Both layers were created without being hidden, so they are put away here, at the end of the
    // opening steps. Later alerts bring the window-wide one back.
    uBlockActionBaseView->hide();
    uBlockActionBaseAlertView->hide();
}

void JOVePubViewController::initConfig()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // Without a book the lookup uses an empty identifier. When nothing is stored a fresh record is
    // made, so that closing has an object to write the settings back to.
    config = manager.LoadBookConfig(bookInfo_ ? bookInfo_->uniqueId : QString());
    if (!config)
        config = std::make_shared<CoreBookConfig>();
    m_Config = EpubRecordConversions::initConfig(*config, manager.m_AppInfo()->isEpubApplyGlobalConfig);
}

void JOVePubViewController::initGlobalConfig()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // The shared settings are stored like a book's, under the fixed name "EPUB", and every EPUB
    // book loads that same record.
    globalconfig = manager.LoadBookConfig(QStringLiteral("EPUB"));
    if (!globalconfig)
        globalconfig = std::make_shared<CoreBookConfig>();
    m_GlobalConfig = EpubRecordConversions::initConfig(*globalconfig, manager.m_AppInfo()->isEpubApplyGlobalConfig);
}

void JOVePubViewController::initEpubVIew()
{
    // The view is initialised first and loaded last; content, annotations, colour and settings
    // must be in place before loadView.
    uePubView->InitView();
    // The stored scraps are converted into m_arrAnnotation, which is handed over below. Conversion
    // appends, so running this twice without emptying the list would double the annotations. Null
    // entries are skipped.
    for (const auto &annotation : scrapListData) {
        if (annotation)
            createEpubAnnotation(*annotation);
    }
    uePubView->SetEngineViewMargin(70.0, 50.0);
    uePubView->setDebug(0);
    uePubView->setContent(content_);
    uePubView->setAnnotation(m_arrAnnotation);
    uePubView->setUseTTS(false);
    uePubView->setDefaultAnnotationColor(CoreDataManager::sharedInstance().m_AppInfo()->currentAnnotationColor);
    uePubView->setConfig(m_Config, m_GlobalConfig, m_TwoPage);
    uePubView->loadView();
}

void JOVePubViewController::initFont()
{
    // If the font list cannot be read, the array is empty and the viewer still opens.
    fontArray = PaxelFontManager().getFontArrayFromPlist().value_or(QList<std::shared_ptr<Font>>());
}

void JOVePubViewController::createEpubAnnotation(const CoreBookAnnotation &annotation)
{
    m_arrAnnotation.append(EpubRecordConversions::createEpubAnnotation(annotation));
}

void JOVePubViewController::copyBookConfigs()
{
    // This is the way back from initConfig: engine settings are written into the stored records.
    // It has to run before those records are saved, or the reader's changes are lost.
    const bool applyGlobal = CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig;
    if (m_Config && config)
        EpubRecordConversions::copyBookConfigs(*m_Config, *config, applyGlobal);
    if (m_GlobalConfig && globalconfig)
        EpubRecordConversions::copyBookConfigs(*m_GlobalConfig, *globalconfig, applyGlobal);
}

// ---------------------------------------------------------------- closing

int JOVePubViewController::getLastPage() const
{
    if (!m_TwoPage)
        return leftPageNo;
    // In a spread the right page is the furthest one read, and 0 there means that side is empty.
    // The left page then counts only if it is the book's last. With 11 pages, 8 and 9 give 9, 11
    // and 0 give 11, and 5 and 0 give 0.
    if (rightPageNo != 0)
        return rightPageNo;
    if (leftPageNo == totalPageNo)
        return leftPageNo;
    return 0;
}

void JOVePubViewController::readyToCloseViewer()
{
    BaseViewer::readyToCloseViewer();
}

void JOVePubViewController::saveReadingState()
{
    // A viewer that closed itself for the next volume saved and sent its
    // place then; the host's release must not do it a second time.
    if (!bookInfo_ || m_closedItself)
        return;
    // Only the dates are set here. The path that opens the next volume sets its own dates and
    // calls saveReadingStateAfterDates directly, so the two share the rest.
    bookInfo_->lastReadUpdateDate = QDateTime::currentDateTime();
    bookInfo_->lastReadDate = QDateTime::currentDateTime();
    saveReadingStateAfterDates();
}

void JOVePubViewController::saveReadingStateAfterDates()
{
    // The book is dereferenced without a check, so callers must make sure that there is one.
    CoreBookInfo &book = *bookInfo_;
    CoreDataManager &manager = CoreDataManager::sharedInstance();

    // A position without a CFI or an XPath (a book the engine never opened)
    // would empty the stored one; the stored position stays then.
    const std::shared_ptr<JOVePubPosition> position = uePubView ? uePubView->getLastReadPos() : nullptr;
    if (position && (!position->LastPosition().isEmpty() || !position->LastXPath().isEmpty())) {
        book.lastReadFileIndex = position->LastSpineID();
        book.lastReadCFI = position->LastPosition();
        book.lastReadXPath = position->LastXPath();
        book.lastReadOffset = position->LastXPathOffset();
        book.lastReadPosType = position->LastReadPositionType();
    }
    // Without a page total the percentage cannot be known; the stored one stays.
    if (totalPageNo > 0)
        book.lastReadPercent = int(getLastPage() * 100.0 / totalPageNo);

    // Position and percentage are already in the record at this point, so what is synchronised
    // agrees with what is saved below.
    const std::shared_ptr<CoreDefaultInfo> &appInfo = manager.m_AppInfo();
    if (appInfo->isSyncLastReadInfo && book.storeId != QLatin1String("user"))
        manager.SyncBookLastReadInfo(bookInfo_, QStringLiteral("U"));
    copyBookConfigs();
    const QString color = uePubView ? uePubView->getDefaultAnnotationColor() : QString();
    // A null colour is stored as an empty string.
    appInfo->currentAnnotationColor = color.isNull() ? QStringLiteral("") : color;
    manager.saveAppInfo();
    manager.SaveBookInfo(bookInfo_);
    if (config)
        manager.SaveBookConfig(*config);
    if (globalconfig)
        manager.SaveBookConfig(*globalconfig);
}

bool JOVePubViewController::stoppedOnLastPage() const
{
    return getLastPage() == totalPageNo;
}

void JOVePubViewController::askFinishedReading()
{
    sendEpubViewerLastPage();
}

void JOVePubViewController::sendEpubViewerLastPage()
{
    // On the last page closing pauses here: the question is shown and the method returns.
    // answerFinishedReading later goes on to finishClosing, for yes and no alike. On any other
    // page closing goes on at once.
    if (getLastPage() == totalPageNo) {
        uBlockActionBaseAlertView->show();
        uBlockActionBaseAlertView->raise();
        allReadAlert = ViewerAlert::initWithNibName(
            QStringLiteral("ViewerAlert"), rootView, true, true, false, Localized::string(QStringLiteral("appTitle")),
            Localized::string(QStringLiteral("ReadEndBookMsg1")), Localized::string(QStringLiteral("ReadEndBookMsg2")),
            QStringLiteral("popup_icon_question"));
        allReadAlert->setDelegate(static_cast<ViewerAlertDelegate *>(this));
        return;
    }
    finishClosing();
}

void JOVePubViewController::onClose()
{
    readyToCloseViewer();
}

int JOVePubViewController::viewType() const
{
    return CoreDataManager::sharedInstance().getViewType();
}

void JOVePubViewController::closeReadingSurface()
{
    if (uePubView)
        uePubView->closeView();
}

void JOVePubViewController::removeAllNotification()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    removeWindowObservation();
    removeTrackingAreas();
}

void JOVePubViewController::closeAndPost(const QString &notification, const std::shared_ptr<CoreBookInfo> &object)
{
    // The flag is set before anything else, so a release that follows from the notification finds
    // it and does not save again.
    m_closedItself = true;
    closeReadingSurface();
    // Observers are removed before posting, so this viewer does not react to its own message.
    removeAllNotification();
    // The notification carries the book as a shared pointer, which keeps it alive for the
    // receivers. Without a book only the name is posted.
    if (object)
        NotificationCenter::defaultCenter().postNotification(Notification{notification, object.get(), object, {}});
    else
        NotificationCenter::defaultCenter().postNotificationName(notification);
}

// ---------------------------------------------------------------- alerts

ViewerAlert *JOVePubViewController::showAlert(bool yes, bool no, bool confirm, const QString &message1,
                                              const QString &message2, const QString &image)
{
    // The layer is raised before the alert is created. A new child of the root view goes on top,
    // so the alert stays clickable while everything beneath is blocked.
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    ViewerAlert *alert = ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), rootView, yes, no, confirm,
                                                      Localized::string(QStringLiteral("appTitle")), message1,
                                                      message2, image);
    alert->setDelegate(static_cast<ViewerAlertDelegate *>(this));
    return alert;
}

// Takes down an alert of either kind. It does nothing for a null pointer, so callers can pass an
// alert without checking whether it was shown.
template <class Alert>
void JOVePubViewController::removeAlert(QPointer<Alert> &alert)
{
    if (!alert)
        return;
    uBlockActionBaseAlertView->hide();
    // The delegate is cleared before hiding, so the alert cannot send another answer while it is
    // taken down.
    alert->setDelegate(nullptr);
    alert->hide();
    alert->setParent(nullptr);
    // This often runs inside the alert's own button callback, so deletion waits for the event
    // loop; deleting at once would destroy the object whose code is still running. The pointer is
    // cleared now, so tests for an open alert are right immediately.
    alert->deleteLater();
    alert = nullptr;
}

// The annotation list's delete questions are closed from their own file.
template void JOVePubViewController::removeAlert(QPointer<ViewerAlert> &alert);

void JOVePubViewController::answerFinishedReading(int finishRead)
{
    removeAlert(allReadAlert);
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    if (bookInfo_) {
        bookInfo_->finishRead = finishRead;
        // The date belongs to a finished book. Answering no clears it, together with any earlier
        // one.
        bookInfo_->finishReadDate = finishRead == 1 ? QDateTime::currentDateTime() : QDateTime();
        // Saved at once, so that the answer outlives a store that does not reply.
        manager.SaveBookInfo(bookInfo_);
        // The callbacks capture nothing of this controller, because the answer may arrive after
        // the viewer has closed. A failed request is ignored, since the local record is already
        // saved.
        manager.BookInfoSyncToServer(
            bookInfo_, QStringLiteral("U"),
            [](const std::shared_ptr<CoreBookInfo> &book) { CoreDataManager::sharedInstance().SaveBookInfo(book); },
            [](const std::shared_ptr<CoreError> &) {});
    }
    finishClosing();
}

void JOVePubViewController::alertYesButtonReturn()
{
    // The alert pointers tell which question was answered, as the callback names none. This branch
    // returns at once because finishClosing follows the answer.
    if (allReadAlert) {
        answerFinishedReading(1);
        return;
    }
    if (lastPageNextBookAlert) {
        removeAlert(lastPageNextBookAlert);
        if (bookInfo_) {
            const QDateTime now = QDateTime::currentDateTime();
            bookInfo_->lastReadUpdateDate = now;
            bookInfo_->lastReadDate = now;
            // The present book is saved before the next one is announced, because closeAndPost
            // closes the engine view that supplies the reading position.
            saveReadingStateAfterDates();
        }
        // A local copy keeps the next book alive while this viewer is closed. The method returns
        // right after posting and touches no more members, since the viewer may be released in
        // answer.
        const std::shared_ptr<CoreBookInfo> next = nextBookInfo;
        if (next)
            CoreDataManager::sharedInstance().SyncBookInfo(next, QStringLiteral("S"),
                                                           [](const std::shared_ptr<CoreBookInfo> &) {},
                                                           [](const std::shared_ptr<CoreError> &) {});
        closeAndPost(QStringLiteral("ShowEPUBViewer"), next);
        return;
    }
    if (anchorAlert) {
        // The jump happens before the alert and the anchor are cleared, because the target is read
        // from the anchor.
        if (selectedAnchor && uePubView)
            uePubView->MoveToAnchor(selectedAnchor->TargetHref());
        removeAlert(anchorAlert);
        selectedAnchor = nullptr;
    }
    answerDeleteAlerts(true);
    restoreLayerAfterAnswer();
}

void JOVePubViewController::alertOtherReturn()
{
    // A no means only that the book is not finished; the viewer still closes.
    if (allReadAlert) {
        answerFinishedReading(0);
        return;
    }
    // One answer takes down at most one of these three, in this order.
    if (lastPageNextBookAlert)
        removeAlert(lastPageNextBookAlert);
    else if (firstPageAlert)
        removeAlert(firstPageAlert);
    else if (searchResultAlert) {
        // The search field is enabled again when the message about the search result is dismissed,
        // whichever of the two buttons does it.
        uSearchTabSearchTextField->setEnabled(true);
        removeAlert(searchResultAlert);
    }
    if (anchorAlert) {
        selectedAnchor = nullptr;
        removeAlert(anchorAlert);
    }
    answerDeleteAlerts(false);
    removeAlert(loadAlert);
    restoreLayerAfterAnswer();
}

void JOVePubViewController::alertConfirmReturn()
{
    // Handles alerts with a single button. The finished-reading question has only yes and no, so
    // it is not looked for here.
    if (firstPageAlert)
        removeAlert(firstPageAlert);
    else if (lastPageNextBookAlert)
        removeAlert(lastPageNextBookAlert);
    else if (searchResultAlert) {
        uSearchTabSearchTextField->setEnabled(true);
        removeAlert(searchResultAlert);
    }
    if (anchorAlert) {
        selectedAnchor = nullptr;
        removeAlert(anchorAlert);
    }
    removeAlert(loadAlert);
    restoreLayerAfterAnswer();
}

// ---------------------------------------------------------------- engine callbacks

JOVePubMacViewDelegate::Operations JOVePubViewController::implementedOperations() const
{
    // The viewer answers every callback of the engine.
    return allOperations();
}

void JOVePubViewController::OnPrepareContent()
{
    // The loading display and m_bPrepareContent go on together here. They go off together when the
    // content is ready, when a page is reported, or when a new count starts beside a page already
    // shown.
    setContentsLoadingUI(true);
    m_bPrepareContent = true;
}

void JOVePubViewController::OnReadyContent(bool success, const QString &message)
{
    setContentsLoadingUI(false);
    updatePageViewUI();
    m_bPrepareContent = false;
    // The engine blocks the page's input while it prepares a page. A page
    // that is ready without a new page number (the right page of a spread
    // joining the one already reported) brings no page change to lift the
    // block: the page takes input again unless something covers it.
    if (uePubView)
        uePubView->setPreventInteraction(!uBlockActionBaseAlertView->isHidden() || !uBlockActionBaseView->isHidden());
    fetchContents();
    // A book the engine cannot open says so, rather than leaving an empty page.
    if (!success && !loadAlert)
        loadAlert = showAlert(false, false, true, Localized::string(QStringLiteral("EpubLoadErrorText")), message,
                              QStringLiteral("popup_icon_caution"));
}

void JOVePubViewController::OnPageCalStatus(int index, int total)
{
    // A total of 0 gives 0 instead of a division by zero. The fraction is cut off, so 3 of 8 shows
    // 37 %.
    const float percent = total > 0 ? float(index) / float(total) * 100.0f : 0.0f;
    percenText->setText(StringFormat::format(QStringLiteral("%d %%"), int(percent)));
    // The range is set before the value, because a slider limits a new value to the range it has
    // at that moment. While pages are counted the slider shows the progress of the count.
    uPositionSlider->setMinimum(0);
    uPositionSlider->setMaximum(total);
    uPositionSlider->setValue(index);
}

void JOVePubViewController::OnPageCalStart()
{
    // The flag stays set until OnPageCalEnd. pageChanged copies it, so that page numbers reported
    // meanwhile are not matched with chapters.
    m_countingPages = true;
    percenText->setText(QStringLiteral("0 %"));
    percenText->show();
    percenText->raise();
    hidePageInfoView();
    // A new count after a re-layout (new settings, a new size) runs beside
    // the reader, as the first count does: the engine shows the reader's
    // page again, so the loading display gives way to the count's progress.
    if (leftPageNo >= 0 && orvelIndicatorView) {
        setContentsLoadingUI(false);
        m_bPrepareContent = false;
    }
}

void JOVePubViewController::OnPageCalEnd(int, int total)
{
    showPageInfoView();
    percenText->hide();
    // The slider changes back from counting progress to the book's pages. It stands at 1 until the
    // next page change gives the reader's place.
    uPositionSlider->setMinimum(0);
    uPositionSlider->setMaximum(total);
    uPositionSlider->setValue(1);
    // The flag must be cleared before fetchContents, which writes the line under the page only
    // when no count is running.
    m_countingPages = false;
    fetchContents();
    // Hits found while counting ran now have their pages.
    if (searchResultModel)
        searchResultModel->pagesChanged();
}

// A reopened book's counts come from the cache, and its page is shown in
// whole-book pages before its contents can be fetched: once they are, the
// line under the page names the page's chapter. Pages shown while counting
// are shares of 100; the page change that follows the count puts the line
// right.
void JOVePubViewController::fetchContents()
{
    getTocDataFromEngine();
    // An open contents list shows the pages of the new layout (none while
    // they are counted), not those of the layout before.
    if (!viewTocSet->isHidden())
        reloadTocTable();
    // Both numbers must be above 0: the left page is -1 before the first report and 0 when that
    // side of a spread is empty.
    if (!m_countingPages && leftPageNo > 0 && totalPageNo > 0)
        showBookInfoLine(showsTwoPages(), leftPageNo, totalPageNo);
}

void JOVePubViewController::hidePageInfoView()
{
    ubottomBookOnePageInfo->hide();
    ubottomBookInfoView->hide();
}

void JOVePubViewController::showPageInfoView()
{
    ubottomBookOnePageInfo->show();
    // The reader may have chosen to see no book information at all.
    ubottomBookInfoView->setVisible(CoreDataManager::sharedInstance().m_AppInfo()->epubShowInfoType != 2);
}

void JOVePubViewController::setBottomInfoColors(const QString &backColor, const QString &fontColor)
{
    // The information lies on the page, in the page's colours; where a
    // theme's text colour would not read against its page it gives way to
    // black or white, whichever reads better.
    const QColor back = backColor.isEmpty() ? QColor(Qt::white) : colorFromHexText(backColor);
    // An empty text colour is read as black, while an empty page colour was taken as white above.
    QColor text = colorFromHexText(fontColor);
    if (ColorContrast::ratio(text, back) < ColorContrast::LegibleRatio)
        text = ColorContrast::ratio(Qt::black, back) >= ColorContrast::ratio(Qt::white, back) ? QColor(Qt::black)
                                                                                              : QColor(Qt::white);
    fill(ubottomBookInfoView, back);
    for (QLabel *l : {ubottomBookpageLeftLb, ubottomBookpageRightLb, ubottomBookTitleLb, ubottomBookContentLb,
                      ubottomBookOnePageInfo})
        setTextColor(l, text);
}

void JOVePubViewController::OnPageCantMoved(bool backward)
{
    if (backward) {
        // The message appears only on the first page, and only once. Further attempts while it is
        // open are ignored, so alerts do not pile up.
        if (leftPageNo > 1 || firstPageAlert)
            return;
        firstPageAlert = showAlert(false, false, true, Localized::string(QStringLiteral("FirstPageText")), QString(),
                                   QStringLiteral("popup_icon_caution"));
        return;
    }
    if (lastPageNextBookAlert)
        return;
    // The search starts from nothing, so a volume found earlier cannot be offered again by
    // mistake.
    nextBookInfo = nullptr;
    // Only a numbered volume that belongs to a set can have a next one. After volume 3 this looks
    // in the set for number 4 of the same series, and if several match, the last one in the list
    // is taken.
    if (bookInfo_ && bookInfo_->serialNumber >= 1 && !bookInfo_->parentCode.isEmpty()) {
        const auto set = CoreDataManager::sharedInstance().m_BookList().value(bookInfo_->parentCode);
        if (set && !set->setEbookList.isEmpty()) {
            for (const auto &volume : set->setEbookList) {
                auto book = std::dynamic_pointer_cast<CoreBookInfo>(volume);
                if (book && book->seriesCode == bookInfo_->seriesCode &&
                    book->serialNumber == bookInfo_->serialNumber + 1)
                    nextBookInfo = book;
            }
        }
    }
    // With a next volume the alert asks yes or no, and yes leads to alertYesButtonReturn, which
    // opens it. Without one the same pointer holds a plain message with a single button.
    if (nextBookInfo)
        lastPageNextBookAlert = showAlert(true, true, false, Localized::string(QStringLiteral("LastPageText")),
                                          Localized::string(QStringLiteral("ReadNextBookText")),
                                          QStringLiteral("popup_icon_question"));
    else
        lastPageNextBookAlert = showAlert(false, false, true, Localized::string(QStringLiteral("LastPageText")),
                                          QString(), QStringLiteral("popup_icon_question"));
}

void JOVePubViewController::OnPageChanged(int page, int total)
{
    // A single page is passed as both left and right, so both callbacks can share pageChanged.
    pageChanged(false, page, page, total);
}

void JOVePubViewController::OnDualPageChanged(int leftPage, int rightpage, int total)
{
    pageChanged(true, leftPage, rightpage, total);
}

void JOVePubViewController::pageChanged(bool twoPages, int left, int right, int total)
{
    // Page history, with the left page from before this change.
    const int previousLeft = leftPageNo;
    // The first report has no page before it, so there is nothing to undo.
    if (previousLeft < 0) {
        bottomViewPage = 2;
    } else if (bottomViewPage == 1) {
        setRedoPageUI(redoPage);
    } else if (bottomViewPage == 0) {
        // The page being left is kept for undo. This has to happen before leftPageNo takes its new
        // value below.
        undoPage = previousLeft;
        setUndoPageUI(previousLeft);
    }

    // The flag is copied rather than read later, because it must describe the number being stored
    // now, even after the count has ended.
    m_pageIsShare = m_countingPages;
    totalPageNo = total;
    if (!twoPages) {
        leftPageNo = rightPageNo = currentPageNo = left;
    } else {
        leftPageNo = left;
        rightPageNo = right;
        // The left page is current unless its side is empty: a spread of 0 and 1 gives 1.
        currentPageNo = left > 0 ? left : (right <= total ? right : left);
        // A chapter chosen from the contents may begin on the right page. With 5 clicked and the
        // spread 4 and 5 shown, the left page would give 4, so 5 is taken and the chosen entry
        // stays current.
        if (currentPageNo + 1 == clickedTocPageNo)
            currentPageNo = clickedTocPageNo;
    }

    uPositionSlider->setMinimum(0);
    uPositionSlider->setMaximum(total);
    uPositionSlider->setValue(left);

    if (twoPages) {
        // An empty side of the spread shows no number instead of 0.
        ubottomBookpageLeftLb->setText(left > 0 ? QString::number(left) : QString());
        ubottomBookpageRightLb->setText(right > 0 ? QString::number(right) : QString());
    }

    // The current chapter and its row are worked out here, before the side panels are brought up
    // to date.
    showBookInfoLine(twoPages, left, total);
    sidePanelsAfterPageChange();

    // Without a page total there is no percentage; the stored one stays.
    if (bookInfo_ && total > 0)
        bookInfo_->lastReadPercent = int(left * 100.0 / total);

    // A reported page also ends the loading state, as OnReadyContent does.
    setContentsLoadingUI(false);
    updatePageViewUI();
    m_bPrepareContent = false;
}

// The chapter and page line under the page. Current chapter of the left
// page; with no contents the row stays.
void JOVePubViewController::showBookInfoLine(bool twoPages, int left, int total)
{
    QString chapter;
    // A share of 100 is no real page and would point to a wrong chapter, so the row is cleared and
    // the chapter title stays empty.
    if (m_pageIsShare)
        currentTocRow = -1;
    else if (!m_arrTocDatas.isEmpty())
        currentTocRow = tocRowForPage(left, &chapter);
    currentChapterTitle = chapter;

    const int infoType = CoreDataManager::sharedInstance().m_AppInfo()->epubShowInfoType;
    if (!twoPages) {
        for (QLabel *l : {ubottomBookpageLeftLb, ubottomBookpageRightLb, ubottomBookTitleLb, ubottomBookContentLb})
            l->hide();
        // 0 shows chapter, page and author, 1 only the page numbers, and 2 hides the whole line.
        // With 0, page 14 of 200 reads "14 / 200 | author", with the chapter in front when one is
        // known.
        switch (infoType) {
        case 0:
            ubottomBookOnePageInfo->show();
            ubottomBookOnePageInfo->setText(
                chapter.isEmpty()
                    ? StringFormat::format(QStringLiteral("%d / %d | %@"), left, total, authorText())
                    : StringFormat::format(QStringLiteral("%@  |  %d / %d | %@"), chapter, left, total, authorText()));
            break;
        case 1:
            ubottomBookOnePageInfo->show();
            ubottomBookOnePageInfo->setText(StringFormat::format(QStringLiteral("%d / %d"), left, total));
            break;
        case 2:
            ubottomBookInfoView->hide();
            break;
        default:
            break;
        }
    } else {
        // A spread has its own labels, so the line for a single page goes away and the choice of
        // what to show is left to showSpreadInfoLine.
        ubottomBookOnePageInfo->hide();
        ubottomBookTitleLb->setText(chapter);
        showSpreadInfoLine(infoType);
    }
}

QString JOVePubViewController::authorText() const
{
    // The book file's own author comes first. Only a null one falls back to the library record; an
    // empty but set one is returned as it is.
    if (content_ && !content_->Writer().isNull())
        return content_->Writer();
    return bookInfo_ ? bookInfo_->authorName : QString();
}

void JOVePubViewController::showToolbar(bool, bool) {}

void JOVePubViewController::toggleToolbar(bool) {}

// Read-aloud is switched off when the engine is set up.
void JOVePubViewController::OnTTSMenuSelected(int, int, int, int, const QString &, const QString &, const QString &) {}

void JOVePubViewController::OnTTSEnd() {}

void JOVePubViewController::OnSentenceForTTS(const QString &) {}

void JOVePubViewController::OnXPathToCFIError(const QString &) {}

void JOVePubViewController::OnAnchorFired(const std::shared_ptr<JOVePubAnchor> &anchor)
{
    // A second link replaces the question still open for the first. Removing that alert hides the
    // blocking layer, so it is shown again below.
    if (anchorAlert) {
        removeAlert(anchorAlert);
        selectedAnchor = nullptr;
    }
    // The anchor is kept until the question is answered, and the jump is made only on yes. A null
    // anchor gives an empty text, and yes then moves nowhere.
    selectedAnchor = anchor;
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    anchorAlert = ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), rootView, true, true, false, Localized::string(QStringLiteral("appTitle")),
        anchor ? anchor->Text() : QString(), Localized::string(QStringLiteral("MoveToPositionText")),
        QStringLiteral("popup_icon_question"));
    anchorAlert->setDelegate(static_cast<ViewerAnchorAlertDelegate *>(this));
}

void JOVePubViewController::OnStartBrowseWithLink(const QString &link)
{
    // Strict parsing rejects a malformed link instead of repairing it.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return;
    const QString scheme = url.scheme().toLower();
    // The link comes from the book, so only web and mail addresses are handed on. Any other
    // scheme, such as file, is ignored without a message.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        UrlOpener::open(url);
}
