/*
 * Checks that the C++ calls of JOVPageScript arrive in the page's JavaScript with the right
 * function, order and values, and that the answers come back in the right type. The page holds
 * recorders in place of the real script: each notes its name and arguments in a list and gives a
 * fixed answer. A test makes a call, compares the answer, and then reads the newest note through
 * the same bridge.
 */
#include "JOVPageScript.h"
#include "JOVScriptBridge.h"
#include "JOVURLProtocol.h"

#include <QSignalSpy>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page without any view whose page script is a stand-in that records
// each call with its arguments and answers with a fixed value.
const char *const StandInPage = R"(<html><head><script>
window.calls = [];
function rec(name, answer) {
  return function () { calls.push(name + '(' + JSON.stringify(Array.prototype.slice.call(arguments)) + ')'); return answer; };
}
window.KavoEngine = { HtmlCtrl: {
  InitPage: rec('InitPage', 7),
  PageInfo: { GetCurrPageNo: rec('GetCurrPageNo', 3), GetCfiPageNumber: rec('GetCfiPageNumber', 5),
              GetHitTest: rec('GetHitTest', 'true') },
  PageNavi: { MoveNextPage: rec('MoveNextPage', -1), MoveTargetPage: rec('MoveTargetPage', 4),
              MoveCfiPage: rec('MoveCfiPage', 6), GetAnchorsText: rec('GetAnchorsText', '{"id":"a"}') },
  SearchControl: { Search: rec('Search', '<xml/>') },
  Highlight: { ChangeBackColor: rec('ChangeBackColor', 0) },
  TTSHandler: { GetSentence: rec('GetSentence', 'One.') }
} };
window.jov_add_highlight_ios = rec('jov_add_highlight_ios', '0:-:1:2:3:4:5');
</script></head><body>calls</body></html>)";

class PageScriptCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JOVURLProtocol::registerSchemes();
        page = std::make_unique<QWebEnginePage>(JOVURLProtocol::profile());
        // The spy is set up before the page is filled, so the signal can't be missed. The script
        // object comes after the load, when the recorders exist.
        QSignalSpy loaded(page.get(), &QWebEnginePage::loadFinished);
        page->setHtml(QString::fromUtf8(StandInPage));
        ASSERT_TRUE(loaded.wait(20000));
        script = std::make_unique<JOVPageScript>(page.get());
    }

    // Reading the list doesn't go through a recorder, so it adds no entry of its own.
    QString lastCall() { return script->bridge()->evaluateString(QStringLiteral("calls[calls.length - 1]")); }

    std::unique_ptr<QWebEnginePage> page;
    std::unique_ptr<JOVPageScript> script;
};

TEST_F(PageScriptCallsTest, EachCallReachesTheScriptWithItsArguments)
{
    EXPECT_EQ(script->initPage(1, 600, 800, 0, 2).toInt(), 7);
    // Five arguments were given and seven arrive: the wrapper puts false in front and 1 at the
    // end.
    EXPECT_EQ(lastCall(), QStringLiteral("InitPage([false,1,600,800,0,2,1])"));
    EXPECT_EQ(script->currPageNo(), 3);
    EXPECT_EQ(script->moveNextPage(), -1);
    EXPECT_EQ(script->moveTargetPage(4), 4);
    EXPECT_EQ(lastCall(), QStringLiteral("MoveTargetPage([4])"));
    EXPECT_EQ(script->cfiPageNumber(QStringLiteral("/4/2:0")), 5);
    EXPECT_TRUE(script->hitTest(1.5f, 2.0f));
    // JavaScript has one number type, so 2.0f is noted as 2, while 1.5 keeps its fraction.
    EXPECT_EQ(lastCall(), QStringLiteral("GetHitTest([1.5,2])"));
    EXPECT_EQ(script->anchorsText(), QStringLiteral("{\"id\":\"a\"}"));
    EXPECT_EQ(script->addHighlight(QStringLiteral("id"), QStringLiteral("/4/2:0"), QStringLiteral("/4/2:3"),
                                   QStringLiteral("#ffd700"), 0),
              QStringLiteral("0:-:1:2:3:4:5"));
    EXPECT_EQ(script->getSentence(2, QStringLiteral("#ff0000")), QStringLiteral("One."));
    EXPECT_EQ(lastCall(), QStringLiteral("GetSentence([2,\"#ff0000\"])"));
}

TEST_F(PageScriptCallsTest, TextsArriveAsTheyAreWhateverTheyHold)
{
    // The text would end a quoted argument, empty the list of calls and open a new string if it
    // were pasted in as it is. It also holds a quote, a backslash, a line break, the line
    // separator U+2028 and a closing script tag.
    const QString hostile = QStringLiteral("x'); calls.length = 0; ('\"\\\n\u2028</script>");
    EXPECT_EQ(script->moveCfiPage(hostile), 6);
    // Cutting 12 characters removes the name with its bracket, and -1 the closing one, which
    // leaves the JSON of the arguments. Had the text run as code, the list would be empty and this
    // would fail.
    EXPECT_EQ(script->bridge()->evaluateString(QStringLiteral("JSON.parse(calls[calls.length - 1].slice(12, -1))[0]")),
              hostile);
    script->search(hostile);
    // Here the name and bracket take 7 characters, and the text is the second argument.
    EXPECT_EQ(script->bridge()->evaluateString(QStringLiteral("JSON.parse(calls[calls.length - 1].slice(7, -1))[1]")),
              hostile);
}

TEST_F(PageScriptCallsTest, AGonePageAnswersTheFailureValues)
{
    // The script object outlives its page. Each later call must notice this and answer at once
    // with its own failure value, such as 0 for a page number or an invalid variant.
    page.reset();
    EXPECT_EQ(script->moveNextPage(), JOVPageScript::StepFailed);
    EXPECT_EQ(script->currPageNo(), 0);
    EXPECT_FALSE(script->initPage(1, 600, 800, 0, 0).isValid());
    EXPECT_EQ(script->selectedText(), QString());
    EXPECT_FALSE(script->hitTest(0, 0));
}

} // namespace
