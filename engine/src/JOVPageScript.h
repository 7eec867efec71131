#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class JOVScriptBridge;
class QWebEnginePage;

// The page script's calls, typed: one method per call the engine makes,
// each evaluated through the script bridge it owns. Calls that wait for
// their answer give the documented failure value when the call fails (the
// page or its renderer went away, the time limit passed, or another call
// is still waiting).
//
// A caller whose object may be released while a call waits keeps a guard
// (QPointer) to itself and checks it before touching its own state.
class JOVPageScript : public QObject {
    Q_OBJECT

public:
    explicit JOVPageScript(QWebEnginePage *page, QObject *parent = nullptr);

    JOVScriptBridge *bridge() const { return m_bridge; }
    void setTimeLimit(int milliseconds);

    QString readyState();
    // The page count of the layout; invalid when the layout failed.
    QVariant initPage(int orientation, int width, int height, int gap, int spine);
    // A counting view's whole work on a load in one call that waits for
    // nothing: the layout, the page's links and the pages of `anchors`.
    // `done` gets the page's JSON answer ({"pages", "anchors",
    // "anchorPages"}), or an empty text when the call failed.
    // `marks` (a JSON array text) are the item's annotations, placed in the
    // same call; the answer then holds "marks" too.
    void countPage(int orientation, int width, int height, int gap, const QStringList &anchors,
                   std::function<void(const QString &)> done, const QString &marks = QString());

    // Page moves answer the new page, -1 when there is none (past an end,
    // not found); 0 for the current page when the page cannot tell.
    // The one-page steps answer StepFailed instead when the call fails, so
    // that a failure is never taken for the end of the item.
    static constexpr int StepFailed = -2;
    int currPageNo();
    // 0 pages side by side, 1 vertical right-to-left, 2 vertical left-to-right.
    int pageFlow();
    int moveNextPage();
    int movePrevPage();
    int moveFirstPage();
    int moveLastPage();
    int moveTargetPage(int page);
    int moveCfiPage(const QString &cfi);
    int moveAnchorName(const QString &anchor);
    int anchorPageNumber(const QString &anchor);
    int cfiPageNumber(const QString &cfi);
    // Shows the page without waiting: the view's scroll position is set to
    // the page's place.
    void scrollToPage(int page);

    QString lastReadPageCfi(int flag);
    QString lastReadPageCfiAndText(int flag);
    QString selectedText();
    void deleteSelection();
    QString selectedRange();

    QString addHighlight(const QString &annotationId, const QString &start, const QString &end, const QString &color,
                         int drawType);
    void removeHighlight(const QString &annotationId);
    void removeAllHighlights();
    int changeBackColor(const QString &annotationId, const QString &color, int drawType);

    QString xpathToCfi(const QString &startPath, const QString &endPath, int startOffset, int endOffset);
    QString xpathToCfi2(const QString &path, int startOffset);
    bool hitTest(float x, float y);
    QString imageSrc(float x, float y);
    int currentHideHeight();
    QString anchorsText();
    QString search(const QString &keyword);
    // The same search without waiting: `done` gets the XML, or an empty
    // text when the call failed.
    void search(const QString &keyword, std::function<void(const QString &)> done);
    // Marks a chosen search hit (start and end CFI) in the page; answers the
    // marked text, empty when the hit is not in the page.
    QString markSearchResult(const QString &start, const QString &end);
    void clearSearchResult();

    int ttsInitPage(bool rightColumn);
    int findSentence(const QString &cfi);
    QString getSentence(int index, const QString &color);
    void ttsEndPage();

    // Runs a script without waiting for it.
    void runLater(const QString &script);

private:
    int runInt(const QString &function, const QVariantList &arguments = {}, int failure = -1);
    QString runString(const QString &function, const QVariantList &arguments = {});

    JOVScriptBridge *m_bridge = nullptr;
};
