#pragma once

#include "KavoEngineExport.h"

#include "JOVBaseView.h"
#include "JOVBaseViewDelegate.h"
#include "JOVWebViewDelegate.h"
#include "JOVePubAnchor.h"
#include "JOVePubAnnotation.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"
#include "JOVePubMacViewDelegate.h"
#include "JOVePubParserDelegate.h"
#include "JOVePubPosition.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class DataManager;
class JOVCountingPages;
class JOVFacingPage;
class JOVePubCoverView;
class JOVePubParser;
class JOVSpinePageBuilder;
class JOVWebView;
class JOVePubPopover;
class JOVePubPopupPosition;
class JOVePubMainMenuController;
class JOVePubColorMenuController;
class JOVePubHighlightMenuController;
class JOVePubMemoMenuController;
class JOVePubShareMenuController;
class JOVePubMemoView;
class JOVePubPageTurnView;
class QTimer;
class QVariantAnimation;
class QKeyEvent;
class JOVePubSearchItem;

// The engine view: shows one open EPUB book. The host sets it up
// (setEngine_delegate, InitView, SetEngineViewMargin, setDebug, setContent,
// setAnnotation, setUseTTS, setDefaultAnnotationColor, setConfig), then
// calls loadView, which lays out six page web views in the capture view,
// opens the book and shows its first page while the pages of every spine
// item are counted in the background (or taken from the cache). Everything
// it learns goes to the host through JOVePubMacViewDelegate. GUI thread only.
//
// Page web views are never hidden while they may load (a hidden web view
// may not answer its page script): the views not shown lie under an opaque
// backdrop in the capture view, counting views are off-screen windows, and
// the cover view covers the page area during (re)loads.
class KAVOENGINE_EXPORT JOVePubMacView : public JOVBaseView, public JOVWebViewDelegate, public JOVBaseViewDelegate,
                       public JOVePubParserDelegate {
    Q_OBJECT

public:
    explicit JOVePubMacView(QWidget *parent = nullptr);
    ~JOVePubMacView() override;

    // ---- set-up, in the host's order
    void setEngine_delegate(JOVePubMacViewDelegate *delegate) { engine_delegate_ = delegate; }
    JOVePubMacViewDelegate *engine_delegate() const { return engine_delegate_; }
    void InitView();
    void SetEngineViewMargin(double top, double left);
    void setDebug(int mask);
    void setContent(const std::shared_ptr<JOVePubContent> &content);
    const std::shared_ptr<JOVePubContent> &content() const { return content_; }
    // Field-by-field copies; a missing text stays missing.
    void setAnnotation(const QList<std::shared_ptr<JOVePubAnnotation>> &annotations);
    void setUseTTS(bool use) { m_bUseTTS = use; }
    void setDefaultAnnotationColor(const QString &color) { m_DefaultAnnotationColor = color; }
    QString getDefaultAnnotationColor() const { return m_DefaultAnnotationColor; }
    void setConfig(const std::shared_ptr<JOVePubConfig> &config, const std::shared_ptr<JOVePubConfig> &GlobalConfig,
                   bool dualpage);
    void loadView();

    // ---- life
    void closeView();
    void loadViewForOrientation();
    void reloadView(bool dualpage);
    bool _isDualMode() const { return m_PageType == 1; }
    void addObserverView(JOVWebView *webView);
    void removeObserverView(JOVWebView *webView);
    void clearObserverView();

    // ---- reading settings
    void readConfig(const std::shared_ptr<JOVePubConfig> &config, const std::shared_ptr<JOVePubConfig> &GlobalConfig,
                    bool dualpage);
    std::shared_ptr<JOVePubConfig> getConfig();
    std::shared_ptr<JOVePubConfig> getGlobalConfig();
    QString GetCurrentHtmlForPreview(const std::shared_ptr<JOVePubConfig> &config,
                                     const std::shared_ptr<JOVePubConfig> &GlobalConfig, int width);
    QString GetCurrentHtmlPathForPreview() const;

    // ---- position and contents
    std::shared_ptr<JOVePubPosition> getLastReadPos();
    QVariantList getToc() const { return m_arrToc; }
    void ReCalInfo();

    // ---- bookmarks, highlights and memos
    void CreateBookmark();
    void DeleteBookmark(const QString &annotationId);
    void CreateAnnotation(int type, int drawType, const QString &color, const QString &memo);
    void DeleteAnnotation(const QString &annotationId);
    void DeleteAnyAnnotation(const QString &annotationId);
    void ChangeAnnotationColor(const QString &annotationId, int drawType, const QString &color);
    void ChangeAnnotationType(const QString &annotationId, int type, const QString &memo);
    void ChangeAnnotationType(const QString &annotationId, int type, int drawType, const QString &color);

    // ---- moves
    void MoveToNextPage();
    void MoveToPrevPage();
    void MoveToPage(int page);
    void MoveToAnchor(const QString &href);
    void MoveToAnnotation(const std::shared_ptr<JOVePubAnnotation> &annotation);
    void MoveToCfi(int spine, const QString &cfi);
    void MoveToXPath(int spine, const QString &xpath, int offset);

    // ---- layout, preview and input
    void SetUseFixedSize(bool useFixedSize, int pageType, double width, double height);
    QRectF GetEngineFrameSize(int kind) const;
    void setBackgroundForPreview(const QColor &color);
    void setViewHideAllForPreview(bool hide);
    void setPreventInteraction(bool prevent) { m_CanInteractionFromUI = prevent; }
    bool preventInteraction() const { return m_CanInteractionFromUI; }
    void setTouchSidePortrait(bool side);
    void setUseLongTabMenu(bool use) { m_UseLongTabMenu = use; }

    // ---- read-aloud
    QString StartTTSWithSelection(const QString &color);
    QString StartTTSWithPage(const QString &color);
    void EndTTS();
    void GetNextSentenceForTTS(const QString &color);

    // ---- page arithmetic and moves (internal, public for the engine's parts and tests)
    std::optional<QVariantMap> _pageInfo(int page) const;
    int _totalPageCountAtSpine(int spine, int page) const;
    bool _moveToPageIndex(int page);
    bool _moveToNextPage();
    bool _moveToPrevPage();
    void _setTouchRect();

    // ---- spine look-ups and opening
    QVariantList _arrSpine() const;
    bool _checkSpine(int index) const;
    QString _spineKey(int index);
    int _spineIndexAtAnchorHref(const QString &path) const;
    QString _bookInfoKey() const;
    QString _bookInfoTocKey() const;

    // ---- page counting; how many web views count at once (at least 1)
    void setCountingViewCount(int count) { m_countingViewCount = std::max(1, count); }
    int countingViewCount() const { return m_countingViewCount; }
    // The counting views now alive (the background web view first).
    QList<JOVWebView *> countingViews() const;


    // ---- selection menus
    // Where a menu of size w × h goes for the anchor x, y, right, bottom (top-down
    // view coordinates): the anchor rectangle, bottom-left based in the capture
    // view, and whether the menu opens below it.
    struct PopupPlace {
        QRectF rect;
        bool below = false;
    };
    PopupPlace _popupRect(int x, int y, int right, int bottom, int width, int height) const;
    void _popupPosition(int x, int y, int right, int bottom, int width, int height);
    std::shared_ptr<JOVePubPopupPosition> _calPopupPosition(int x, int y, int right, int bottom, int width,
                                                            int height) const;
    // The anchor inputs {x, y, right, bottom} of the selection and of an annotation.
    std::optional<std::array<int, 4>> selectionAnchor() const;
    std::array<int, 4> annotationAnchor(const std::shared_ptr<JOVePubAnnotation> &annotation,
                                        const JOVWebView *webView) const;
    JOVePubPopover *popOver() const;
    JOVePubMainMenuController *mainMenuController = nullptr;
    JOVePubColorMenuController *colorMenuContoller = nullptr;
    JOVePubHighlightMenuController *highlightMenuController = nullptr;
    JOVePubMemoMenuController *memoMenuController = nullptr;
    JOVePubShareMenuController *shareMenuController = nullptr;

    void _setDefaultMenuItem();
    void _setHighlightMenuItem();
    void _setMemoMenuItem();
    void jovWebViewSelectedAnnotation(JOVWebView *webView, const QString &selectedAnnotation) override;
    void _selectMemoView(QObject *sender);
    void _closePopupMenu(bool clear);
    void popoverDidShow();
    void popoverDidClose();
    void _newTTSAction();

    // main menu
    void _selectHLColorMenuItem(QObject *sender);
    void _selectMemoColorMenuItem(QObject *sender);
    void _selectSearchMenuItem(QObject *sender);
    void _selectShareMenuItem(QObject *sender);
    // colour menu, three families of six
    void _selectAddHLYellowColorMenuItem(QObject *) { addHighlightWith(0); }
    void _selectAddHLGreenColorMenuItem(QObject *) { addHighlightWith(1); }
    void _selectAddHLBlueColorMenuItem(QObject *) { addHighlightWith(2); }
    void _selectAddHLPinkColorMenuItem(QObject *) { addHighlightWith(3); }
    void _selectAddHLPurpleColorMenuItem(QObject *) { addHighlightWith(4); }
    void _selectAddHLUnderlineColorMenuItem(QObject *) { addHighlightWith(5); }
    void _selectAddMemoYellowColorMenuItem(QObject *) { addMemoWith(0); }
    void _selectAddMemoGreenColorMenuItem(QObject *) { addMemoWith(1); }
    void _selectAddMemoBlueColorMenuItem(QObject *) { addMemoWith(2); }
    void _selectAddMemoPinkColorMenuItem(QObject *) { addMemoWith(3); }
    void _selectAddMemoPurpleColorMenuItem(QObject *) { addMemoWith(4); }
    void _selectAddMemoUnderlineColorMenuItem(QObject *) { addMemoWith(5); }
    void _selectChgYellowColorMenuItem(QObject *) { changeColorWith(0); }
    void _selectChgGreenColorMenuItem(QObject *) { changeColorWith(1); }
    void _selectChgBlueColorMenuItem(QObject *) { changeColorWith(2); }
    void _selectChgPinkColorMenuItem(QObject *) { changeColorWith(3); }
    void _selectChgPurpleColorMenuItem(QObject *) { changeColorWith(4); }
    void _selectChgUnderlineColorMenuItem(QObject *) { changeColorWith(5); }
    // highlight and memo menus
    void _showHighlightToMemoAction(QObject *sender);
    void _selectChgColorMenuItem(QObject *sender);
    void _deleteMemoAction(QObject *sender);
    void _selectAnnoSearchMenuItem(QObject *sender);
    void _selectAnnoShareMenuItem(QObject *sender);
    // share menu
    void _selectShareTwitterMenuItem(QObject *) { shareSelection(Op::OnShareTwitterMenuSelected); }
    void _selectShareFacebookMenuItem(QObject *) { shareSelection(Op::OnShareFacebookMenuSelected); }
    void _selectShareEvernoteMenuItem(QObject *) { shareSelection(Op::OnShareEvernoteMenuSelected); }
    void _selectAnnoShareTwitterMenuItem(QObject *) { shareAnnotation(Op::OnShareTwitterMenuSelected); }
    void _selectAnnoShareFacebookMenuItem(QObject *) { shareAnnotation(Op::OnShareFacebookMenuSelected); }
    void _selectAnnoShareEvernoteMenuItem(QObject *) { shareAnnotation(Op::OnShareEvernoteMenuSelected); }

    // ---- reader input on the page web views
    // Whether ptTouchBegan (bottom-left based) lies in a tap zone.
    bool _touchedPrevRect() const { return zoneContains(rtPrevPage, ptTouchBegan); }
    bool _touchedNextRect() const { return zoneContains(rtNextPage, ptTouchBegan); }
    bool _touchedCenterRect() const { return zoneContains(rtCenterPage, ptTouchBegan); }
    // Left and bottom edges inside, right and top edges outside.
    static bool zoneContains(const QRectF &zone, const QPointF &point);
    // A left-button release at `point`, in the engine view's own (top-down) coordinates.
    void mouseUp(const QPointF &point);
    // A wheel event's deltas: a step forward, back, or nothing.
    void scrollWheel(const QPoint &angleDelta, const QPoint &pixelDelta);
    // 1 forward, -1 back, 0 nothing; pixelDelta counts when angleDelta is 0.
    static int wheelTurn(const QPoint &angleDelta, const QPoint &pixelDelta);
    // True when the key was taken (a turn follows after keyTurnDelay()).
    bool performKeyEquivalent(const QKeyEvent *event);
    // Keys of a page that its host takes instead (Escape, Space), and their
    // way there: up the widgets around the engine view.
    static bool passedToHost(const QKeyEvent &event);
    bool sendKeyToHost(const QKeyEvent &event);
    void setKeyTurnDelay(int milliseconds) { m_keyTurnDelay = milliseconds; }
    int keyTurnDelay() const { return m_keyTurnDelay; }
    bool acceptsFirstResponder() const { return true; }

    // ---- in-book search
    void Search(const QString &keyword);
    void StopSearch(bool stop) { m_bSearchStop = stop; }
    void _setupSearchWebView();
    void _releaseSearchWebView();
    bool _loadSearchWebView();
    void _getSearchData();
    void _allSearchLoad();
    // The hit the reader chose is marked in its page (drawn again whenever a
    // page web view lays its item out) until the next choice, the next
    // search or UnmarkSearchResult.
    void MarkSearchResult(int spine, const QString &start, const QString &end);
    void UnmarkSearchResult();
    void showSearchMark(JOVWebView *webView);
    QList<JOVWebView *> markableWebViews() const;
    int m_searchMarkSpine = -1;
    QString m_searchMarkStart;
    QString m_searchMarkEnd;
    // idref → invalid while the item is not searched, then its page count.
    QVariantMap m_dictSearch;

    // ---- page-turn animation: T (the turn) and L (the lead time), in seconds;
    // both 0 unless a spread turns with the paging effect on.
    float _animationDuration() const;
    float leadTime() const;
    void _animationPrevToNextPage();
    void _animationNextToPrevPage();
    void _didTurnPageForward();
    void _didTurnPageBackward();
    QImage _capturePage();
    QImage _captureLeftPage();
    QImage _captureRightPage();
    void _setupLayers();
    void _releaseLayers();
    void _setupLayersForDualMode();
    void _setLayerFrames();
    void _setLayerImages();
    void _showLayers();
    void _hideLayers();
    void _updateLayoutSubviews();
    void setFLeafEdge(float edge);
    JOVePubPageTurnView *pageTurnView() const;
    // Grabs of the capture view made so far.
    int captureCount() const { return m_captureCount; }
    QImage imgTopPage, imgBottomPage, imgPrevPage, imgNextPage;
    QSizeF szViewerPage;

    // ---- annotation, memo-icon and link display
    void _updateMemoInWebView(JOVWebView *webView);
    void _updateAnchor(JOVWebView *webView);
    void _updateAllAnnotation();
    void _showMemoIcon();
    void _clearMemoIcon();
    QList<QPointer<JOVePubMemoView>> m_arrMemoIcon;
    // What the engine view knows of one shown page web view when it places memo icons.
    struct ShownPage {
        bool exists = false;
        int spine = -1;
        int page = -1;
    };
    // Where the memo icon of an annotation goes: its frame, bottom-left based
    // in the capture view, and its image; none when it gets no icon.
    struct MemoIconPlace {
        QRectF frame;
        QString image;
    };
    static std::optional<MemoIconPlace> memoIconPlace(const JOVePubAnnotation &annotation, bool dual,
                                                      const ShownPage &main, const ShownPage &sub, bool counted,
                                                      double width, double height, double topInset);
    // The file a link of the page at `strPath` (built from `strOrgPath`) leads
    // to, as a plain absolute path; null when the link registers nothing.
    static QString anchorTargetPath(const QString &href, const QString &strPath, const QString &strOrgPath);
    // A stored XPath as the shown page has it (its body wrapped in two levels).
    static QString pageXPath(const QString &xpath);

    // ---- JOVWebViewDelegate
    Operations implementedOperations() const override;
    void jovWebViewWillSplitScript(JOVWebView *webView) override;
    void jovWebViewDidStartLoad(JOVWebView *webView) override;
    void jovWebViewDidFinishLoad(JOVWebView *webView) override;
    void jovWebViewDidFailLoadWithError(JOVWebView *webView, const QString &error) override;
    void jovWebViewCalAnnotation(JOVWebView *webView) override;
    void jovWebView(JOVWebView *webView, int moveDidFinished) override;
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *webView) override;
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *webView) override;
    void jovWebViewSelectionData(JOVWebView *webView, const QString &SelectionData) override;
    void jovWebViewSelectionNone(JOVWebView *webView) override;
    void jovWebViewRequestPrevSpine(JOVWebView *webView) override;
    void jovWebViewRequestNextSpine(JOVWebView *webView) override;
    void jovWebViewRequestPrevSubSpine(JOVWebView *webView) override;
    void jovWebViewRequestNextSubSpine(JOVWebView *webView) override;
    void jovWebViewMoveToAnchor(JOVWebView *webView, const QString &moveToAnchor) override;
    void jovWebViewCheckMoveToAnchor(JOVWebView *webView, const QString &CheckMoveToAnchor) override;
    void jovWebViewXPathToCfiResult(JOVWebView *webView, bool XPathToCfiResult) override;
    void jovWebViewEndSentence(JOVWebView *webView, const QString &color) override;
    void jovWebViewGetSentence(JOVWebView *webView, const QString &sentence, int current, int total) override;
    void jovWebViewSelectedImage(JOVWebView *webView, const QString &selectedImage) override;
    void jovWebViewLinkClicked(JOVWebView *webView, bool linkClicked) override;
    void jovWebViewUrlClicked(JOVWebView *webView, const QString &urlClicked) override;

    // ---- JOVBaseViewDelegate
    void closeAnimationFinished(JOVBaseView *view) override;
    using JOVBaseView::closeAnimationFinished;

    // ---- JOVePubParserDelegate: unzip progress is not shown.
    void parser(JOVePubParser * /*parser*/, float /*unzipProcess*/) override {}

    // ---- state (the names the rest of the engine uses)
    std::unique_ptr<JOVePubParser> m_epubParser;
    QList<QPointer<JOVWebView>> m_arrObserverViews;
    bool m_bMenuShow = false;
    bool m_bInteractionLocked = false;
    bool m_bTouchAcitived = false;
    bool m_bSwipeActivied = false;
    bool m_bLoadFinished = false;
    bool m_bSelectContent = false;
    bool m_bSearchStop = false;
    bool m_bUseTTS = false;
    bool m_bTTSIng = false;
    bool m_bTTSLeft = false;
    bool m_bRollbackPrevPage = false;
    bool m_bRoolbackNextPage = false;
    int m_nTotalPageCount = 0;
    int m_nCurrentPageCount = 0;
    float m_fTotalHtmlSize = 0;
    QRectF rtPrevPage, rtNextPage, rtCenterPage;
    QPointF ptTouchBegan;
    QString m_strTemplateHtml;
    QString m_strTemplateOrgHtml;
    QString m_JsPath;
    QList<JOVWebView *> m_arrWebView;
    QList<qint64> m_arrSizeOfSpine;
    // idref → pages, and idref → pages before; an invalid value while uncounted.
    QVariantMap m_dictSpine;
    QVariantMap m_dictSpineTotal;
    QVariantMap m_dictManifest;
    QVariantList m_arrToc;
    QList<std::shared_ptr<JOVePubAnnotation>> m_arrAnnotation;
    QList<std::shared_ptr<JOVePubAnchor>> m_arrAnchors;
    QMap<QString, std::shared_ptr<JOVePubAnchor>> m_dictAnchors;
    std::optional<QVariantList> m_arrSpines;
    QVariantMap m_dictTocCalList;
    int m_nTocCount = 0;
    QPointer<JOVWebView> m_uMainWebView;
    QPointer<JOVWebView> m_uSubWebView;
    QPointer<JOVWebView> m_uBackgroundWebView;
    QPointer<JOVWebView> m_uSearchView;
    QPointer<JOVePubCoverView> m_uCoverView;
    int m_PageType = 0;
    std::shared_ptr<JOVePubPosition> m_LastPosition;
    // The page shown was reached by placing m_LastPosition (an opening or a
    // re-layout), not by the reader: the place stays the text the reader
    // had, not the start of the page that holds it, which would move the
    // place back at every re-layout.
    bool m_placeHeld = false;
    bool m_UseLongTabMenu = true;
    bool m_TouchSidePortrait = true;
    bool m_UseFixedSize = false;
    double m_UseFixedWidth = 0;
    double m_UseFixedHeight = 0;
    double m_UseViewTopMargin = 20.0;
    double m_UseViewLeftMargin = 20.0;
    bool m_InvalidPage = false;
    bool m_ForceDrawPage = false;
    QString strRootPath;
    QString strBaseHtmlPath;
    QString strBaseOrgHtmlPath;
    QPointer<QWidget> uCaptureView;
    QStringList arrSelectionCfi;
    QString strSelectionText;
    QString strSelectedAnnotationId;
    QPointer<JOVWebView> uAnnotationWebView;
    QPointer<JOVWebView> uTTSWebView;
    float fLeafEdge() const { return fLeafEdge_; }
    std::shared_ptr<DataManager> m_gDataMgr;
    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    float m_flLeftMargin = 20;
    float m_flTopMargin = 20;
    QString m_SearchKeyword;
    float m_DisplayScale = 1.0f;
    int m_nFontSize = 0;
    QString m_DefaultAnnotationColor;
    bool m_CanInteractionFromUI = false;
    int m_Debug = 0;

    // The page rectangle R of the current layout.
    QRectF pageRect() const;
    // Whether the cover view covers the page area now.
    bool isCoverShown() const;
    // Whether the page web view is shown (stacked above the backdrop).
    bool isWebViewShown(const JOVWebView *webView) const;
    // The web view that draws a vertical item's second page of a spread; null until needed.
    JOVWebView *facingWebView() const;
    bool isClosed() const { return m_closed; }
    QColor backgroundColor() const { return m_background; }

private:
    using Op = JOVePubMacViewDelegate::Operation;
    struct Theme {
        float leftMargin = 20;
        float topMargin = 20;
        QColor background = Qt::white;
        QString textColor = QStringLiteral("000000");
    };

    // Sends under the delivery rule; false once the host has closed the view.
    template <class Call>
    bool notify(Op operation, Call &&call);
    bool responds(Op operation) const;
    // OnPrepareContent, input blocked first when the host takes it.
    bool prepareContent(bool block = true);
    void trace(int bit, int line, const char *method, const QString &message) const;

    void _initialize();
    void _init();
    void _initNumberOfSpine(bool reset);
    void _close();
    void _releaseEngine();
    void loadAtLastPosition();
    void restoreAnchors();
    Theme themeForLoadView() const;
    static QString coverBackground(const Theme &theme);
    Theme marginsFromBookFlag() const;
    Theme themeFromValues(const std::function<QVariant(const QString &)> &value) const;
    void computeLayoutSize();
    QVariant settingValue(const QString &key, bool global) const;
    bool usesGlobalConfig() const;
    void storeConfig(const JOVePubConfig &config, const JOVePubConfig &GlobalConfig);
    void applyBackground(const QColor &color);
    QStringList spineIdrefs();

    // page web views
    void showWebView(JOVWebView *webView);
    void hideWebView(JOVWebView *webView);
    void setWebViewFrame(JOVWebView *webView, const QRectF &frame);
    // Ends a spread shown by two web views: the right one leaves.
    void dropSubWebView();
    void releaseWebView(JOVWebView *webView);
    JOVWebView *makePageWebView();
    void growPool(int spine);
    void keepOnlyMainWebView();
    void restoreCounts(const QVariantMap &entry);
    bool _loadHTMLWebView(JOVWebView *webView, int spine);
    void showCover();
    void hideCover();
    void readyContent();
    void _setMainWebView(JOVWebView *webView);
    void _setSubWebView(JOVWebView *webView);
    bool _checkNeedLoadWebView(int spine);
    JOVWebView *_findWebViewAtSpine(int spine) const;
    JOVWebView *_findNotLoadWebView(int spine) const;
    JOVWebView *freeWebViewFor(int spine) const;
    QRectF leftHalf() const;
    QRectF rightHalf() const;
    // Shows or hides the facing page for the main web view's spread.
    void updateFacingPage();
    // Draws the highlights and underlines of `spine` into the facing page
    // when it has that item laid out; it only draws, the shown view measures.
    void drawFacingMarks(int spine);

    // counting
    bool isCountingView(const JOVWebView *webView) const;
    void _setupBackgroundWebView();
    JOVWebView *offscreenWebView();
    void ensureCountingViews(int count);
    bool _loadBackgroundWebView();
    void continueCounting();
    void _allSpineLoadFinished();
    void _releaseBackgroundWebView();
    void _clearBackgroundWebView();
    void releaseCountingViews();
    // A counting view's load: its page comes built from a worker thread.
    void beginLoad(JOVWebView *webView);
    JOVCountingPages &builtPages();
    void builtPageLoaded(JOVWebView *webView, int spine, bool loaded);
    void loadCountingPage(JOVWebView *webView, int spine);
    void loadNeighbourPage(JOVWebView *webView, int spine);
    void prepareCountingPages(int width);
    // What the builder set while building the page just loaded.
    void takeBuilderPaths();
    void loadEmptyPage(JOVWebView *webView, int spine);
    bool recordCount(JOVWebView *webView, int pages);
    void retryOrCount(JOVWebView *webView);
    void finishCountingView(JOVWebView *webView);
    bool countingRuns() const;
    // The anchors of the table of contents inside one item whose pages are not yet known.
    void tocFragments(const QVariantList &entries, int spine, QStringList &fragments) const;
    // Notes whether a step move of the web view answered NO because its
    // script call failed; passes the answer on.
    bool stepped(JOVWebView *webView, bool moved);
    // Sends the pending OnReadyContent of readyContent's wait `ready` and hides the cover.
    void finishReady(int ready);
    void handleDisplayFinish(JOVWebView *webView);
    void afterInput(int milliseconds, std::function<void()> action);

    // position state
    void _updatePageCount();
    // Moves the spread again to the page the main web view shows.
    void realignToShownPage();
    // Pages of the items before the item, or -1 while one of them is not counted.
    int pagesBeforeItem(int spine);
    // While counting runs: once the items before the shown one are counted,
    // moves a spread that begins on an odd book page back by one page, so
    // that it pairs its pages as it will once counting ends. True when it moved.
    bool alignSpreadWhileCounting();
    void scheduleSpreadAlignment();
    // Gives the hits found while counting ran their book pages.
    void numberHitsFoundWhileCounting();
    void _updatePosition();
    void _updateBookmark();
    std::shared_ptr<JOVePubAnnotation> _containBookmark();
    int bookmarkPage(JOVWebView *webView, const std::shared_ptr<JOVePubAnnotation> &bookmark);

    // moves
    void requestSpine(JOVWebView *webView, int target, bool toEnd, bool moveBeforeMain);
    void placeAtEdge(JOVWebView *webView, bool toEnd);
    bool loadAtEdge(JOVWebView *webView, int spine, bool toEnd);
    void linkMove(JOVWebView *webView, const QString &path, bool check);
    bool _animationToNext();
    bool _animationToPrev();
    void moveToPlace(int spine, const std::function<void(JOVWebView *)> &moveThere,
                     const std::function<void(JOVWebView *)> &target, bool block);
    void loadForMove(JOVWebView *found, int spine, bool block, const std::function<void(JOVWebView *)> &target);
    void moveToPageOfView(JOVWebView *webView);
    void moveOrTarget(JOVWebView *webView, int page);
    // Loaded and laid out: a move can be made in it now rather than given
    // as the target of its load.
    static bool isLaidOut(const JOVWebView *webView);

    // table of contents
    void findTocInfo(QVariantList &entries, const QVariantMap &cached);
    void resetTocPages(const QVariantMap &cached);
    void findToc(QVariantList &entries, JOVWebView *webView);
    void findTocAllLoaded(QVariantList &entries, const QVariantMap &cached);

    // annotations
    QString newAnnotationId(const QString &prefix) const;
    void clearSelectionState();
    void forgetSelection();
    std::shared_ptr<JOVePubAnnotation> findMark(const QString &annotationId) const;

    // selection menus
    void addHighlightWith(int colorIndex);
    void addMemoWith(int colorIndex);
    void changeColorWith(int colorIndex);
    void shareSelection(Op operation);
    void shareAnnotation(Op operation);
    void sendShare(Op operation, const QString &text);
    void forgetPageSelection();
    std::shared_ptr<JOVePubAnnotation> selectedAnnotation() const;
    JOVePubPopover *ensurePopover();
    void showMenu(QWidget *menu, const QSize &size, const std::array<int, 4> &anchor);
    void wireColorMenu(int family);
    void wireShareMenu(bool annotation);
    // The popup, held as a widget: its class is the engine's own.
    QPointer<QWidget> m_popOver;

    // annotations placed by a counting view's one call
    QString countingMarks(int spine) const;
    void placeCountedAnnotations(JOVWebView *webView);

    // page turn
    void startTurn(bool forward);
    // A turn asked for while one runs first ends that one at once.
    void finishTurnNow();
    void captureNewPage(bool forward);
    bool animateTurn(bool forward);
    void captureHalves(QImage &left, QImage &right);
    void placeImages(bool presentOnly);
    QPointer<JOVePubPageTurnView> m_turnView;
    QPointer<QTimer> m_leafTimer;
    QPointer<QTimer> m_endTimer;
    QPointer<QVariantAnimation> m_leafAnimation;
    bool m_newPagePending = false;
    int m_captureCount = 0;

    // search
    void searchLoadFinished(JOVWebView *webView);
    void takeSearchResult(JOVWebView *webView, const QString &answer);
    // A re-layout drops the search web view: a search that ran ends.
    void endSearchForLayout();
    int m_searchEmptyLoads = 0;

    // reader input
    void watchPageInput();
    bool pageInputEvent(QObject *watched, QEvent *event);
    JOVWebView *pageViewOfSurface(const QObject *surface) const;
    // A side-zone turn: the prepared turn runs, or the host hears it cannot move.
    void turnFromInput(bool forward);
    bool m_inputWatched = false;
    // Goes first when the view is destroyed: its children still get events then.
    QPointer<QObject> m_inputWatch;
    int m_keyTurnDelay = 150;

    JOVePubMacViewDelegate *engine_delegate_ = nullptr;
    std::shared_ptr<JOVePubContent> content_;
    std::unique_ptr<JOVSpinePageBuilder> m_builder;
    float fLeafEdge_ = 1.0f;
    QColor m_background = Qt::white;
    QPointer<QWidget> m_backdrop;
    QSet<const JOVWebView *> m_shownViews;
    std::unique_ptr<JOVFacingPage> m_facing;
    QList<QPointer<JOVWebView>> m_countingViews;
    // The item each busy counting view is counting.
    QHash<const JOVWebView *, int> m_countingSpine;
    int m_countingViewCount = 4;
    bool m_countingScheduled = false;
    bool m_aligningSpread = false;
    bool m_alignmentScheduled = false;
    // Hits found while the pages before their item were still being
    // counted: they go out with page 0 and get their book page once
    // counting ends.
    struct HitToNumber {
        int spine = -1;
        int pageInItem = 0;
        std::shared_ptr<JOVePubSearchItem> hit;
    };
    QList<HitToNumber> m_hitsToNumber;
    // Counting views' pages built off the GUI thread; a re-layout starts a
    // new generation, whose views take no page built for an older one.
    std::unique_ptr<JOVCountingPages> m_countingPages;
    int m_countingGeneration = 0;
    // The page build each neighbour web view waits for; a newer load of the
    // view forgets it.
    QHash<const JOVWebView *, int> m_neighbourBuilds;
    int m_neighbourBuildNumber = 0;
    // Loads of an item that gave no pages, and each web view's bookmark pages until its next load.
    QHash<int, int> m_emptyLoads;
    QHash<const JOVWebView *, QHash<QString, int>> m_bookmarkPages;
    bool m_closed = false;
    bool m_initialized = false;
    // The last one-step move failed in the page script (not "cannot move").
    bool m_stepFailed = false;
    // Counts readyContent's waits for the first paint; only the newest answers.
    int m_readyNumber = 0;
    bool m_readyPending = false;
    // The cover stands only for the settings preview: ending the preview
    // takes it away. A re-layout that covers the pages meanwhile keeps it
    // until its own page is ready.
    bool m_coverForPreview = false;
    static constexpr int FirstPaintWaitMilliseconds = 200;
};
