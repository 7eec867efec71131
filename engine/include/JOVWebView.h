#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"
#include "JOVePubAnchor.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>

class JOVLoadSequencer;
class JOVPageScript;
class JOVScriptBridge;
class JOVWebPage;
class JOVWebViewDelegate;
class QWebEngineLoadingInfo;

// Shows one spine item, laid out into pages by the page script, and is the
// engine's only way to that script. It counts the item's pages when a load
// finishes, moves to the position asked for (the load order), turns the
// script's reports and the page's links into calls of its delegate, and
// wraps each script call in an operation.
//
// Pages come from the engine's own URL scheme (JOVURLProtocol), inside the
// engine's off-the-record profile; they reach no local file and nothing
// remote. The page script reports over a channel of the page that only the
// engine's own script reaches. Page events that arrive while a script call
// waits for its answer are handled once that wait is over.
//
// Release a view with deleteLater(), never with delete: its methods may be
// waiting for the page script further up the stack. A view released while
// one of its calls waits answers that call's failure value and touches
// nothing of itself any more.
class KAVOENGINE_EXPORT JOVWebView : public QWebEngineView {
    Q_OBJECT

public:
    explicit JOVWebView(QWidget *parent = nullptr);
    ~JOVWebView() override;

    // Starting a web renderer for a new view is most of the time a book's
    // first page takes to show; a closed engine view leaves one of its page
    // web views, whose renderer runs on, to the next one. keepSpare takes
    // `webView` over (its delegate is cleared, its load state reset, its
    // last load stopped) and keeps it hidden in `home`, normally the closed
    // view's window, which it goes with. At most one view is kept: an
    // earlier one is released. Without a home, or with its renderer gone,
    // the view is released instead.
    static void keepSpare(JOVWebView *webView, QWidget *home);
    // The kept view as a child of `parent`, hidden, in the state of a new
    // view; nullptr when none is kept.
    static JOVWebView *takeSpare(QWidget *parent);

    // Receives the callbacks; not owned. Nothing is handled on a finished
    // load while it is unset.
    JOVWebViewDelegate *actionDelegate() const { return m_actionDelegate; }
    void setActionDelegate(JOVWebViewDelegate *delegate) { m_actionDelegate = delegate; }

    // 1 single-page layout, 0 two-page spread (the layout call's first value).
    JOV_PROPERTY(int, orientation, setOrientation)
    // 1 single page, 2 spread (two columns side by side).
    JOV_PROPERTY(int, pageType, setPageType)
    // Width of the page area; in a spread each column is half of it.
    JOV_PROPERTY(int, splitWidth, setSplitWidth)
    // What to do once the next load is counted: 1 page, 2 percent,
    // 3 anchor, 4 CFI, 5 XPath; 0 ask the page where it is.
    JOV_PROPERTY(int, loadOrder, setLoadOrder)
    JOV_PROPERTY(int, currentSpine, setCurrentSpine)
    // 0 while a load runs.
    JOV_PROPERTY(int, numberOfPages, setNumberOfPages)
    JOV_PROPERTY(int, currentPage, setCurrentPage)
    JOV_PROPERTY(float, currentPercent, setCurrentPercent)
    JOV_PROPERTY(QString, currentCFI, setCurrentCFI)
    JOV_PROPERTY(QString, currentXPath, setCurrentXPath)
    JOV_PROPERTY(int, currentXPathOffset, setCurrentXPathOffset)
    JOV_PROPERTY(QString, moveAnchor, setMoveAnchor)
    JOV_PROPERTY(QString, moveCFI, setMoveCFI)
    JOV_PROPERTY(QString, moveXPath, setMoveXPath)
    JOV_PROPERTY(int, moveXPathOffset, setMoveXPathOffset)
    // False from the start of a load until its finish handling ends.
    JOV_PROPERTY(bool, bLoadFinished, setBLoadFinished)
    JOV_PROPERTY(QString, searchKeyword, setSearchKeyword)
    JOV_PROPERTY(int, ttsTotal, setTtsTotal)
    JOV_PROPERTY(int, ttsCurrent, setTtsCurrent)
    // Percent-encoded path of the page shown, and of the spine file it was built from.
    JOV_PROPERTY(QString, strPath, setStrPath)
    JOV_PROPERTY(QString, strOrgPath, setStrOrgPath)
    JOV_PROPERTY(QPointF, touchPoint, setTouchPoint)
    // Bit 0x10 prints trace lines; 16 or 63 also keeps the standard context menu.
    JOV_PROPERTY(int, m_Debug, setDebug)
    JOV_PROPERTY(int, DefaultFontSize, setDefaultFontSize)
    // Milliseconds between a load's finish handling and jovWebViewDidFinishLoad
    // (FinishDelayMilliseconds unless set).
    JOV_PROPERTY(int, finishDelay, setFinishDelay)
    // Marked by the engine view while it observes this view.
    JOV_PROPERTY(bool, bTouched, setBTouched)
    // How the laid-out item's pages follow each other: 0 side by side
    // (horizontal text), 1 downwards with lines running right-to-left,
    // 2 downwards with lines running left-to-right (vertical text).
    JOV_PROPERTY(int, pageFlow, setPageFlow)

public:
    // Links of the loaded page, rebuilt on every counted load.
    const QList<std::shared_ptr<JOVePubAnchor>> &m_arrAnchors() const { return m_anchors; }

    // Loads a built page: `baseURL` is the page's percent-encoded path, and
    // book files are served from `bookFolder` while the page is shown.
    void loadHTMLString(const QString &string, const QString &baseURL, const QString &bookFolder);
    bool isLoading() const { return m_loading; }
    // How many loads this view has started.
    int loads() const { return m_loads; }
    void stopLoading();
    // Without a background of its own the view shows what lies beneath.
    void setDrawsBackground(bool draws);

    // Moves; see the delegate for the callbacks they send.
    void setCurrentPage();
    bool moveToNextPage();
    bool moveToPrevPage();
    bool moveToMoreNextPage();
    bool moveToMorePrevPage();
    // True when the last of the four step moves above answered false
    // because its script call failed or timed out, not because the page
    // could not move.
    bool lastMoveFailed() const { return m_moveFailed; }
    void moveToFirstPage();
    void moveToLastPage();
    void moveToPage(int page);
    void moveToPercent(float percent);
    void moveToCFI(const QString &cfi);
    void moveToAnchor(const QString &anchor);
    void moveToXPath(const QString &xpath, int offset);

    int getPageNumberFromAnchor(const QString &anchor);
    int getPageNumberFromCFI(const QString &cfi);
    QStringList getCFI(int flag);
    QString getCFIAndText(int flag);
    QString selectionText();
    void hideSelectionText();
    QStringList selectionCFI();
    QString search();
    // The search without waiting: `done` gets the hit XML (empty when the
    // call failed) from the event loop, unless the view went meanwhile.
    void search(std::function<void(const QString &)> done);
    QStringList highlightingHLId(const QString &annotationId, const QString &start, const QString &end,
                                 const QString &color, int drawType);
    void removeMemo(const QString &annotationId);
    void removeAllHighlightingAndMemo();
    // The chosen search hit's mark: drawn over its range (answers the marked
    // text, empty when the range is not in this page) and taken away.
    QString markSearchResult(const QString &start, const QString &end);
    void clearSearchResult();
    int changeBackColorHightlight(const QString &annotationId, const QString &color, int drawType);
    QString XPathToCfi(const QString &startPath, const QString &endPath, int startOffset, int endOffset);
    QString XPathToCfi2(const QString &path, int startOffset);
    bool GetHitTest(float x, float y);
    QString GetImgSrc(float x, float y);
    int getCurrentHideHeight();
    QString getAnchorsList();

    QString InitTTS(bool rightColumn, const QString &color);
    QString InitTTS(bool rightColumn, const QString &cfi, const QString &color);
    void GetTTSSentence(const QString &color);
    void EndTTS();

    bool hasPrev() const;
    bool hasNext() const;
    bool enableMoveToPrev();
    bool enableMoveToNext();
    // Percent from page, and page from percent.
    void updatePositionSyncPageIndex();
    void updatePositionSyncPagePercent();
    // The arithmetic behind them: percent of a page (0 to 100), the page of
    // a percent (1 to pages), and a requested page kept within 1 to pages.
    static float percentOfPage(int page, int pages);
    static int pageOfPercent(float percent, int pages);
    static int clampedPage(int page, int pages);

    // A counting view only counts: a finished load is laid out, its links
    // read and the pages of `anchors` found in one call that waits for
    // nothing (no position, no finish delay); the finish callback follows
    // its answer. getPageNumberFromAnchor answers those anchors from it.
    // `marks`, a JSON array of the item's annotations, are placed in the
    // same call; countedMarks() holds the answer for each until the next load.
    void setCountsOnly(bool countsOnly, const QStringList &anchors = {}, const QString &marks = QString());
    bool countsOnly() const { return m_countsOnly; }
    const QVariantList &countedMarks() const { return m_countedMarks; }

    // The page loaded last links the formula typesetter: its finished load
    // is laid out only once its formulas are drawn, or the typesetter gave
    // up, or MathTypesetMilliseconds have passed.
    bool typesetsMath() const { return m_typesetsMath; }
    static constexpr int MathTypesetMilliseconds = 30000;

    // The script bridge's time limit for one call, in milliseconds.
    void setScriptTimeLimit(int milliseconds);
    // Delay between a load's finish handling and jovWebViewDidFinishLoad.
    static constexpr int FinishDelayMilliseconds = 200;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void configurePage();
    void makeSequencer();
    // The state of a new view: properties, links, counts and held events.
    void resetState();
    // Stops the last load and drops it, its page, sequence and state, for
    // the view to serve again as new.
    void clearForReuse();
    void post(std::function<void()> event);
    void deliver(std::function<void()> event);
    void deliverPending();
    bool decideNavigation(const QUrl &url, int type, bool isMainFrame);
    void onUrlChanged(const QUrl &url);
    void onReport(const QString &name, const QString &payload);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void checkReady();
    void afterTypesetting(std::function<void()> next, qint64 startedMs = -1);
    int layoutPage();
    void moveToXPathTarget();
    std::optional<QString> startCfiOfXPath(const QString &xpath, int offset);
    void readAnchors();
    void takeAnchors(const QString &list);
    void countLoaded(bool ok);
    void takeCount(const QString &answer);
    void moveForLoadOrder();
    void finishLater();
    void sendFinish();
    void snapScroll();
    void takePage(int page);
    void showFoundPage(int page, const QVariant &target);
    int stepPage(bool forward);
    bool stepFailed(int page);
    bool pastEnd(bool forward);
    bool moveSpread(bool forward);
    void trace(int line, const char *method, const QString &message) const;
    void releaseServedPage();

    // The page, its script and the order of its loads. The page is the
    // view's own; it goes with the view.
    JOVWebPage *m_page = nullptr;
    JOVPageScript *m_script = nullptr;
    std::unique_ptr<JOVLoadSequencer> m_sequencer;
    JOVWebViewDelegate *m_actionDelegate = nullptr;
    QList<std::shared_ptr<JOVePubAnchor>> m_anchors;
    QList<std::function<void()>> m_pending;
    QString m_servedPage;
    QString m_servedRoot;
    // Time of the reader's last button or key press on the page.
    QElapsedTimer m_userInput;
    bool m_loading = false;
    int m_loads = 0;
    bool m_moveFailed = false;
    bool m_countsOnly = false;
    bool m_typesetsMath = false;
    QStringList m_countAnchors;
    QString m_countMarks;
    QVariantList m_countedMarks;
    QHash<QString, int> m_anchorPages;
    // Counts the loads, so that a late answer for an earlier one is dropped.
    int m_loadNumber = 0;
    // Changes when the view is kept or taken as a spare: page events and
    // timers of the page before that are not its new owner's.
    int m_generation = 0;
};
