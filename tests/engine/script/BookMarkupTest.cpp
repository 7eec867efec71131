// What a book's own markup may ask of a page, and what the page script
// makes of it: editable markup stays read-only, pictures as tall as the
// page keep to one page.
#include "PageScriptTest.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QVariantList>
#include <QWebEnginePage>

#include <string>

namespace {

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray chapter(const QByteArray &bodyAttributes, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title>"
           "</head><body" + bodyAttributes + ">" + body + "</body></html>";
}

// A picture 300 × 2000 pixels, far taller than the page until scaled.
const QByteArray TallPicture =
    "<img alt=\"\" src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='300' height='2000'%3E"
    "%3Crect width='300' height='2000' fill='%23369'/%3E%3C/svg%3E\"/>";

} // namespace

class BookMarkupTest : public PageScriptTest
{
protected:
    // Types at a point of the page, as a reader would.
    void typeAt(const QString &elementId, const QString &keys)
    {
        const QVariantList box = json(QStringLiteral("(function () { var r = document.getElementById(%1)"
                                                     ".getBoundingClientRect(); return [r.left + 4, r.top + 4]; })()")
                                          .arg(lit(elementId)))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        click(QPoint(box.at(0).toInt(), box.at(1).toInt()));
        pause(100);
        QWidget *target = m_view->focusProxy() ? m_view->focusProxy() : m_view.get();
        QTest::keyClicks(target, keys);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Return);
        pause(300);
    }
};

TEST_F(BookMarkupTest, EditableMarkupCannotBeEdited)
{
    ASSERT_TRUE(open(chapter(" contenteditable=\"true\"",
                             "<p id=\"fixed\">Fixed text of the book.</p>"
                             "<div id=\"box\" contenteditable=\"true\">An editable box.</div>")));
    ASSERT_GT(layoutSingle(), 0);

    typeAt(QStringLiteral("fixed"), QStringLiteral("xyz"));
    typeAt(QStringLiteral("box"), QStringLiteral("xyz"));
    EXPECT_EQ(text(QStringLiteral("document.getElementById('fixed').textContent")), QStringLiteral("Fixed text of the book."));
    EXPECT_EQ(text(QStringLiteral("document.getElementById('box').textContent")), QStringLiteral("An editable box."));

    // Nor do the editing commands change it.
    EXPECT_EQ(text(QStringLiteral(
                  "(function () { var box = document.getElementById('box'); var range = document.createRange();"
                  " range.selectNodeContents(box); var s = getSelection(); s.removeAllRanges(); s.addRange(range);"
                  " document.execCommand('insertText', false, 'X'); document.execCommand('delete');"
                  " return box.textContent; })()")),
              QStringLiteral("An editable box."));

    // A document switched into design mode is switched back at layout.
    text(QStringLiteral("document.designMode = 'on'; ''"));
    ASSERT_GT(layoutSingle(), 0);
    EXPECT_EQ(text(QStringLiteral("document.designMode")), QStringLiteral("off"));
    typeAt(QStringLiteral("fixed"), QStringLiteral("xyz"));
    EXPECT_EQ(text(QStringLiteral("document.getElementById('fixed').textContent")), QStringLiteral("Fixed text of the book."));
}

// Beside typing, what the refusal of edits exists for: pasting, dropping,
// cutting and deleting by command. A book whose own inline style makes its
// markup editable again (it outranks the page's read-only rule) still
// cannot be changed by any of them.
TEST_F(BookMarkupTest, PastingDroppingAndDeletingAreRefused)
{
    ASSERT_TRUE(open(chapter("", "<div id=\"box\" contenteditable=\"true\" style=\"-webkit-user-modify: read-write "
                                 "!important\">An editable box.</div>")));
    ASSERT_GT(layoutSingle(), 0);
    const QString original = QStringLiteral("An editable box.");
    const auto boxText = [this] { return text(QStringLiteral("document.getElementById('box').textContent")); };
    const auto selectBox = [this] {
        text(QStringLiteral("(function () { var box = document.getElementById('box'); box.focus();"
                            " var range = document.createRange(); range.selectNodeContents(box);"
                            " var s = getSelection(); s.removeAllRanges(); s.addRange(range); return ''; })()"));
    };

    // Every kind of edit, as the page announces it before making it.
    const char *kinds[] = {"insertFromPaste", "insertFromDrop", "deleteByDrag", "deleteByCut", "deleteContentBackward",
                           "deleteContentForward", "deleteWordBackward", "insertText", "historyUndo", "formatBold"};
    for (const char *kind : kinds) {
        selectBox();
        EXPECT_EQ(text(QStringLiteral("(function () { var e = new InputEvent('beforeinput', {inputType: %1, data: 'X',"
                                      " cancelable: true, bubbles: true}); return String(!document.getElementById('box')"
                                      ".dispatchEvent(e)); })()")
                           .arg(lit(QString::fromLatin1(kind)))),
                  QStringLiteral("true"))
            << kind << " was let through";
    }

    // And made for real: pasting and cutting by the page's commands,
    // deleting and typing by key.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    const QWebEnginePage::WebAction actions[] = {QWebEnginePage::Paste, QWebEnginePage::Cut,
                                                 QWebEnginePage::PasteAndMatchStyle};
    for (QWebEnginePage::WebAction action : actions) {
        selectBox();
        m_view->page()->triggerAction(action);
        pause(200);
        EXPECT_EQ(boxText(), original) << "page action " << int(action);
    }
    QWidget *target = m_view->focusProxy() ? m_view->focusProxy() : m_view.get();
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        selectBox();
        QTest::keyClick(target, key);
        pause(200);
        EXPECT_EQ(boxText(), original) << "key " << int(key);
    }
    typeAt(QStringLiteral("box"), QStringLiteral("xyz"));
    EXPECT_EQ(boxText(), original);
}

// A picture as large as the page across its lines (as tall as the page in
// horizontal writing, as wide as it in vertical writing, where the lines run
// down the page and follow one another across it) in a paragraph or a figure
// still needs its line box and margins: it is scaled so that all of it fits
// one page, with no blank page before it.
TEST_F(BookMarkupTest, APictureAsLargeAsThePageAcrossItsLinesFitsItsPage)
{
    const QByteArray widePicture =
        "<img alt=\"\" src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='2000' height='300'%3E"
        "%3Crect width='2000' height='300' fill='%23369'/%3E%3C/svg%3E\"/>";
    struct Mode {
        const char *name;
        QByteArray bodyAttributes;
        QByteArray picture;
        QByteArray ownMargins;
        // The picture's start, end and size across the lines, and where it
        // lies along the pages' axis.
        QString measure;
        bool vertical;
    };
    const Mode modes[] = {
        {"horizontal", "", TallPicture, "margin: 2em 0; padding: 0.5em 0",
         QStringLiteral("[r.top, r.bottom, r.height, r.left + scrollX]"), false},
        {"vertical", " style=\"writing-mode: vertical-rl\"", widePicture, "margin: 0 2em; padding: 0 0.5em",
         QStringLiteral("[r.left, r.right, r.width, r.top + scrollY]"), true},
    };
    struct Case {
        const char *what;
        QByteArray before, after;
        int pages;
        int picturePage;
    };
    const Case cases[] = {
        {"alone in a paragraph", "<p>", "</p>", 1, 1},
        {"in a figure after a paragraph", "<p>Before the figure.</p><figure>", "</figure>", 2, 2},
        {"in a paragraph with margins of its own", "<p style=\"%\">", "</p><p>After.</p>", 2, 1},
    };
    for (const Mode &m : modes) {
        for (const Case &c : cases) {
            const std::string what = std::string(m.name) + ", " + c.what;
            QByteArray before = c.before;
            before.replace("%", m.ownMargins);
            ASSERT_TRUE(open(chapter(m.bodyAttributes, before + m.picture + c.after))) << what;
            const int pages = layoutSingle();
            EXPECT_EQ(pages, c.pages) << what << ": no blank page before the picture";
            const QVariantList box =
                json(QStringLiteral("(function () { var r = document.querySelector('img').getBoundingClientRect();"
                                    " return %1; })()").arg(m.measure))
                    .toList();
            ASSERT_EQ(box.size(), 4) << what;
            const double across = m.vertical ? m_view->width() : m_view->height();
            const double along = m.vertical ? m_view->height() : m_view->width();
            EXPECT_GE(box.at(0).toDouble(), 0) << what;
            EXPECT_LE(box.at(1).toDouble(), across) << what;
            EXPECT_GT(box.at(2).toDouble(), across * 0.8) << what << ": still about as large as the page";
            EXPECT_EQ(int(box.at(3).toDouble() / along) + 1, c.picturePage) << what;
        }
    }
}
