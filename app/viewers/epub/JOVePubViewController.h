#pragma once

#include "BaseViewer.h"
#include "ContentsDataLoaderRes.h"
#include "CoreBookAnnotation.h"
#include "EPubScrapListTableCellDelegate.h"
#include "JOVPageSliderDelegate.h"
#include "JOVePubMacViewDelegate.h"
#include "OrvelAccountMagamentAlert.h"
#include "ViewerAlertDelegate.h"
#include "ViewerAnchorAlertDelegate.h"
#include "ViewerEvent.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class CoreBookConfig;
class CoreBookInfo;
class JOVePubConfig;
class JOVePubContent;
class JOVePubMacView;
class JOVPageSlider;
class JOVePubBookContentsTableCell;
class JOVePubSearchResultModel;
class JOVePubSearchTabTableCell;
class EpubViewerPageIndicator;
class HoverStrips;
class QAbstractItemView;
class QListView;
class QTimer;
struct Notification;
class JOVWebView;
class OrvelButton;
class OrvelIndicatorView;
class OrvelMoveableView;
class OrvelMoveableWindow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QTableWidget;
class QPlainTextEdit;
class QTextEdit;
class EpubPreviewDelegate;
class Font;
class FontListPopUpTableCell;
class JOVePubPopupPosition;
class JOVePubScrapListTableCell;
class QWidget;
class ViewerAlert;
class ViewerAnchorAlert;

// The viewer of EPUB books. It owns one engine view per open book, hands it
// the book, the reader's annotations and reading settings in a fixed order,
// answers the engine's callbacks, and writes the position, the percentage
// read, the settings and the annotation colour back into the application's
// records when it closes.
//
// The screen is a header (65 points) with the title and the tool buttons,
// the engine view, and a bottom bar (60 points) with the page slider, the
// page history buttons and the book information line. The widgets carry the
// names the rest of the viewer uses for them.
class JOVePubViewController : public BaseViewer,
                              public JOVePubMacViewDelegate,
                              public ViewerAlertDelegate,
                              public ViewerAnchorAlertDelegate,
                              public EPubScrapListTableCellDelegate,
                              public OrvelAccountMagamentAlertDelegate,
                              public JOVPageSliderDelegate {
    Q_OBJECT

public:
    // Keeps the book (the data manager's record), prepares the engine's
    // description of it and the viewer's state, fetches a store book's
    // annotations from the store (blocking) and loads the stored ones.
    JOVePubViewController(const QString &nibName, const std::shared_ptr<CoreBookInfo> &bookInfo,
                          QObject *parent = nullptr);
    ~JOVePubViewController() override;

    const std::shared_ptr<CoreBookInfo> &bookInfo() const { return bookInfo_; }
    void setBookInfo(const std::shared_ptr<CoreBookInfo> &book) { bookInfo_ = book; }
    const std::shared_ptr<JOVePubContent> &content() const { return content_; }
    void setContent(const std::shared_ptr<JOVePubContent> &content) { content_ = content; }

    // ---- opening
    void readyToStart() override;
    void doStart() override;
    void initConfig();
    void initGlobalConfig();
    void initEpubVIew();
    void initFont();
    void createEpubAnnotation(const CoreBookAnnotation &annotation);
    void copyBookConfigs();

    // ---- closing
    int getLastPage() const;
    void readyToCloseViewer() override;
    void sendEpubViewerLastPage();
    void onClose();

    // ---- alert answers (ViewerAlertDelegate, ViewerAnchorAlertDelegate)
    void alertYesButtonReturn() override;
    void alertOtherReturn() override;
    void alertConfirmReturn() override;

    // ---- engine callbacks (JOVePubMacViewDelegate)
    Operations implementedOperations() const override;
    void OnPrepareContent() override;
    void OnReadyContent(bool success, const QString &message) override;
    void OnPageCalStatus(int index, int total) override;
    void OnPageCalStart() override;
    void OnPageCalEnd(int status, int total) override;
    void OnPageCantMoved(bool backward) override;
    void OnPageChanged(int page, int total) override;
    void OnDualPageChanged(int leftPage, int rightpage, int total) override;
    void showToolbar(bool show, bool withAnimation) override;
    void toggleToolbar(bool show) override;
    void OnTTSMenuSelected(int x, int y, int width, int height, const QString &startPos, const QString &EndPos,
                           const QString &text) override;
    void OnTTSEnd() override;
    void OnSentenceForTTS(const QString &sentence) override;
    void OnXPathToCFIError(const QString &failed) override;
    void OnAnchorFired(const std::shared_ptr<JOVePubAnchor> &anchor) override;
    void OnStartBrowseWithLink(const QString &link) override;

    // ---- contents list
    void getTocDataFromEngine();
    void reloadTOC(const QVariantList &entries);
    void sortTOC();
    // The chapter of page `page`: the last entry whose page is not above it;
    // -1 and an empty title when the page lies before the first entry. With
    // no entries, -1 and an empty title.
    int tocRowForPage(int page, QString *title = nullptr) const;

    // ---- page history
    void setUndoPageUI(int page);
    void setRedoPageUI(int page);
    void layoutHistoryButtons();

    // ---- layout
    void setContentsLoadingUI(bool loading);
    void setEnableSubviewOfButtons(QWidget *view, bool enable);
    void updatePageViewUI();
    void togglePageModeButtons(int mode);
    void layoutChanged();
    bool isFullScreen() const;
    void checkFullScreen();
    void setTrackingAreas();
    void removeTrackingAreas();
    void removeAllNotification() override;
    void hidePageInfoView();
    void showPageInfoView();

    // ---- state
    std::shared_ptr<CoreBookConfig> config;
    std::shared_ptr<CoreBookConfig> globalconfig;
    std::shared_ptr<JOVePubConfig> m_Config;
    std::shared_ptr<JOVePubConfig> m_GlobalConfig;
    QList<std::shared_ptr<CoreBookAnnotation>> scrapListData;
    QList<std::shared_ptr<JOVePubAnnotation>> m_arrAnnotation;
    QVariantList m_arrTocDatas;
    QList<std::shared_ptr<JOVePubSearchItem>> m_arrSearchDatas;
    ContentsDataLoaderRes loadRes;
    bool m_TwoPage = true;
    int leftPageNo = -1;
    int rightPageNo = -1;
    int totalPageNo = 0;
    int currentPageNo = 0;
    int clickedTocPageNo = 0;
    // The page of the search hit the reader chose, until its move is
    // reported (0: not known yet; -1: no move awaited).
    int chosenHitPage = -1;
    // The footer hidden while the settings preview shows, and whether it
    // was shown before.
    bool previewHidesBookInfo = false;
    bool bookInfoShownBeforePreview = false;
    // The chosen hit's mark is shown; the search panel lies at the right edge.
    bool searchMarkShown = false;
    bool searchPanelOnRight = false;
    int currentTocRow = -1;
    int bottomViewPage = 2;
    int undoPage = 0;
    int redoPage = 0;
    bool m_bPrepareContent = true;
    bool m_bShowToolbar = false;
    bool m_MouseDown = false;
    int _selectedScrapType = 2;
    QList<std::shared_ptr<CoreBookAnnotation>> selectScrapListArray;
    QList<std::shared_ptr<CoreBookAnnotation>> deleteScrapListArray;
    bool isScrapEditing = false;
    int selectedFontTableIdx = -1;
    QList<std::shared_ptr<Font>> fontArray;
    QRect m_CurrentViewRect;
    QList<QRect> fullscreenConstraints;
    // The chapter title of the shown (left) page; empty when none.
    QString currentChapterTitle;

    // ---- alerts, each null while not shown
    QPointer<ViewerAlert> allReadAlert;
    QPointer<ViewerAlert> lastPageNextBookAlert;
    QPointer<ViewerAlert> firstPageAlert;
    QPointer<ViewerAnchorAlert> anchorAlert;
    QPointer<OrvelAccountMagamentAlert> searchResultAlert;
    QPointer<ViewerAlert> deleteBookmarkAlert;
    QPointer<ViewerAlert> selectionDeleteAlert;
    QPointer<ViewerAlert> deleteAllAlert;
    // A book the engine could not open.
    QPointer<ViewerAlert> loadAlert;
    std::shared_ptr<CoreBookInfo> nextBookInfo;
    std::shared_ptr<JOVePubAnchor> selectedAnchor;

    // ---- outlets
    QWidget *rootView = nullptr;
    JOVePubMacView *uePubView = nullptr;
    QWidget *uHeaderView = nullptr;
    QLabel *textBookTitle = nullptr;
    OrvelButton *uCloseButton = nullptr;
    OrvelButton *uTwoPageViewButton = nullptr;
    OrvelButton *uOnePageViewButton = nullptr;
    OrvelButton *uTocButton = nullptr;
    OrvelButton *uAnnoButton = nullptr;
    OrvelButton *uConfigButton = nullptr;
    OrvelButton *uSearchButton = nullptr;
    OrvelButton *uBookmarkButton = nullptr;
    OrvelButton *uScreenButton = nullptr;
    QWidget *headerTrackingView = nullptr;
    OrvelButton *uShowToolbarBtn = nullptr;
    QLabel *uBookmarkImageView = nullptr;
    QWidget *uBottomView = nullptr;
    JOVPageSlider *uPositionSlider = nullptr;
    OrvelButton *uPageUndoBtn = nullptr;
    OrvelButton *uPageRedoBtn = nullptr;
    QWidget *ubottomBookInfoView = nullptr;
    QLabel *ubottomBookpageLeftLb = nullptr;
    QLabel *ubottomBookpageRightLb = nullptr;
    QLabel *ubottomBookTitleLb = nullptr;
    QLabel *ubottomBookContentLb = nullptr;
    QLabel *ubottomBookOnePageInfo = nullptr;
    QWidget *bottomTrackingView = nullptr;
    QWidget *leftArrowBaseView = nullptr;
    QWidget *rightArrowBaseView = nullptr;
    OrvelButton *leftArrowButton = nullptr;
    OrvelButton *rightArrowButton = nullptr;
    QLabel *percenText = nullptr;
    // Side panels.
    QWidget *viewTocSet = nullptr;
    QTableWidget *tocTableView = nullptr;
    QWidget *uviewTocTitleView = nullptr;
    QWidget *viewAnnoSet = nullptr;
    QTableWidget *annoTableView = nullptr;
    QWidget *uviewAnnoTitleView = nullptr;
    OrvelButton *uAnnoAllButton = nullptr;
    OrvelButton *uAnnoBookmarkButton = nullptr;
    OrvelButton *uAnnoHighlightButton = nullptr;
    OrvelButton *uAnnoMemoButton = nullptr;
    QList<QWidget *> annoTabFocusViews;
    OrvelButton *uAnnoEditButton = nullptr;
    QWidget *uAnnoEditToolBarView = nullptr;
    QWidget *viewSearchSet = nullptr;
    QListView *searchTableView = nullptr;
    QScrollArea *searchResultScrollView = nullptr;
    QWidget *uviewSearchTitleView = nullptr;
    QWidget *uSearchFieldBGView = nullptr;
    QLineEdit *uSearchBackGroundTextField = nullptr;
    QLineEdit *uSearchTabSearchTextField = nullptr;
    OrvelButton *uSearchTabSearchCancelBtn = nullptr;
    QLabel *uSearchStateLb = nullptr;
    QWidget *configMenuView = nullptr;
    QWidget *uviewSettingsTitleView = nullptr;
    QTableWidget *uFontListTableView = nullptr;
    QScrollArea *uFontListScrollView = nullptr;
    OrvelButton *uPreviewBtn = nullptr;
    OrvelButton *uFontSizeUpBtn = nullptr;
    OrvelButton *uFontSizeDownBtn = nullptr;
    OrvelButton *uLineSpacingUpBtn = nullptr;
    OrvelButton *uLineSpacingDownBtn = nullptr;
    // Memo editor.
    QWidget *uMemoPopupBaseView = nullptr;
    QWidget *uMemoPopupBackgoundView = nullptr;
    QScrollArea *uMemoPopupScrollView = nullptr;
    QPlainTextEdit *uMemoPopupMemoTextField = nullptr;
    QLabel *uMemoPopupTitleLb = nullptr;
    QLabel *uMemoPopupHeadLb = nullptr; // the editor's title
    QWidget *uMemoPopupLineSeperator = nullptr;
    OrvelButton *uMemoPopupCancelBtn = nullptr;
    OrvelButton *uMemoPopupSaveBtn = nullptr;
    // Image pop-up.
    OrvelMoveableWindow *uImagePopupView = nullptr;
    QWidget *imagePopupBaseView = nullptr;
    OrvelMoveableView *imagePopupTitleView = nullptr;
    QLabel *imagePopupTitleLb = nullptr;
    QScrollArea *imgPopupScrollView = nullptr;
    QLabel *imagePopupImageView = nullptr;
    // Blocking overlays: inside the engine view while the settings panel
    // works, and over the page while a side panel or an alert is up.
    QWidget *uBlockActionBaseView = nullptr;
    QWidget *uBlockActionBaseAlertView = nullptr;
    // The settings preview; its web view is made by the settings panel.
    QWidget *previewView = nullptr;
    QPointer<JOVWebView> previewWebView;
    QPointer<OrvelIndicatorView> orvelIndicatorView;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool stoppedOnLastPage() const override;
    int viewType() const override;
    void closeReadingSurface() override;

private:
    void showSpreadInfoLine(int infoType);
    // The page colours of the reading settings on the bottom information.
    void setBottomInfoColors(const QString &backColor, const QString &fontColor);
    void buildView();
    void awakeFromNib();
    void setupButtons();
    void addPanelTitles();
    void layoutSubviews();
    void layoutEngineView();
    // Where the page area lies between the bars (the whole view while the header is hidden).
    QRect engineViewFrame() const;
    // Closing step 1 (from the position on) and the finished-reading question.
    void saveReadingState() override;
    void saveReadingStateAfterDates();
    void askFinishedReading() override;
    void pageChanged(bool twoPages, int left, int right, int total);
    void showBookInfoLine(bool twoPages, int left, int total);
    void fetchContents();
    // Between the start and the end of a page count.
    bool m_countingPages = false;
    // The shown page was reported while the pages were counted, as a share
    // of 100 of the book: no contents entry is known to hold it.
    bool m_pageIsShare = false;
    // The author shown in the bottom bar.
    QString authorText() const;
    // Shows a panel of the viewer with the blocking overlay.
    ViewerAlert *showAlert(bool yes, bool no, bool confirm, const QString &message1, const QString &message2,
                           const QString &image);
    // Hides the overlay and removes the panel.
    template <class Alert>
    void removeAlert(QPointer<Alert> &alert);
    void answerFinishedReading(int finishRead);
    void closeAndPost(const QString &notification, const std::shared_ptr<CoreBookInfo> &object = nullptr);

    std::shared_ptr<CoreBookInfo> bookInfo_;
    std::shared_ptr<JOVePubContent> content_;
    bool m_headerHidden = false;

    // Annotations, annotation list, reading settings
public:
    // ---- annotations: the engine's reports, kept in the records and sent to the store
    void OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &bookmark) override;
    void OnBookmarkDeleted(const QString &annotationId) override;
    void OnBookmarkExist(bool exists, const QString &AnnotationId) override;
    void OnAnnotationInfo(const std::shared_ptr<JOVePubAnnotation> &annotation) override;
    void OnAnnotationCreated(bool success, const std::shared_ptr<JOVePubAnnotation> &annotation) override;
    void OnAnnotationDeleted(const QString &annotationId) override;
    void OnMemoMenuSelected(const std::shared_ptr<JOVePubPopupPosition> &position, const QString &text,
                            const QString &color, int drawType) override;
    void OnShareFacebookMenuSelected(const QString &text) override;
    void OnShareTwitterMenuSelected(const QString &text) override;
    void OnShareEvernoteMenuSelected(const QString &text) override;
    void OnHighlightChangeMemoMenuSelected(const QString &annotationId,
                                           const std::shared_ptr<JOVePubPopupPosition> &pos) override;
    void OnMemoViewMenuSelected(const QString &annotationId, const std::shared_ptr<JOVePubPopupPosition> &pos) override;
    void OnSelectionNothing() override;
    // The engine callbacks answered by the annotation and memo operations.
    static Operations annotationOperations();
    void createScrapData(const JOVePubAnnotation &annotation);
    void removeScrapData(const QString &annotationId);
    void replaceScrapData(const JOVePubAnnotation &annotation);
    void onBookmark();
    void setBookMarkImg();
    // ---- memo editor
    void showMemoPopup(const std::shared_ptr<JOVePubPopupPosition> &position, const QString &selectedText);
    void onMemoPopupSave();
    void onMemoPopupCancel();
    void controlTextDidChange();
    void textViewDidChangeSelection();
    // The editor's place for a popover position (bottom-left based in the
    // engine view of size `bounds`); the position takes the corrected X and Y.
    static QRect memoPopupFrame(JOVePubPopupPosition &position, const QSize &bounds);
    static constexpr int MemoMaxLength = 1024;

    // ---- annotation list
    void onAnnoPress();
    void closeAnnoSetView();
    void onBlockActionAlert();
    // The settings layer's action: a click beside the panel closes every
    // side panel.
    void onBlockAction();
    void onAnnoAll();
    void onAnnoBookmark();
    void onAnnoHighlight();
    void onAnnoMemo();
    void setSelectedScrapListTabButton(OrvelButton *button);
    void setHiddenScrapListEditing(bool hide);
    void onAnnoEdit();
    void setScrapListEditing(bool editing);
    void onScrapToolbarRemoveItem();
    void onScrapToolbarRemoveAllItems();
    // Rebuilds the shown list for the shown tab and its rows.
    void reloadAnnoTableView();
    void selectScrapData(int type);
    JOVePubScrapListTableCell *makeScrapListTableViewCell(int row);
    // A click on a row: the book moves to the record's place.
    void annoTableViewClicked(int row);
    void deleteScrapListItem(const std::shared_ptr<CoreBookAnnotation> &scrapData, int cellIdx) override;
    void checkedScrapListItem(bool checked, const std::shared_ptr<CoreBookAnnotation> &scrapData,
                              int cellIdx) override;
    void showDeleteBookmarkAlert();
    void showDeleteSelectedItemAlert();
    void showDeleteAllAlert();
    void closeDeleteBookmarkAlert();
    void closeSelectionDeleteAlert();
    void closeDeleteAllAlert();
    void deleteAnnoItem();
    void deleteSelectedAnnoItems();
    void deleteAllAnooItems();
    // The in-window alert panel's buttons: 0 yes, 1 no, 2 confirm.
    void alertButtonReturn(int index);

    // ---- reading settings
    void onConfig();
    void showConfigView();
    void closeConfigView();
    void onFontWeight(OrvelButton *sender);
    void onBGTheme(OrvelButton *sender);
    void onParagraphSpacing(OrvelButton *sender);
    void onTopBottomSpacing(OrvelButton *sender);
    void onLeftRightSpacing(OrvelButton *sender);
    void onParagraphAlign(OrvelButton *sender);
    void onParagraphIndent(OrvelButton *sender);
    void onFontSizeUp();
    void onFontSizeDown();
    void onLineSpacingUp();
    void onLineSpacingDown();
    void setFontWeight(OrvelButton *sender);
    void setBGTheme(OrvelButton *sender);
    void setParagraphSpacing(OrvelButton *sender);
    void setTopBottomSpacing(OrvelButton *sender);
    void setLeftRightSpacing(OrvelButton *sender);
    void setParagraphAlign(OrvelButton *sender);
    void setParagraphIndent(OrvelButton *sender);
    void setFontSize(bool up);
    void setLineHeight(bool up);
    void onFontListPopup();
    void setFontName(int row);
    void setFontNamePath(const QString &family);
    void setFontButtonTitle(const QString &title);
    QString getFontNameWithFontFamily(const QString &family) const;
    FontListPopUpTableCell *makeFontTableViewCell(int row);
    void reloadFontListTableView();
    // A click on a row of the font list.
    void fontListTableViewClicked(int row);
    void onPreview();
    void onConfiged();
    bool isEqualConfig(const JOVePubConfig &other) const;
    // The settings the panel shows, as the preview and applying build them.
    std::shared_ptr<JOVePubConfig> panelConfig() const;
    // The settings in force: the global ones when they apply to every book.
    const std::shared_ptr<JOVePubConfig> &currentConfig() const;
    // The preview web view's reports.
    void previewDidStartLoad(JOVWebView *webView);
    void previewDidFinishLoad(JOVWebView *webView);
    // Draws the reader's highlights and memos of the previewed item on the
    // preview, and the memo icons beside the page at `frame` (the preview's
    // place in the root view) that shows `page` of it.
    void drawPreviewAnnotations(int spine, int page, const QRect &frame);
    void clearPreviewMemoIcons();
    QList<QPointer<QLabel>> previewMemoIcons;

    // ---- annotation state
    QString _bookMarkId;
    bool isBookmark = false;
    int memoViewerType = 0;
    int memoDrawType = 0;
    QString memoColor;
    QString memoSelectedAnnotationId;
    std::shared_ptr<CoreBookAnnotation> bookmarkWillDelete;
    QPlainTextEdit *uMemoPopupSelectedTextView = nullptr;
    OrvelButton *uAnnoDeleteSelectedButton = nullptr;
    OrvelButton *uAnnoDeleteAllButton = nullptr;

    // ---- reading settings state
    QString selectedFontName = QStringLiteral("");
    QString selectedFontPath = QStringLiteral("");
    QString selectedFontWeight = QStringLiteral("");
    QString selectedFontColor = QStringLiteral("");
    QString selectedBackColor = QStringLiteral("");
    float selectedParagraphSpacing = 0;
    float selectedTopBottomSpacing = 2;
    float selectedLeftRightSpacing = 2;
    float selectedParagraphIndent = 0;
    int selectedParagraphAlign = 4;
    QLabel *uFontSizePercentText = nullptr;
    QLabel *uLineSpacingPercentText = nullptr;
    OrvelButton *uFontListPopupBtn = nullptr;
    // What each row of the settings panel sets, top to bottom.
    QList<QLabel *> settingsRowLabels;
    OrvelButton *uFontWeightOriginalBtn = nullptr;
    OrvelButton *uFontWeightNormalBtn = nullptr;
    OrvelButton *uFontWeightBoldBtn = nullptr;
    std::array<OrvelButton *, 5> uBGThemeIdxBtn{};
    std::array<OrvelButton *, 5> uParagraphSpacingIdxBtn{};
    std::array<OrvelButton *, 5> uTopBottomSpacingIdxBtn{};
    std::array<OrvelButton *, 5> uLeftRightSpacingIdxBtn{};
    std::array<OrvelButton *, 5> uParagraphAlignIdxBtn{};
    std::array<OrvelButton *, 5> uParagraphIndentIdxBtn{};

private:
    void buildAnnotationViews();
    void buildSettingsViews();
    void layoutAnnotationAndSettingsViews();
    void showShareNotice();
    // The memo editor closes; the engine takes input again.
    void closeMemoPopup();
    // The engine's delete for one record of the list.
    void deleteInEngine(const CoreBookAnnotation &record);
    ViewerAlert *showDeleteAlert(const QString &messageKey);
    // Answers the delete questions that are up; false when none was.
    bool answerDeleteAlerts(bool yes);
    // Gives every button of the row its images and state 0, then the chosen
    // one its pressed image and state 1; the index of the chosen one, or -1
    // for a sender outside the row.
    int chooseInRow(const std::array<OrvelButton *, 5> &buttons, OrvelButton *sender);
    // The button of the row whose value is exactly `value`; null when none is.
    static OrvelButton *buttonForValue(const std::array<OrvelButton *, 5> &buttons, const std::array<float, 5> &values,
                                       float value);
    // Whether the book is shown as two-page spreads now.
    bool showsTwoPages() const;
    std::array<OrvelButton *, 5> fontWeightButtons() const;
    std::shared_ptr<EpubPreviewDelegate> previewDelegate_;
    // Navigation, search, page slider, layout
public:
    // ---- contents panel
    void onTocPress();
    void closeTocView();
    // ---- tables: the contents, search, annotation and font lists
    void onClickTableViewItem(QAbstractItemView *table);
    int numberOfRowsInTableView(const QAbstractItemView *table) const;
    int tableViewHeightOfRow(const QAbstractItemView *table, int row) const;
    QWidget *tableViewViewForRow(QAbstractItemView *table, int row);
    bool tableViewShouldSelectRow(QAbstractItemView *table, int row);
    JOVePubBookContentsTableCell *makeTocTableViewCell(int row);
    JOVePubSearchTabTableCell *makeSearchTableViewcell(int row);
    // The row selected in the table, -1 when none.
    static int selectedRow(const QAbstractItemView *table);
    // ---- moves and page history
    void onNextPage();
    void onPrevPage();
    void onPageUndo();
    void onPageRedo();
    // ---- keys and wheel
    void keyDown(QKeyEvent *event) override;
    void keyDown(const ViewerEvent &event);
    void viewerKeyboard(const Notification &notification);
    void keyEvent(const QString &keyName) override;
    bool passTheKeyEventToAlert(const ViewerEvent &event);
    int _closeAllAlert();
    void mouseScrollWheel(const Notification &notification);
    // ---- search panel
    void onSearchPress();
    void closeSearchView();
    void onSearchTabSearchCancel();
    bool controlTextShouldBeginEditing(QWidget *) const { return true; }
    bool controlTextShouldEndEditing(QWidget *) const { return true; }
    // A command of a text field whose delegate is the viewer; true when
    // the viewer handled it ("insertNewline:" of the search field starts
    // the search but is left to the field).
    bool doCommandBySelector(QWidget *control, const QString &selector);
    void alertButtonReturn(qint64 code) override;
    void OnSearchStart() override;
    void OnSearchStatus(int index, int total, const QList<std::shared_ptr<JOVePubSearchItem>> &result) override;
    void OnSearchEnd() override;
    void OnSearchMenuSelected(const QString &text) override;
    // ---- page slider
    void valueChanged(JOVPageSlider *slider);
    void pageSlidingDidStart(JOVPageSlider *slider) override;
    void pageSlidingDidFinish(JOVPageSlider *slider) override;
    void pageSliding(JOVPageSlider *slider) override;
    // ---- layout, toolbars and full screen
    void onPageModePress(OrvelButton *sender);
    // Closes every open side panel whose kind (1 contents, 2 annotations,
    // 3 search, 4 reading settings) differs from `kind`.
    void closeOtherViews(int kind);
    void closeSideViews();
    void onBtnFullScreen();
    void onBtnShowToolbar();
    void windowWillEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    void addTrackingArea(QWidget *strip, QWidget *shown, const QString &name);
    void addHeaderTrackingArea();
    void removeHeaderTrackingArea();
    void addBottomTrackingArea();
    void addSideTrackingAreas();
    void windowResized();
    // Shows a picture of the book: a file inside the engine's content
    // folder or a "data:" image; any other source opens nothing.
    void launchImagePopup(const QString &path);
    void onBtnClosePopupImageView();
    void OnSelectedImage(const QString &source) override;
    // How long the size must hold before the engine lays the pages out again.
    void setResizeSettleInterval(int milliseconds);

    QPointer<EpubViewerPageIndicator> pageIndicator;
    JOVePubSearchResultModel *searchResultModel = nullptr;
    HoverStrips *m_hoverStrips = nullptr;

protected:
    // What navigation and layout ask of the engine, each only while there
    // is an engine view.
    virtual void requestMoveToPage(int page);
    virtual void requestNextPage();
    virtual void requestPrevPage();
    virtual void requestMoveToAnchor(const QString &href);
    virtual void requestMoveToCfi(int spine, const QString &cfi);
    virtual void requestSearch(const QString &text);
    virtual void requestStopSearch();
    // The chosen search hit is marked in the page until the next choice,
    // search, cancel or the panel's closing.
    virtual void requestMarkSearchResult(int spine, const QString &start, const QString &end);
    virtual void requestUnmarkSearchResult();
    // Draws a highlight or memo on the settings preview's page; the page
    // script's answer (a first field "0" when drawn, then the mark's page,
    // x, y, width and height).
    virtual QStringList requestPreviewHighlight(const JOVePubAnnotation &annotation);
    virtual void requestReloadView(bool twoPages);
    // A page-turning key (arrows, Page Up, Page Down) for the engine view,
    // which turns or refuses as its input state says.
    virtual void requestPageKey(int keyCode);

private:
    void addAllNotification();
    void connectNavigationAndLayout();
    void layoutSidePanels();
    // Puts the search panel on its side of the spread; nothing else moves
    // (the laid-out book keeps its frame).
    void placeSearchPanel();
    // Places the header's buttons; in full screen they leave the top right
    // corner to the button that shows and hides the header.
    void layoutHeaderButtons();
    // The resize, window-state and window-change handling of the viewer.
    void navigationLayoutEvent(QObject *watched, QEvent *event);
    // A click on a blocking layer itself (not on the editor or alert it
    // holds) runs the layer's action; returns true for the events it took.
    bool blockingLayerEvent(QWidget *layer, QEvent *event, const std::function<void()> &action);
    void observeWindow();
    void removeWindowObservation();
    void reloadTocTable();
    // The side-panel steps of a page change: blocking layer, interaction
    // and the contents table.
    void sidePanelsAfterPageChange();
    // After a page change: the search panel takes the side of the spread
    // that does not hold the chosen hit; once the panel is closed, the
    // hit's mark goes with the reader's next page.
    void searchAfterPageChange();
    void showSidePanel(QWidget *panel);
    void hideSidePanel(QWidget *panel);
    void endSlide(JOVPageSlider *slider);
    // Whether the page (a whole-book page number) is on the screen now.
    bool isPageShown(int page) const;
    bool anySidePanelShown() const;
    bool anyViewerAlertShown() const;
    // After an alert's answer: an open side panel gets its blocking layer back.
    void restoreLayerAfterAnswer();
    // With a side panel open: the blocking layer under it, the panel on top.
    void restoreSidePanelLayer();

    JOVePubSearchTabTableCell *m_searchCell = nullptr;
    // The word of the running or last search, which its result rows mark.
    QString m_searchedKeyword;
    QTimer *m_resizeTimer = nullptr;
    // The page the contents panel marked when the current slide started.
    int m_currentPageBeforeSlide = 0;
    QPointer<QWidget> m_observedWindow;
    bool m_fullScreenChanging = false;
    // The blocking layer the main button went down on, until it comes up.
    QPointer<QWidget> m_pressedBlockingLayer;
    // Set once the viewer has saved its place and closed itself.
    bool m_closedItself = false;
};
