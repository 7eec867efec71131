/*
 * Gives the page script's functions typed C++ methods. Most pair a function name with an argument
 * list, let JOVScriptBridge::call() build the script text, and run it through the bridge in one of
 * three ways: returning the answer, passing it to a callback, or dropping it. Methods that return
 * an answer may wait for the page, and the view can be released meanwhile, so callers must check
 * that they still exist afterwards. The methods here touch no member once the bridge has answered.
 */
#include "JOVPageScript.h"

#include "JOVScriptBridge.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Most script functions live under this object. Those whose names begin with "jov_" are called
// without it.
const QString Ctrl = QStringLiteral("KavoEngine.HtmlCtrl.");

QString ctrl(const QString &member)
{
    return Ctrl + member;
}

} // namespace

// The bridge is a child of this object and is deleted with it.
JOVPageScript::JOVPageScript(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_bridge(new JOVScriptBridge(page, this))
{
}

// Applies to the one bridge that all methods share, so it is not a limit for a single call.
void JOVPageScript::setTimeLimit(int milliseconds)
{
    m_bridge->setTimeLimit(milliseconds);
}

int JOVPageScript::runInt(const QString &function, const QVariantList &arguments, int failure)
{
    return m_bridge->evaluateInt(JOVScriptBridge::call(function, arguments), failure);
}

QString JOVPageScript::runString(const QString &function, const QVariantList &arguments)
{
    return m_bridge->evaluateString(JOVScriptBridge::call(function, arguments));
}

// Takes finished script text, not a name and arguments, so a caller with values to insert should
// build the text with JOVScriptBridge::call().
void JOVPageScript::runLater(const QString &script)
{
    m_bridge->evaluateLater(script);
}

QString JOVPageScript::readyState()
{
    // A property and not a function, so the text goes to the bridge directly without call().
    return m_bridge->evaluateString(QStringLiteral("document.readyState"));
}

// Returns the script's answer unconverted, so the caller has to check its type. The leading false
// and the trailing 1 are the same for every layout.
QVariant JOVPageScript::initPage(int orientation, int width, int height, int gap, int spine)
{
    return m_bridge->evaluate(
        JOVScriptBridge::call(ctrl(QStringLiteral("InitPage")), {false, orientation, width, height, gap, spine, 1}));
}

// Does not wait: the count arrives in `done`. `marks` must already be JSON text, as it is passed
// on unchanged; an empty one is sent as an empty JSON array.
void JOVPageScript::countPage(int orientation, int width, int height, int gap, const QStringList &anchors,
                              std::function<void(const QString &)> done, const QString &marks)
{
    // The anchor names travel as one JSON text, never as script text.
    const QString names =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(anchors)).toJson(QJsonDocument::Compact));
    m_bridge->evaluateAsync(JOVScriptBridge::call(ctrl(QStringLiteral("CountPage")),
                                                  {orientation, width, height, gap, names,
                                                   marks.isEmpty() ? QStringLiteral("[]") : marks}),
                            [done = std::move(done)](const QVariant &value) {
                                // An answer of another type, such as an invalid value, reaches
                                // `done` as an empty string, so the callback must treat that as no
                                // result.
                                done(value.typeId() == QMetaType::QString ? value.toString() : QString());
                            });
}

int JOVPageScript::currPageNo()
{
    return runInt(ctrl(QStringLiteral("PageInfo.GetCurrPageNo")), {}, 0);
}

int JOVPageScript::pageFlow()
{
    return runInt(ctrl(QStringLiteral("PageInfo.GetPageFlow")), {}, 0);
}

int JOVPageScript::moveNextPage()
{
    // A step gives StepFailed when no number comes back, where the page queries above give 0, so
    // the two need different tests.
    return runInt(ctrl(QStringLiteral("PageNavi.MoveNextPage")), {}, StepFailed);
}

int JOVPageScript::movePrevPage()
{
    return runInt(ctrl(QStringLiteral("PageNavi.MovePrevPage")), {}, StepFailed);
}

int JOVPageScript::moveFirstPage()
{
    return runInt(ctrl(QStringLiteral("PageNavi.MoveFirstPage")));
}

int JOVPageScript::moveLastPage()
{
    return runInt(ctrl(QStringLiteral("PageNavi.MoveLastPage")));
}

int JOVPageScript::moveTargetPage(int page)
{
    return runInt(ctrl(QStringLiteral("PageNavi.MoveTargetPage")), {page});
}

int JOVPageScript::moveCfiPage(const QString &cfi)
{
    return runInt(ctrl(QStringLiteral("PageNavi.MoveCfiPage")), {cfi});
}

int JOVPageScript::moveAnchorName(const QString &anchor)
{
    return runInt(ctrl(QStringLiteral("PageNavi.MoveAnchorName")), {anchor});
}

int JOVPageScript::anchorPageNumber(const QString &anchor)
{
    return runInt(ctrl(QStringLiteral("PageNavi.GetAnchorPageNumber")), {anchor});
}

int JOVPageScript::cfiPageNumber(const QString &cfi)
{
    return runInt(ctrl(QStringLiteral("PageInfo.GetCfiPageNumber")), {cfi});
}

// Gives no answer back; moveTargetPage() is the call for a caller that needs the script's number.
void JOVPageScript::scrollToPage(int page)
{
    // Pages follow the content's own direction (rightwards, leftwards or
    // downwards); only the page script knows where a page lies.
    m_bridge->evaluateLater(JOVScriptBridge::call(ctrl(QStringLiteral("PageNavi.ShowPage")), {page}));
}

QString JOVPageScript::lastReadPageCfi(int flag)
{
    return runString(QStringLiteral("jov_getLastReadPageCfi"), {flag});
}

QString JOVPageScript::lastReadPageCfiAndText(int flag)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetLastReadPageCfiAndText_ReturnString")), {flag});
}

QString JOVPageScript::selectedText()
{
    return runString(ctrl(QStringLiteral("DPControl.GetSelectedText")));
}

// The answer is dropped, but going through runString() and not runLater() keeps this in step with
// calls that follow, such as reading the selection again.
void JOVPageScript::deleteSelection()
{
    runString(ctrl(QStringLiteral("Selection.DeleteSelection")));
}

QString JOVPageScript::selectedRange()
{
    return runString(ctrl(QStringLiteral("DPControl.GetSelectedRange")));
}

QString JOVPageScript::addHighlight(const QString &annotationId, const QString &start, const QString &end,
                                    const QString &color, int drawType)
{
    return runString(QStringLiteral("jov_add_highlight_ios"), {annotationId, start, end, color, drawType});
}

void JOVPageScript::removeHighlight(const QString &annotationId)
{
    runString(ctrl(QStringLiteral("Highlight.Remove")), {annotationId});
}

void JOVPageScript::removeAllHighlights()
{
    runString(ctrl(QStringLiteral("Highlight.RemoveAll")));
}

int JOVPageScript::changeBackColor(const QString &annotationId, const QString &color, int drawType)
{
    return runInt(ctrl(QStringLiteral("Highlight.ChangeBackColor")), {annotationId, color, drawType});
}

// Both paths come first and then both offsets, not path and offset in pairs. Swapping them would
// still compile where the types match, as with the two offsets.
QString JOVPageScript::xpathToCfi(const QString &startPath, const QString &endPath, int startOffset, int endOffset)
{
    return runString(QStringLiteral("jov_XPathToCfi_ios"), {startPath, endPath, startOffset, endOffset});
}

QString JOVPageScript::xpathToCfi2(const QString &path, int startOffset)
{
    return runString(QStringLiteral("jov_XPathToCfi2_ios"), {path, startOffset});
}

// The script answers with text, so the comparison is with the word "true". Anything else,
// including an empty answer, counts as no hit.
bool JOVPageScript::hitTest(float x, float y)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetHitTest")), {double(x), double(y)}) == QStringLiteral("true");
}

QString JOVPageScript::imageSrc(float x, float y)
{
    return runString(ctrl(QStringLiteral("PageInfo.GetImageSrc")), {double(x), double(y)});
}

int JOVPageScript::currentHideHeight()
{
    return runInt(ctrl(QStringLiteral("GetCurrentHideHeight_ForVScrollMode")), {}, 0);
}

QString JOVPageScript::anchorsText()
{
    return runString(ctrl(QStringLiteral("PageNavi.GetAnchorsText")));
}

// Waits for the whole search; the overload below takes a callback instead. Both must send the same
// fixed arguments, or the same keyword could give different results depending on which one is
// used.
QString JOVPageScript::search(const QString &keyword)
{
    return runString(ctrl(QStringLiteral("SearchControl.Search")),
                     {QStringLiteral("XML"), keyword, 1, 1000000, 20, QStringLiteral("<b>"), QStringLiteral("</b>")});
}

void JOVPageScript::search(const QString &keyword, std::function<void(const QString &)> done)
{
    m_bridge->evaluateAsync(
        JOVScriptBridge::call(ctrl(QStringLiteral("SearchControl.Search")),
                              {QStringLiteral("XML"), keyword, 1, 1000000, 20, QStringLiteral("<b>"), QStringLiteral("</b>")}),
        [done = std::move(done)](const QVariant &value) {
            // `done` gets an empty string when the answer is not text, so it cannot tell a failed
            // search from an empty answer.
            done(value.typeId() == QMetaType::QString ? value.toString() : QString());
        });
}

QString JOVPageScript::markSearchResult(const QString &start, const QString &end)
{
    return runString(ctrl(QStringLiteral("SearchControl.MarkResult")), {start, end});
}

void JOVPageScript::clearSearchResult()
{
    runString(ctrl(QStringLiteral("SearchControl.ClearResult")));
}

// Gives 0 when the script returns no number, so a caller cannot tell that from a real 0.
int JOVPageScript::ttsInitPage(bool rightColumn)
{
    return runInt(ctrl(QStringLiteral("TTSHandler.TTSInitPage")), {rightColumn}, 0);
}

int JOVPageScript::findSentence(const QString &cfi)
{
    return runInt(ctrl(QStringLiteral("TTSHandler.FindSentence")), {cfi});
}

QString JOVPageScript::getSentence(int index, const QString &color)
{
    return runString(ctrl(QStringLiteral("TTSHandler.GetSentence")), {index, color});
}

// Goes through runString() like the other clean-up calls, and its answer is dropped, so a failure
// here goes unreported to the caller.
void JOVPageScript::ttsEndPage()
{
    runString(ctrl(QStringLiteral("TTSHandler.TTSEndPage")));
}
