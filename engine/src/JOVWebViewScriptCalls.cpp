// Script calls of the web view that answer at once (positions, selections,
// marks, hit tests) and the read-aloud calls.

#include "JOVWebView.h"

#include "JOVPageScript.h"
#include "JOVWebViewDelegate.h"
#include "NSStringHTML.h"

#include <QPointer>

using Operation = JOVWebViewDelegate::Operation;

// Looks for the answer in order of cost: a null anchor means page 1, then the pages noted in
// m_anchorPages, and only then a call into the page script. An empty but non-null anchor goes
// through the lookup like any other.
int JOVWebView::getPageNumberFromAnchor(const QString &anchor)
{
    if (anchor.isNull())
        return 1;
    const auto counted = m_anchorPages.constFind(anchor);
    if (counted != m_anchorPages.cend())
        return counted.value();
    return m_script->anchorPageNumber(anchor);
}

int JOVWebView::getPageNumberFromCFI(const QString &cfi)
{
    return m_script->cfiPageNumber(cfi);
}

QStringList JOVWebView::getCFI(int flag)
{
    // An empty answer still splits into a list with one empty string, so a caller has to test the
    // number of parts, not whether the list is empty.
    return m_script->lastReadPageCfi(flag).split(QStringLiteral(";"));
}

QString JOVWebView::getCFIAndText(int flag)
{
    return m_script->lastReadPageCfiAndText(flag);
}

QString JOVWebView::selectionText()
{
    return m_script->selectedText();
}

void JOVWebView::hideSelectionText()
{
    m_script->deleteSelection();
}

QStringList JOVWebView::selectionCFI()
{
    return m_script->selectedRange().split(QStringLiteral(";"));
}

QString JOVWebView::search()
{
    return m_script->search(searchKeyword());
}

// The answer arrives later through the callback. The generation noted here ties it to the present
// state of the view: once m_generation has changed or the view is gone, done is not called.
void JOVWebView::search(std::function<void(const QString &)> done)
{
    const QPointer<JOVWebView> alive(this);
    const int generation = m_generation;
    m_script->search(searchKeyword(), [this, alive, generation, done = std::move(done)](const QString &answer) {
        // The pointer is tested first, because reading m_generation already goes through this.
        if (!alive || generation != m_generation)
            return;
        // Handed over like any page event: never inside another call's wait.
        deliver([this, alive, generation, done, answer] {
            // Tested a second time, because the view may be destroyed or move to another
            // generation between the answer and its delivery.
            if (alive && generation == m_generation)
                done(answer);
        });
    });
}

QStringList JOVWebView::highlightingHLId(const QString &annotationId, const QString &start, const QString &end,
                                         const QString &color, int drawType)
{
    // An answer without a colon comes back as a list of one element.
    return m_script->addHighlight(annotationId, start, end, color, drawType).split(QStringLiteral(":"));
}

void JOVWebView::removeMemo(const QString &annotationId)
{
    m_script->removeHighlight(annotationId);
}

void JOVWebView::removeAllHighlightingAndMemo()
{
    m_script->removeAllHighlights();
}

QString JOVWebView::markSearchResult(const QString &start, const QString &end)
{
    return m_script->markSearchResult(start, end);
}

void JOVWebView::clearSearchResult()
{
    m_script->clearSearchResult();
}

int JOVWebView::changeBackColorHightlight(const QString &annotationId, const QString &color, int drawType)
{
    return m_script->changeBackColor(annotationId, color, drawType);
}

QString JOVWebView::XPathToCfi(const QString &startPath, const QString &endPath, int startOffset, int endOffset)
{
    return m_script->xpathToCfi(startPath, endPath, startOffset, endOffset);
}

QString JOVWebView::XPathToCfi2(const QString &path, int startOffset)
{
    return m_script->xpathToCfi2(path, startOffset);
}

bool JOVWebView::GetHitTest(float x, float y)
{
    return m_script->hitTest(x, y);
}

QString JOVWebView::GetImgSrc(float x, float y)
{
    return m_script->imageSrc(x, y);
}

int JOVWebView::getCurrentHideHeight()
{
    return m_script->currentHideHeight();
}

QString JOVWebView::getAnchorsList()
{
    return m_script->anchorsText();
}

// ---------------------------------------------------------------------------
// Read-aloud

QString JOVWebView::InitTTS(bool rightColumn, const QString &color)
{
    // The view may be destroyed while a script call is under way, so the guard is tested after
    // each call, before a member is touched again.
    const QPointer<JOVWebView> alive(this);
    const int total = m_script->ttsInitPage(rightColumn);
    if (!alive)
        return QString();
    setTtsTotal(total);
    const QString sentence = m_script->getSentence(0, color);
    if (!alive)
        return QString();
    // Sentences are asked for from index 0, while ttsCurrent() counts those handed out. After the
    // first it is 1, which is also the index GetTTSSentence asks for next.
    setTtsCurrent(1);
    return sentence;
}

// Starts at the sentence that holds the given position. The total and the current number are set
// only after the last script call, so an early return leaves the earlier values together.
QString JOVWebView::InitTTS(bool rightColumn, const QString &cfi, const QString &color)
{
    const QPointer<JOVWebView> alive(this);
    const int total = m_script->ttsInitPage(rightColumn);
    if (!alive)
        return QString();
    const int index = m_script->findSentence(cfi);
    if (!alive)
        return QString();
    const QString sentence = m_script->getSentence(index, color);
    if (!alive)
        return QString();
    setTtsTotal(total);
    // An index of 4 gives 5, so the next call reads index 5. With -1 and a total of 12 it becomes
    // 13, and the next GetTTSSentence reports the end at once.
    setTtsCurrent(index == -1 ? total + 1 : index + 1);
    return NSStringHTML::stringByRemovingControlCharacters(sentence);
}

// Hands over one sentence per call. With a total of 3 after InitTTS, two calls deliver indexes 1
// and 2, and the third finds 3 >= 3 and reports the end instead.
void JOVWebView::GetTTSSentence(const QString &color)
{
    if (ttsCurrent() >= ttsTotal()) {
        if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewEndSentence))
            m_actionDelegate->jovWebViewEndSentence(this, color);
        return;
    }
    const QPointer<JOVWebView> alive(this);
    const QString sentence = m_script->getSentence(ttsCurrent(), color);
    if (!alive)
        return;
    // Advanced before the delegate is told, so the number passed on counts from 1, and a delegate
    // that asks for the next sentence from inside the callback does not get the same one again.
    setTtsCurrent(ttsCurrent() + 1);
    if (m_actionDelegate && m_actionDelegate->respondsTo(Operation::jovWebViewGetSentence))
        m_actionDelegate->jovWebViewGetSentence(this, NSStringHTML::stringByRemovingControlCharacters(sentence),
                                                ttsCurrent(), ttsTotal());
}

void JOVWebView::EndTTS()
{
    m_script->ttsEndPage();
}
