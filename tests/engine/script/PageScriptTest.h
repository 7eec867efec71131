#pragma once

#include "BookSchemeHandler.h"
#include "ScriptPage.h"

#include <QSize>
#include <QVariant>
#include <QStringList>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

// Fixture of the page script tests: one shown web view (under Xvfb) whose
// page is built like the engine's pages and laid out by the page script.
class PageScriptTest : public ::testing::Test
{
public:
    // The scheme handler shared by every test page.
    static BookSchemeHandler &handler();
    // A JavaScript string literal of the text.
    static QString lit(const QString &text);

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a chapter (XHTML text) built into a page at the font size,
    // in a web view of the given size. False when the page does not load
    // or the script is missing.
    bool open(const QByteArray &chapter, int fontPercent = 100, QSize viewSize = QSize(600, 800));
    // Same, with a chapter of the shared fixture books or of tests/fixtures.
    bool openShared(const QString &book, const QString &entry, int fontPercent = 100,
                    QSize viewSize = QSize(600, 800));
    bool openFixture(const QString &fileName, int fontPercent = 100, QSize viewSize = QSize(600, 800));

    // The layout call as the web view makes it; answers the page count.
    int layout(int orientation, int width, int height, int gap);
    // One page per view width and height, no gap.
    int layoutSingle();

    QString text(const QString &script);
    int number(const QString &script);
    QStringList split(const QString &script, const QString &separator);
    // A call of KavoEngine.HtmlCtrl ("PageNavi.MoveNextPage()").
    QString ctrl(const QString &call);
    int ctrlNumber(const QString &call);
    // Test-side JavaScript whose value is JSON.stringify'd and parsed back.
    QVariant json(const QString &expression);


    // Selects `length` characters from `offset` characters into the text of
    // the element at the XPath (found with the browser's own XPath engine).
    bool selectAtXPath(const QString &xpath, int offset, int length);
    // Selects `length` characters from the first occurrence of `needle` in
    // one text node of the element with the id, plus `skip` characters.
    bool selectText(const QString &elementId, const QString &needle, int skip, int length);

    // Clicks the page with the left button at a point of the view.
    void click(QPoint point);

    // Pages are built with a doctype unless a test turns this off.
    bool m_standardsMode = true;
    std::unique_ptr<QWebEngineView> m_view;
    ScriptPage *m_page = nullptr;
};
