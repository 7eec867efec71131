/*
 * Hosts the page script in a shown web view and lets tests call it and read its answers as C++
 * values. SetUp makes a new view and page for each test, while the profile and scheme handler live
 * on for the whole run. Opening a chapter publishes the built page through the handler, loads it
 * and checks that the script and the width are right; a layout call must follow before pages can
 * be turned. The calling helpers all end in ScriptPage::run and differ in how they convert its
 * result.
 */
#include "PageScriptTest.h"

#include "EpubEntry.h"
#include "TestBookPage.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>
#include <QWebEngineProfile>

namespace {

// All chapters are published under this one path, so the content has to be set before each load.
const QString pagePath = QStringLiteral("/book/chapter.xhtml.html");

// Made on first use and owned by the application object, so a QApplication must exist by then. The
// book scheme and the report schemes all lead to the same handler.
QWebEngineProfile &profile()
{
    static QWebEngineProfile *shared = [] {
        auto *p = new QWebEngineProfile(qApp);
        p->installUrlSchemeHandler(BookSchemeHandler::scheme, &PageScriptTest::handler());
        for (const QByteArray &name : BookSchemeHandler::reportSchemes())
            p->installUrlSchemeHandler(name, &PageScriptTest::handler());
        return p;
    }();
    return *shared;
}

} // namespace

// Created once and shared by all tests, so files set by one test are not cleared here for the
// next.
BookSchemeHandler &PageScriptTest::handler()
{
    static auto *shared = new BookSchemeHandler(qApp);
    return *shared;
}

void PageScriptTest::SetUp()
{
    m_view = std::make_unique<QWebEngineView>();
    // The view is the page's parent and deletes it; m_page only points at it and must not be
    // deleted.
    m_page = new ScriptPage(&profile(), m_view.get());
    m_view->setPage(m_page);
}

void PageScriptTest::TearDown()
{
    // Destroying the view takes the page with it, so the pointer is cleared right after.
    m_view.reset();
    m_page = nullptr;
}

bool PageScriptTest::open(const QByteArray &chapter, int fontPercent, QSize viewSize)
{
    handler().setFile(pagePath, TestBookPage::build(chapter, fontPercent, m_standardsMode), QByteArrayLiteral("text/html"));
    m_view->resize(viewSize);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get())) {
        ADD_FAILURE() << "the web view was not shown";
        return false;
    }
    const QUrl url(QString::fromLatin1(BookSchemeHandler::scheme) + QStringLiteral("://") + pagePath);
    if (!m_page->loadAndWait(url)) {
        ADD_FAILURE() << "the page did not load: " << url.toString().toStdString();
        return false;
    }
    // A page can load although its script failed to run. Asking for the type of InitPage finds
    // that here, with the console messages at hand, rather than in a later puzzling result.
    if (text(QStringLiteral("typeof KavoEngine.HtmlCtrl.InitPage")) != QStringLiteral("function")) {
        ADD_FAILURE() << "the page script is missing: "
                      << m_page->consoleMessages().join(QLatin1Char('\n')).toStdString();
        return false;
    }
    // The tests calculate with view pixels, such as a scroll of 600 for each page, so a page with
    // another width would make all those numbers wrong.
    const int width = number(QStringLiteral("window.innerWidth"));
    if (width != viewSize.width()) {
        ADD_FAILURE() << "the page is " << width << " pixels wide, not " << viewSize.width();
        return false;
    }
    return true;
}

bool PageScriptTest::openShared(const QString &book, const QString &entry, int fontPercent, QSize viewSize)
{
    const QByteArray chapter = EpubEntry::read(EpubEntry::fixtureBook(book), entry);
    // An entry that cannot be read comes back empty and ends here, before any page is loaded.
    return !chapter.isEmpty() && open(chapter, fontPercent, viewSize);
}

bool PageScriptTest::openFixture(const QString &fileName, int fontPercent, QSize viewSize)
{
    QFile file(TestEnvironment::fixturesPath() + QStringLiteral("/engine/script/") + fileName);
    return file.open(QIODevice::ReadOnly) && open(file.readAll(), fontPercent, viewSize);
}

int PageScriptTest::layout(int orientation, int width, int height, int gap)
{
    return number(QStringLiteral("KavoEngine.HtmlCtrl.InitPage(false, %1, %2, %3, %4, 0, 1);")
                      .arg(orientation).arg(width).arg(height).arg(gap));
}

int PageScriptTest::layoutSingle()
{
    // Takes the current size of the view, so it belongs after an open call, which sets that size.
    return layout(1, m_view->width(), m_view->height(), 0);
}

QString PageScriptTest::text(const QString &script)
{
    return m_page->run(script).toString();
}

int PageScriptTest::number(const QString &script)
{
    bool ok = false;
    const int value = m_page->run(script).toString().toInt(&ok);
    // The script itself answers -1 and 0, so a result that is no whole number needs a value apart
    // from both.
    return ok ? value : -9999;
}

QStringList PageScriptTest::split(const QString &script, const QString &separator)
{
    // An empty answer splits into one empty string, not into an empty list.
    return text(script).split(separator);
}

QString PageScriptTest::ctrl(const QString &call)
{
    return text(QStringLiteral("KavoEngine.HtmlCtrl.") + call);
}

int PageScriptTest::ctrlNumber(const QString &call)
{
    return number(QStringLiteral("KavoEngine.HtmlCtrl.") + call);
}

QVariant PageScriptTest::json(const QString &expression)
{
    const QString value = text(QStringLiteral("JSON.stringify(") + expression + QLatin1Char(')'));
    // The brackets let a bare value be parsed as well: 5 becomes [5], and the first element is
    // taken out again. Text that does not parse gives an invalid QVariant.
    return QJsonDocument::fromJson(QByteArrayLiteral("[") + value.toUtf8() + QByteArrayLiteral("]"))
        .toVariant().toList().value(0);
}

QString PageScriptTest::lit(const QString &text)
{
    // JSON does the quoting and escaping: the text is written as a list of one, and cutting the
    // first and last character removes the brackets but keeps the quotes.
    const QByteArray json = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

bool PageScriptTest::selectAtXPath(const QString &xpath, int offset, int length)
{
    // The offset counts over all text nodes below the element. With nodes of 4 and 10 characters,
    // offset 6 skips the first and starts at 2 in the second. The selection ends with that node at
    // the latest, so it may be shorter than asked.
    return text(QStringLiteral(
        "(function(path,offset,length){"
        "var el=document.evaluate(path.toLowerCase(),document,null,XPathResult.FIRST_ORDERED_NODE_TYPE,null)"
        ".singleNodeValue;if(!el)return 'missing';"
        "var w=document.createTreeWalker(el,NodeFilter.SHOW_TEXT);while(w.nextNode()){"
        "var t=w.currentNode;if(offset<t.length){var r=document.createRange();r.setStart(t,offset);"
        "r.setEnd(t,Math.min(t.length,offset+length));var s=getSelection();s.removeAllRanges();s.addRange(r);"
        "return 'ok';}offset-=t.length;}return 'short';})(%1,%2,%3)")
                    .arg(lit(xpath))
                    .arg(offset)
                    .arg(length))
        == QStringLiteral("ok");
}

bool PageScriptTest::selectText(const QString &elementId, const QString &needle, int skip, int length)
{
    // The needle must lie within one text node; text split by inline elements is not found. The
    // selection starts skip characters after the start of the needle, not after its end.
    return text(QStringLiteral(
        "(function(id,needle,skip,length){var el=document.getElementById(id);if(!el)return 'missing';"
        "var w=document.createTreeWalker(el,NodeFilter.SHOW_TEXT);while(w.nextNode()){"
        "var t=w.currentNode,i=t.data.indexOf(needle);if(i>=0){var r=document.createRange();"
        "r.setStart(t,i+skip);r.setEnd(t,i+skip+length);var s=getSelection();s.removeAllRanges();"
        "s.addRange(r);return 'ok';}}return 'none';})(%1,%2,%3,%4)")
                    .arg(lit(elementId), lit(needle))
                    .arg(skip)
                    .arg(length))
        == QStringLiteral("ok");
}

void PageScriptTest::click(QPoint point)
{
    // Qt WebEngine takes mouse input in an inner widget, which the view names as its focus proxy;
    // the view itself is the fallback.
    QWidget *target = m_view->focusProxy() ? m_view->focusProxy() : m_view.get();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
}
