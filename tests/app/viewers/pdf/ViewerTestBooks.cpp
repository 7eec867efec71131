/*
 * Makes the books and the window that viewer tests run on. The loading helpers write a comic or a
 * PDF into a fresh folder, wrap its path in a book record and hand that to the shared content
 * loader, so each load acts on state that all tests in the process share. One helper writes a PDF
 * byte by byte, with an outline as deep as the caller asks. The host window borrows a viewer's
 * widget as its child, lets a test walk the Tab order through it, and gives the widget back when
 * it is destroyed.
 */
#include "ViewerTestBooks.h"

#include "ColorContrast.h"
#include "ComicFixture.h"
#include "ContentsDataLoader.h"
#include "CoreBookInfo.h"
#include "PdfFixture.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace ViewerTestBooks {

std::shared_ptr<CoreBookInfo> makeBook(const QString &type, const QString &savePath, const QString &uniqueId)
{
    auto book = std::make_shared<CoreBookInfo>();
    book->contentsType = type;
    book->savePath = savePath;
    book->uniqueId = uniqueId;
    return book;
}

QString loadComic(int pages)
{
    // The folder name carries the page count, so 5 pages go to "comic5" and comics of different
    // lengths do not share a folder.
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("comic%1").arg(pages)));
    comic.addPages(pages, QSize(60, 90)).addThumbnails(QSize(20, 30));
    ContentsDataLoader::sharedInstance().load(makeBook(QStringLiteral("COMIC"), comic.folder()));
    return comic.folder();
}

QString loadPdf()
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("pdfbook")) + QStringLiteral("/book.pdf");
    // The file has to be on disk before the loader is given its path.
    PdfFixture::standard().write(path);
    ContentsDataLoader::sharedInstance().load(makeBook(QStringLiteral("PDF"), path));
    return path;
}

QString pdfThumbnailPath(const QString &pdfPath, int index)
{
    // "U" is makeBook's default unique id, so the path fits books made without an id of their own.
    // Index 0 of /a/book.pdf gives /a/.jov_view/U.0.jpg.
    return QFileInfo(pdfPath).absolutePath() + QStringLiteral("/.jov_view/U.%1.jpg").arg(index);
}

QByteArray deepOutlinePdf(int depth, int pages)
{
    // 1 catalog, 2 page tree, 3... pages, then the outline root and its
    // items, item n (1-based) being object root + n.
    auto ref = [](int object) { return QByteArray::number(object) + " 0 R"; };
    // With 3 pages the page objects are 3, 4 and 5, the outline root is 6 and "Level 1" is 7.
    const int root = 3 + pages;
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // An object's number is its place in the order of add() calls, and its offset is noted before
    // its text is appended. The calls below must therefore keep to the numbering that ref()
    // assumes, or references would lead to the wrong objects.
    auto add = [&](const QByteArray &body) {
        offsets << out.size();
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R /Outlines " + ref(root) + " /PageMode /UseOutlines >>");
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += ref(3 + i) + ' ';
    add("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>");
    add("<< /Type /Outlines /First " + ref(root + 1) + " /Last " + ref(root + 1) + " /Count " + QByteArray::number(depth)
        + " >>");
    for (int n = 1; n <= depth; ++n) {
        // For n = 1 the parent, root + 0, is the outline root itself.
        QByteArray body = "<< /Title (Level " + QByteArray::number(n) + ") /Parent " + ref(root + n - 1);
        // The deepest item has no child to name. For the others /Count is the number of levels
        // below: with depth 3, item 1 counts 2 and item 2 counts 1.
        if (n < depth)
            body += " /First " + ref(root + n + 1) + " /Last " + ref(root + n + 1) + " /Count "
                    + QByteArray::number(depth - n);
        // The modulo wraps round the pages, so `pages` must not be 0. With 3 pages, level 4 leads
        // to page 0, which is object 3.
        body += " /Dest [" + ref(3 + (n - 1) % pages) + " /XYZ null null null] >>";
        add(body);
    }
    // Taken before the table is written, because startxref must give the offset of the word
    // "xref".
    const qsizetype xref = out.size();
    // The table also counts object 0, the head of the free list, hence the one added to the size.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // A PDF reader may seek straight to an entry, so each must be exactly 20 bytes: ten padded
    // digits, then ten more with the space before the newline.
    for (qsizetype offset : std::as_const(offsets))
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

std::shared_ptr<CoreBookInfo> twoVolumeSeries(QMap<QString, std::shared_ptr<CoreBookInfo>> &books,
                                              const QString &code, const std::shared_ptr<CoreBookInfo> &three,
                                              const std::shared_ptr<CoreBookInfo> &four)
{
    auto set = std::make_shared<CoreBookInfo>();
    set->uniqueId = code;
    // The set holds its volumes by shared pointer while they refer back by code, so no ownership
    // cycle arises. Volume 3 comes first in the list.
    for (const auto &[volume, number] : {std::pair{three, 3}, std::pair{four, 4}}) {
        volume->parentCode = code;
        volume->seriesCode = 9;
        volume->serialNumber = number;
        set->setEbookList << volume;
    }
    // QMap::insert replaces a set already held under this code.
    books.insert(code, set);
    return set;
}

} // namespace ViewerTestBooks

ViewerHostWindow::ViewerHostWindow(QWidget *viewerView)
    : m_viewerView(viewerView)
{
    // Created before the view is adopted, so it lies below the view among the window's children.
    auto *underneath = new QLineEdit(this);
    underneath->setObjectName(QStringLiteral("underneath"));
    resize(viewerView->size());
    // setParent() hides a widget, which is why show() is called again below.
    viewerView->setParent(this);
    viewerView->move(0, 0);
    viewerView->show();
}

ViewerHostWindow::~ViewerHostWindow()
{
    // Must happen here, before the QWidget destructor deletes the remaining children. The QPointer
    // is null if the view was destroyed first.
    if (m_viewerView)
        m_viewerView->setParent(nullptr);
}

bool ViewerHostWindow::showActive()
{
    show();
    activateWindow();
    if (!QTest::qWaitForWindowActive(this))
        return false;
    if (m_viewerView)
        m_viewerView->setFocus();
    return true;
}

QList<QWidget *> ViewerHostWindow::tabChain(int limit)
{
    QList<QWidget *> chain;
    QWidget *start = QApplication::focusWidget();
    // The starting widget is not in the result. Without any focus at the start the chain is empty.
    for (int i = 0; i < limit && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
        chain << QApplication::focusWidget();
    }
    return chain;
}

QStringList ViewerHostWindow::unreachedButtons(QWidget *bar, const QList<QWidget *> &chain)
{
    QStringList missed;
    for (QAbstractButton *button : bar->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(bar) && !chain.contains(button))
            missed << button->toolTip();
    return missed;
}
