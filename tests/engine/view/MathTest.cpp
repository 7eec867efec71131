// Books with MathML: the web engine cannot lay out <math> itself, so pages
// that hold formulas have them typeset before the page is laid out and
// counted, from the system's typesetter served through the engine's own
// scheme and nowhere else.
#include "EngineViewFixture.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QByteArray Matrix =
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>A</mi><mo>=</mo>"
    "<mrow><mo>(</mo><mtable><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr>"
    "<mtr><mtd><mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable><mo>)</mo></mrow></math>";

// A chapter whose paragraph p1 runs on after an inline formula, followed by
// enough display matrices that typeset and plain pages count differently.
QByteArray mathChapter()
{
    QByteArray body = "<p id=\"p1\">Square <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><msup><mi>x</mi><mn>2</mn>"
                      "</msup><mo>+</mo><mfrac><mn>1</mn><mi>y</mi></mfrac></math>after the formula.</p>\n";
    for (int i = 0; i < 40; ++i)
        body += "<p>Matrix " + QByteArray::number(i) + ":</p>\n" + Matrix + "\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>M"
           "</title></head><body><h1 id=\"top\">Matrices</h1>\n"
        + body + "</body></html>\n";
}

QString writeMathBook(const QString &name)
{
    return writeBook(name, [](EpubFixture &book) { book.files["OEBPS/text/ch1.xhtml"] = mathChapter(); });
}

class MathTest : public EngineViewTest {
protected:
    void TearDown() override
    {
        EngineViewTest::TearDown();
        JOVURLProtocol::setMathJaxFolder(systemFolder);
    }
    const QString systemFolder = JOVURLProtocol::mathJaxFolder();
};

TEST_F(MathTest, FormulasAreTypesetBeforeThePageIsLaidOutAndCounted)
{
    if (!JOVURLProtocol::mathTypesetterInstalled())
        GTEST_SKIP() << "MathJax (libjs-mathjax) is not installed";
    open(writeMathBook(QStringLiteral("math")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_TRUE(main);
    ASSERT_EQ(main->currentSpine(), 0);

    // Every formula is drawn, and the book's own is no longer shown as text.
    EXPECT_EQ(pageValue(main, QStringLiteral("document.querySelectorAll('kavo-math svg').length")).toInt(), 41);
    EXPECT_EQ(pageValue(main, QStringLiteral("Array.from(document.getElementsByTagName('math')).filter(function(m)"
                                            "{return getComputedStyle(m).display!=='none';}).length"))
                  .toInt(),
              0);
    // A 2 × 2 matrix stands on two rows: its drawing is taller than two lines of text.
    const double matrixHeight =
        pageValue(main, QStringLiteral("document.querySelectorAll('kavo-math')[1].getBoundingClientRect().height"))
            .toDouble();
    const double fontSize =
        pageValue(main, QStringLiteral("parseFloat(getComputedStyle(document.getElementById('p1')).fontSize)")).toDouble();
    EXPECT_GT(fontSize, 0);
    EXPECT_GT(matrixHeight, 2 * fontSize);

    // The counting view counted the typeset page the reader sees.
    const QString key = QStringLiteral("ch1");
    ASSERT_TRUE(engine->m_dictSpine.contains(key));
    EXPECT_EQ(engine->m_dictSpine.value(key).toInt(), main->numberOfPages());

    // Positions pass the drawing by: the text after the inline formula is
    // the third chunk of its paragraph, as in the book's own file.
    const QString range = pageValue(main, QStringLiteral(
        "(function(){var p=document.getElementById('p1');var t=p.lastChild;"
        "getSelection().setBaseAndExtent(t,0,t,5);"
        "return KavoEngine.HtmlCtrl.DPControl.GetSelectedRange();})()")).toString();
    EXPECT_EQ(range.section(QLatin1Char(';'), 0, 0), QStringLiteral("/4/4[p1]/3:0")) << range.toStdString();
    EXPECT_EQ(range.section(QLatin1Char(';'), 6, 6), QStringLiteral("/HTML/BODY/DIV/DIV/P[1]")) << range.toStdString();

    // Every script the page loaded came from the engine's own scheme.
    const QStringList scripts =
        pageValue(main, QStringLiteral("Array.from(document.scripts).map(function(s){return s.src;})"
                                      ".filter(function(s){return s.length>0;})"))
            .toStringList();
    EXPECT_GT(scripts.size(), 2) << scripts.join(QLatin1Char(' ')).toStdString();
    for (const QString &url : scripts)
        EXPECT_TRUE(url.startsWith(QStringLiteral("kavoengine:"))) << url.toStdString();
}

TEST_F(MathTest, WithoutTheTypesetterFormulasStayTextAndPlainBooksNeverLoadIt)
{
    // No typesetter installed: the page shows the formulas' text as before.
    JOVURLProtocol::setMathJaxFolder(TestEnvironment::freshFolder(QStringLiteral("no-mathjax")));
    open(writeMathBook(QStringLiteral("math-plain")));
    ASSERT_TRUE(waitForReady());
    JOVWebView *main = engine->m_uMainWebView;
    ASSERT_TRUE(waitFor([&] { return main->bLoadFinished(); }));
    EXPECT_FALSE(main->typesetsMath());
    EXPECT_EQ(pageValue(main, QStringLiteral("document.querySelectorAll('kavo-math').length")).toInt(), 0);
    EXPECT_NE(pageValue(main, QStringLiteral("getComputedStyle(document.getElementsByTagName('math')[0]).display"))
                  .toString(),
              QStringLiteral("none"));
    EXPECT_TRUE(pageValue(main, QStringLiteral("document.getElementById('p1').textContent")).toString().contains(
        QStringLiteral("after the formula")));
    closeEngine();

    // A typesetter that is there but does not start leaves the text too,
    // without holding the page.
    const QString broken = TestEnvironment::freshFolder(QStringLiteral("broken-mathjax"));
    ASSERT_TRUE(TestEnvironment::writeFile(broken + QStringLiteral("/MathJax.js"), "throw new Error('broken');"));
    JOVURLProtocol::setMathJaxFolder(broken);
    host.events.clear();
    open(writeMathBook(QStringLiteral("math-broken")));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitForReady());
    main = engine->m_uMainWebView;
    ASSERT_TRUE(waitFor([&] { return main->bLoadFinished(); }));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(main->typesetsMath());
    EXPECT_EQ(pageValue(main, QStringLiteral("window.KavoMath.state")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(pageValue(main, QStringLiteral("document.querySelectorAll('kavo-math').length")).toInt(), 0);
    EXPECT_GT(main->numberOfPages(), 0);
    closeEngine();

    // A book without MathML never links the typesetter, installed or not.
    JOVURLProtocol::setMathJaxFolder(systemFolder);
    host.events.clear();
    open(writeBook(QStringLiteral("no-math")));
    ASSERT_TRUE(waitForReady());
    main = engine->m_uMainWebView;
    EXPECT_FALSE(main->typesetsMath());
    EXPECT_EQ(pageValue(main, QStringLiteral("typeof window.KavoMath")).toString(), QStringLiteral("undefined"));
}

// The typesetter's files are served from its install folder only.
TEST_F(MathTest, TypesetterFilesStayInsideTheirFolder)
{
    const QString root = TestEnvironment::freshFolder(QStringLiteral("mathjax-serving"));
    const QString folder = root + QStringLiteral("/mathjax");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/jax")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/outside")));
    ASSERT_TRUE(TestEnvironment::writeFile(folder + QStringLiteral("/MathJax.js"), "var MathJax;"));
    ASSERT_TRUE(TestEnvironment::writeFile(folder + QStringLiteral("/jax/config.js"), "/* jax */"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/outside/secret.js"), "secret"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/secret.js"), "secret"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), folder + QStringLiteral("/link")));
    JOVURLProtocol::setMathJaxFolder(folder);
    EXPECT_TRUE(JOVURLProtocol::mathTypesetterInstalled());

    const JOVURLProtocol &protocol = JOVURLProtocol::sharedProtocol();
    const struct {
        const char *url;
        bool served;
    } cases[] = {
        {"kavoengine:/mathjax/MathJax.js", true},
        {"kavoengine:/mathjax/jax/config.js?V=2.7.9", true},
        {"kavoengine:/KavoMath.js", true},
        {"kavoengine:/mathjax/../secret.js", false},
        {"kavoengine:/mathjax/%2E%2E/secret.js", false},
        {"kavoengine:/mathjax/jax/%2E%2E/%2E%2E/secret.js", false},
        {"kavoengine:/mathjax/link/secret.js", false},
        {"kavoengine:/mathjax//etc/passwd", false},
        {"kavoengine:/mathjax/jax", false},
        {"kavoengine:/mathjax/missing.js", false},
        {"kavofile://book/mathjax/MathJax.js", false},
    };
    for (const auto &c : cases) {
        QByteArray data;
        QByteArray mimeType;
        EXPECT_EQ(protocol.answer(QUrl(QString::fromLatin1(c.url)), &data, &mimeType), c.served) << c.url;
        EXPECT_FALSE(data.contains("secret")) << c.url;
    }
}

} // namespace
