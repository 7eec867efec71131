// The reader's own font choice: a font the reader picked among the installed
// ones shows on the page in that font, also when the web engine refuses the
// copy of its file the engine serves.
#include "EngineViewFixture.h"
#include "JOVUtil.h"
#include "JOVWebView.h"
#include "JOVePubMacView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QString NanumFolder = QStringLiteral("/usr/share/fonts/truetype/nanum/");

// The served copy of an installed font, relative to the engine's cache
// folder, as the reading settings hand it over.
QString servedCopy(const QString &fileName)
{
    const QString cache = JOVUtil::cacheDirectory();
    if (cache.isEmpty() || !QDir().mkpath(cache + QStringLiteral("/fonts")))
        return QString();
    const QString relative = QStringLiteral("fonts/") + fileName;
    QFile::remove(cache + QLatin1Char('/') + relative);
    return QFile::copy(NanumFolder + fileName, cache + QLatin1Char('/') + relative) ? relative : QString();
}

class ReaderFontTest : public EngineViewTest {
protected:
    // The width of a line of Korean and Latin text in the page's text font,
    // once the page's fonts have settled; -1 when the page never settles.
    // `faces` lists the page's font faces and how they loaded.
    double lineWidth(const QString &family, const QString &fontPath)
    {
        faces.clear();
        host.events.clear();
        auto book = readerSettings();
        book->setFont(family);
        book->setFontPath(fontPath);
        engine->readConfig(book, readerSettings(), false);
        if (!waitForReady()
            || !waitFor([&] { return engine->m_uMainWebView && engine->m_uMainWebView->bLoadFinished(); }))
            return -1;
        JOVWebView *main = engine->m_uMainWebView;
        const QString settle = QStringLiteral("(function(){var p=document.querySelector('p');"
                                              "var s=document.getElementById('reader-font-probe');"
                                              "if(!s){s=document.createElement('span');s.id='reader-font-probe';"
                                              "s.style.whiteSpace='nowrap';s.textContent='한국어 글꼴 보기 Reading fonts 0123';"
                                              "p.appendChild(s);}"
                                              "return document.fonts.status;})()");
        if (!waitFor([&] { return pageValue(main, settle).toString() == u"loaded"; }))
            return -1;
        faces = pageValue(main, QStringLiteral("Array.from(document.fonts).map(function(f)"
                                               "{return f.family+':'+f.status;}).join()"))
                    .toString();
        return pageValue(main, QStringLiteral("document.getElementById('reader-font-probe').getBoundingClientRect().width"))
            .toDouble();
    }

    QString faces;
};

// Each font's file, served, gives the text the width the installed font gives
// it by its family name alone, serif's differing clearly: where the served
// file fails, the web engine falls back to the installed face of the family.
TEST_F(ReaderFontTest, AnInstalledReaderFontShowsEvenWhenItsServedFileIsRefused)
{
    struct Case {
        const char *family;
        const char *file;
        const char *face; // how the served file's face loads
    };
    // NanumGothic's file has a table the web engine's font checker rejects;
    // NanumMyeongjo's decodes.
    const Case cases[] = {{"NanumGothic", "NanumGothic.ttf", "NanumGothic:error"},
                           {"NanumMyeongjo", "NanumMyeongjo.ttf", "NanumMyeongjo:loaded"}};
    open(writeBook(QStringLiteral("reader-font")));
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(waitForCounted());
    const double serif = lineWidth(QStringLiteral("serif"), QString());
    ASSERT_GT(serif, 0);
    for (const Case &c : cases) {
        const QString family = QString::fromLatin1(c.family);
        const QString file = QString::fromLatin1(c.file);
        if (!QFileInfo(NanumFolder + file).isFile())
            GTEST_SKIP() << c.family << " is not installed (scripts/setup installs fonts-nanum)";
        const QString served = servedCopy(file);
        ASSERT_FALSE(served.isEmpty()) << c.family;
        const double installed = lineWidth(family, QString());
        ASSERT_GT(installed, 0) << c.family;
        ASSERT_GT(std::abs(installed - serif), 2.0) << c.family << " measures like serif";
        // A new font file alone lays nothing out again: the family changes in between.
        ASSERT_EQ(lineWidth(QStringLiteral("serif"), QString()), serif);
        const double shown = lineWidth(family, served);
        EXPECT_EQ(faces.toStdString(), c.face);
        EXPECT_NEAR(shown, installed, 0.5) << c.family << " serif " << serif;
    }
}

} // namespace
