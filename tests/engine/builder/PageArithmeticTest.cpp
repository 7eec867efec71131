/*
 * Checks the static arithmetic that turns page numbers into percentages and back, and the building
 * of JavaScript call text from C++ values. None of the tests needs a view or a loaded book, as the
 * functions under test are static and take plain values.
 */
#include "JOVScriptBridge.h"
#include "JOVWebView.h"

#include <QJsonDocument>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

TEST(PageArithmeticTest, PercentOfPage)
{
    EXPECT_FLOAT_EQ(JOVWebView::percentOfPage(1, 4), 25.0f);
    EXPECT_FLOAT_EQ(JOVWebView::percentOfPage(4, 4), 100.0f);
    EXPECT_FLOAT_EQ(JOVWebView::percentOfPage(9, 4), 100.0f);
    EXPECT_FLOAT_EQ(JOVWebView::percentOfPage(-1, 4), 0.0f);
    EXPECT_FLOAT_EQ(JOVWebView::percentOfPage(3, 0), 0.0f) << "no pages: no division by zero";
}

TEST(PageArithmeticTest, PageOfPercent)
{
    EXPECT_EQ(JOVWebView::pageOfPercent(0.0f, 10), 1);
    // 55% of 10 pages is 5.5, which rounds down to page 5, while 0% still gives page 1 because
    // pages count from 1.
    EXPECT_EQ(JOVWebView::pageOfPercent(55.0f, 10), 5);
    EXPECT_EQ(JOVWebView::pageOfPercent(100.0f, 10), 10);
    EXPECT_EQ(JOVWebView::pageOfPercent(150.0f, 10), 10);
    EXPECT_EQ(JOVWebView::pageOfPercent(-1.0f, 10), 1);
    EXPECT_EQ(JOVWebView::pageOfPercent(50.0f, 0), 0);
}

TEST(PageArithmeticTest, MoveTargetIsClamped)
{
    EXPECT_EQ(JOVWebView::clampedPage(0, 7), 1);
    EXPECT_EQ(JOVWebView::clampedPage(-5, 7), 1);
    EXPECT_EQ(JOVWebView::clampedPage(3, 7), 3);
    EXPECT_EQ(JOVWebView::clampedPage(8, 7), 7);
}

TEST(ScriptCallTest, ArgumentsBecomeLiterals)
{
    EXPECT_EQ(JOVScriptBridge::call(QStringLiteral("f")), QStringLiteral("f();"));
    EXPECT_EQ(JOVScriptBridge::call(QStringLiteral("KavoEngine.HtmlCtrl.InitPage"), {false, 1, 530, 620, 0, 3, 1}),
              QStringLiteral("KavoEngine.HtmlCtrl.InitPage(false, 1, 530, 620, 0, 3, 1);"));
    // A double is written with six decimals, so 1.5 becomes 1.500000.
    EXPECT_EQ(JOVScriptBridge::call(QStringLiteral("g"), {1.5, QStringLiteral("a")}),
              QStringLiteral("g(1.500000, \"a\");"));
}

TEST(ScriptCallTest, TextCannotLeaveItsLiteral)
{
    const QString hostile = QStringLiteral("');alert(1);//\"\\\n\u2028</script>");
    const QString literal = JOVScriptBridge::literal(hostile);
    EXPECT_TRUE(literal.startsWith(QLatin1Char('"')) && literal.endsWith(QLatin1Char('"')));
    EXPECT_FALSE(literal.contains(QChar(0x2028)));
    EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
    // The literal is wrapped in an array because a JSON document needs a container at its top; the
    // round trip shows that escaping loses nothing.
    const QJsonDocument back = QJsonDocument::fromJson(("[" + literal + "]").toUtf8());
    EXPECT_EQ(back.array().at(0).toString(), hostile);
}

} // namespace
