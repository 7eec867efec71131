/*
 * Checks the bridge that runs JavaScript in a page and waits for its answer as if it were an
 * ordinary call. Normal answers, script errors, a time limit, nested calls and a vanished page are
 * covered, and failures must come back as an invalid variant or the given fallback. Busy loops in
 * the page keep a call waiting long enough for timers to act during it.
 */
#include "JOVScriptBridge.h"
#include "JOVURLProtocol.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScriptBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JOVURLProtocol::registerSchemes();
        page = std::make_unique<QWebEnginePage>(JOVURLProtocol::profile());
        QSignalSpy loaded(page.get(), &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<html><body>bridge</body></html>"));
        ASSERT_TRUE(loaded.wait(20000));
        bridge = std::make_unique<JOVScriptBridge>(page.get());
    }

    std::unique_ptr<QWebEnginePage> page;
    std::unique_ptr<JOVScriptBridge> bridge;
};

TEST_F(ScriptBridgeTest, AnswersAtOnce)
{
    EXPECT_EQ(bridge->evaluateInt(QStringLiteral("6 * 7"), -1), 42);
    EXPECT_EQ(bridge->evaluateString(JOVScriptBridge::call(QStringLiteral("String"), {QStringLiteral("a'b\"c")})),
              QStringLiteral("a'b\"c"));
    // The script runs well, but its answer is no number, so the fallback is returned.
    EXPECT_EQ(bridge->evaluateInt(QStringLiteral("'x'"), -1), -1);
    EXPECT_FALSE(bridge->evaluate(QStringLiteral("no.such.thing()")).isValid()) << "a script error";
}

TEST_F(ScriptBridgeTest, GivesUpAfterTheTimeLimit)
{
    bridge->setTimeLimit(300);
    QElapsedTimer clock;
    clock.start();
    const QVariant value = bridge->evaluate(
        QStringLiteral("(function(){var t=Date.now(); while(Date.now()-t<1500){} return 1;})()"));
    EXPECT_FALSE(value.isValid());
    // The script is busy for 1500 ms, so returning before 1200 shows that the 300 ms limit ended
    // the wait.
    EXPECT_LT(clock.elapsed(), 1200);
    // A call that gave up must also clear the waiting state, or later calls would be refused as
    // nested.
    EXPECT_FALSE(JOVScriptBridge::anyWaiting());
}

TEST_F(ScriptBridgeTest, RefusesToNest)
{
    // Starts as a valid value, so an invalid one at the end proves that the timer ran and the
    // inner call was refused.
    QVariant inner(QStringLiteral("not run"));
    // The timer fires while the outer call waits, because that wait keeps the event loop running.
    QTimer::singleShot(0, [&] { inner = bridge->evaluate(QStringLiteral("1")); });
    const QVariant outer =
        bridge->evaluate(QStringLiteral("(function(){var t=Date.now(); while(Date.now()-t<200){} return 2;})()"));
    EXPECT_EQ(outer.toInt(), 2);
    EXPECT_FALSE(inner.isValid()) << "a call made while another waits fails at once";
}

TEST_F(ScriptBridgeTest, FailsWhenThePageIsGone)
{
    // Destroys the page after 50 ms, in the middle of a script that takes 1000.
    QTimer::singleShot(50, [&] { page.reset(); });
    const QVariant value = bridge->evaluate(
        QStringLiteral("(function(){var t=Date.now(); while(Date.now()-t<1000){} return 3;})()"));
    EXPECT_FALSE(value.isValid());
    // A call begun after the page has gone must fail too.
    EXPECT_FALSE(bridge->evaluate(QStringLiteral("1")).isValid());
}

} // namespace
