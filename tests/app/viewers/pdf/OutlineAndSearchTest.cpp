/*
 * Follows a PDF's outline and text from the file to the side panels and back out through their
 * delegates. Poppler documents built from fixture bytes go through PdfOutlineLoader or
 * PdfTextFinder, the panels show the results in item models, and recording delegates keep what a
 * choice sends on. File reading and finding finish only while events run, so those tests wait in
 * loops or on a signal spy, with a time limit. The drawing tests show a widget, let it settle,
 * grab it into an image and measure pixel colours there. The search panel tests share one book,
 * which has to be loaded before a panel is made from it.
 */
#include "ColorContrast.h"
#include "ContentsDataLoader.h"
#include "ImageViewerChrome.h"
#include "PdfFixture.h"
#include "PdfOutlineLoader.h"
#include "PdfTextFinder.h"
#include "ScreenChecks.h"
#include "SearchProgressViewController.h"
#include "SearchTableCellView.h"
#include "SearchViewController.h"
#include "TestEnvironment.h"
#include "ViewerScrapListViewController.h"
#include "ViewerTOCViewController.h"
#include "ViewerTOCViewTableCell.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerTestBooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Entry = ViewerTOCViewController::Entry;

// Keeps the calls in the order they came, so comparing a whole list catches an extra call as well
// as a missing one.
class RecordingOutline : public ViewerTOCViewControllerDelegate {
public:
    void gotoPDFPageNumber(int page, ViewerTOCViewController *) override { pages << page; }
    void doPDFAction(const QString &action, ViewerTOCViewController *) override { actions << action; }
    void viewerTOCViewDidClose(ViewerTOCViewController *) override { ++closed; }
    QList<int> pages;
    QStringList actions;
    int closed = 0;
};

// In a flat outline the mark belongs to the last entry that starts on or before the current page.
// Page 5 lies between entries at 1 and 6 and marks row 0; page 6 already marks row 1; page 12 is
// past the last entry and stays with row 2. With the first entry at page 3, page 1 marks nothing.
TEST(OutlinePanel, MarksTheEntryHoldingTheCurrentPage)
{
    // An entry holds its title, its page counted from 1, a URI and its children.
    const QList<Entry> flat{{QStringLiteral("One"), 1, {}, {}}, {QStringLiteral("Six"), 6, {}, {}},
                            {QStringLiteral("Ten"), 10, {}, {}}};
    const struct {
        const char *name;
        QList<Entry> entries;
        int current;
        int markedRow; // -1: none
    } cases[] = {
        {"page 5 in the first", flat, 5, 0},
        {"page 6 in the second", flat, 6, 1},
        {"page 12 in the third", flat, 12, 2},
        {"before the first entry", {{QStringLiteral("Three"), 3, {}, {}}, {QStringLiteral("Nine"), 9, {}, {}}}, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ViewerTOCViewController panel;
        panel.doStartWithSourceData(c.entries, c.current);
        const QModelIndex marked = panel.markedIndex();
        EXPECT_EQ(marked.isValid() ? marked.row() : -1, c.markedRow);
        // The model is counted as well as asked for its marked index, so a second row still
        // carrying the mark would be noticed.
        int markedRows = 0;
        for (int i = 0; i < panel.model()->rowCount(); ++i)
            markedRows += panel.model()->index(i, 0).data(ViewerTOCViewTableCell::MarkedRole).toBool();
        EXPECT_EQ(markedRows, c.markedRow < 0 ? 0 : 1);
    }
}

TEST(OutlinePanel, EveryEntryReadsOnTheListMarkedOrNot)
{
    const QList<Entry> entries{
        {QStringLiteral("Chapter 1"), 1, {}, {{QStringLiteral("Section 1.1"), 2, {}, {}}}},
        {QStringLiteral("Chapter 2"), 4, {}, {{QStringLiteral("Section 2.1"), 5, {}, {}}}}};
    // Page 1 leaves the list without a mark although Chapter 1 itself starts there; pages 2 and 5
    // are where the two sections start.
    for (const int current : {1, 2, 5}) {
        SCOPED_TRACE(current);
        ViewerTOCViewController panel;
        panel.resize(800, 600);
        panel.show();
        panel.doStartWithSourceData(entries, current);
        QTreeView *tree = panel.outlineView();
        // The tree opens its chapters some time after the data is set. Until the second one is
        // open its section has no rectangle, and the checks below would fail on an empty box.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isExpanded(panel.model()->index(1, 0)); }, 2000));
        // Page 1 lies before the first section: no entry is marked then.
        EXPECT_EQ(panel.markedIndex().isValid(), current != 1);
        // The viewport is grabbed rather than the whole tree because visualRect() answers in
        // viewport coordinates.
        const QImage image = tree->viewport()->grab().toImage();
        QList<QModelIndex> rows;
        for (int r = 0; r < panel.model()->rowCount(); ++r) {
            const QModelIndex top = panel.model()->index(r, 0);
            rows << top;
            for (int c = 0; c < panel.model()->rowCount(top); ++c)
                rows << panel.model()->index(c, 0, top);
        }
        for (const QModelIndex &row : rows) {
            SCOPED_TRACE(row.data().toString().toStdString());
            // Two pixels are taken off each side to keep the row's borders out of the sample. A
            // box left empty means that the row is not on the picture at all.
            const QRect box = tree->visualRect(row).adjusted(2, 2, -2, -2) & image.rect();
            ASSERT_FALSE(box.isEmpty());
            const ScreenChecks::TextColours colours = ScreenChecks::sampleText(image, box, tree->palette().color(QPalette::Text));
            EXPECT_TRUE(colours.ink);
            EXPECT_GE(colours.ratio, ColorContrast::LegibleRatio) << (row == panel.markedIndex() ? "marked" : "");
        }
    }
}

TEST(OutlinePanel, ChoicesGoToPagesOrActionsAndEscapeCloses)
{
    // The delegate is declared before the panel, so it is still there while the panel is
    // destroyed.
    RecordingOutline delegate;
    ViewerTOCViewController panel;
    panel.setDelegate(&delegate);
    // With ten pages, the entry for page 12 points past the end of the book.
    panel.setPageCount(10);
    panel.doStartWithSourceData({{QStringLiteral("Seven"), 7, {}, {}},
                                 {QStringLiteral("Web"), 0, QStringLiteral("https://example.com/"), {}},
                                 {QStringLiteral("Nowhere"), 0, {}, {}},
                                 {QStringLiteral("Beyond"), 12, {}, {}}},
                                1);
    for (int row = 0; row < 4; ++row)
        panel.selectEntry(panel.model()->index(row, 0));
    // Of the four choices only two reach the delegate: page 7 and the web address. Page 0 without
    // an address and page 12 send nothing.
    EXPECT_EQ(delegate.pages, QList<int>{7});
    EXPECT_EQ(delegate.actions, QStringList{QStringLiteral("https://example.com/")});
    // The mark follows the latest choice even though that one led nowhere.
    EXPECT_EQ(panel.markedIndex().row(), 3);
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(delegate.closed, 1);
}

// Choosing a section of another chapter moves the mark there, and the list
// is told of both rows: the section marked at the start is drawn unmarked
// again, not left looking chosen beside the new one.
TEST(OutlinePanel, ChoosingANestedEntryLeavesOnlyItsOwnMarkShowing)
{
    const QList<Entry> entries{
        {QStringLiteral("Chapter 1"), 1, {}, {{QStringLiteral("1.1"), 1, {}, {}}, {QStringLiteral("1.2"), 6, {}, {}}}},
        {QStringLiteral("Chapter 2"), 11, {}, {{QStringLiteral("2.1"), 11, {}, {}}, {QStringLiteral("2.2"), 16, {}, {}}}}};
    RecordingOutline delegate;
    ViewerTOCViewController panel;
    panel.setDelegate(&delegate);
    panel.setPageCount(30);
    panel.resize(800, 600);
    panel.show();
    // Page 4 lies between 1.1 at page 1 and 1.2 at page 6, so 1.1 holds the mark at the start.
    panel.doStartWithSourceData(entries, 4);
    QStandardItemModel *model = panel.model();
    const QModelIndex first = model->index(0, 0, model->index(0, 0));
    // The second row under the second chapter, which is 2.2 at page 16.
    const QModelIndex chosen = model->index(1, 0, model->index(1, 0));
    ASSERT_EQ(panel.markedIndex(), first);
    QTreeView *tree = panel.outlineView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isExpanded(model->index(1, 0)); }, 2000));
    // Listening begins after the first mark is set, so only changes caused by the click are
    // gathered. Just the start of each changed range is kept: a row counts as told only when a
    // range begins at that very row.
    QList<QModelIndex> redrawn;
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &) { redrawn << from; });
    // Item views take the mouse on their viewport, so the click goes there and runs the same way
    // as a user's.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(chosen).center());
    EXPECT_EQ(delegate.pages, QList<int>{16});
    EXPECT_TRUE(redrawn.contains(first)) << "the list is not told that 1.1 lost the mark";
    EXPECT_TRUE(redrawn.contains(chosen));
    QStringList marked;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex top = model->index(r, 0);
        // Column -1 of this walk stands for the chapter itself; from 0 on come its sections.
        for (int c = -1; c < model->rowCount(top); ++c) {
            const QModelIndex row = c < 0 ? top : model->index(c, 0, top);
            if (row.data(ViewerTOCViewTableCell::MarkedRole).toBool())
                marked << row.data().toString();
        }
    }
    EXPECT_EQ(marked, QStringList{QStringLiteral("2.2")});
    // The mark alone shows the choice: no selection block of the list's own
    // beside the row.
    const QImage shown = tree->viewport()->grab().toImage();
    const QRect row = tree->visualRect(chosen);
    const QColor highlight = tree->palette().color(QPalette::Highlight);
    int highlighted = 0;
    // The pixels left of a nested row are its indentation, which a tree view fills separately from
    // the row. One line through the row's middle is compared there with the highlight colour.
    for (int x = 0; x < row.left(); ++x)
        highlighted += shown.pixelColor(x, row.center().y()) == highlight;
    EXPECT_EQ(highlighted, 0);
}

// Takes Poppler's outline through the loader's conversion alone, without a worker. An entry
// without a destination comes out with page 0, and an outside link keeps its address.
TEST(OutlinePanel, ReadsTheOutlineOfAFile)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(PdfFixture::standard().bytes());
    ASSERT_TRUE(document);
    const QList<Entry> entries = PdfOutlineLoader::entriesFromOutline(document->outline());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].page, 1);
    EXPECT_EQ(entries[0].children[1].page, 2);
    EXPECT_EQ(entries[1].page, 0);
    EXPECT_EQ(entries[2].children[0].uri, QStringLiteral("https://example.com/c"));
}

// The depth of an entry tree and the entries in outline order.
int depthOf(const QList<Entry> &entries)
{
    int depth = 0;
    // Only the last entry of each level is followed, so this is the depth of the final branch and
    // not the deepest of all. An empty list gives 0. The pointer steps through the caller's lists
    // without copying them.
    for (const QList<Entry> *level = &entries; !level->isEmpty(); level = &level->last().children)
        ++depth;
    return depth;
}

// A parent is written before its children, so the final title is the last entry that the cap let
// in. The recursion goes as deep as the tree; the trees given here have already been cut to the
// loader's depth.
void listInOrder(const QList<Entry> &entries, QStringList &out)
{
    for (const Entry &entry : entries) {
        out << entry.title;
        listInOrder(entry.children, out);
    }
}

TEST(OutlineReader, ListsDeepAndLongOutlinesOnlyUpToTheirCaps)
{
    // The expected counts and titles below are worked out from these two limits, so changing
    // either one stops the build here.
    static_assert(PdfOutlineLoader::MaxDepth == 32 && PdfOutlineLoader::MaxEntries == 10000);
    // 12,000 entries on one level.
    PdfFixture wide;
    wide.addPage(QSizeF(600, 800));
    QList<PdfFixture::OutlineEntry> flat;
    for (int i = 1; i <= 12000; ++i)
        flat << PdfFixture::OutlineEntry{QStringLiteral("Entry %1").arg(i), 0, QString(), {}};
    wide.setOutline(flat);
    // 200 chapters of 60 sections: the cap falls inside chapter 164, after
    // 163 whole chapters of 61 entries and that chapter's first 56 sections.
    PdfFixture tree;
    tree.addPage(QSizeF(600, 800));
    QList<PdfFixture::OutlineEntry> chapters;
    for (int c = 1; c <= 200; ++c) {
        PdfFixture::OutlineEntry chapter{QStringLiteral("Chapter %1").arg(c), 0, QString(), {}};
        for (int s = 1; s <= 60; ++s)
            chapter.children << PdfFixture::OutlineEntry{QStringLiteral("Section %1.%2").arg(c).arg(s), 0, QString(), {}};
        chapters << chapter;
    }
    tree.setOutline(chapters);

    const struct {
        const char *name;
        QByteArray pdf;
        // Counts entries on all levels together. The small outline has three at the top, two
        // sections and one web page, hence 6.
        int listed;
        int depth;
        QString last;
    } cases[] = {
        {"20,000 levels", ViewerTestBooks::deepOutlinePdf(20000), 32, 32, QStringLiteral("Level 32")},
        {"32 levels, all listed", ViewerTestBooks::deepOutlinePdf(32), 32, 32, QStringLiteral("Level 32")},
        {"12,000 on one level", wide.bytes(), 10000, 1, QStringLiteral("Entry 10000")},
        {"12,200 in chapters", tree.bytes(), 10000, 2, QStringLiteral("Section 164.56")},
        {"a small outline, all listed", PdfFixture::standard().bytes(), 6, 2, QStringLiteral("Web page")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(c.pdf);
        ASSERT_TRUE(document);
        const QList<Entry> entries = PdfOutlineLoader::entriesFromOutline(document->outline());
        QStringList titles;
        listInOrder(entries, titles);
        EXPECT_EQ(titles.size(), c.listed);
        EXPECT_EQ(depthOf(entries), c.depth);
        // value() gives an empty string for the index -1, so an outline that came out empty fails
        // the comparison instead of reading outside the list.
        EXPECT_EQ(titles.value(titles.size() - 1).toStdString(), c.last.toStdString());
    }
}

TEST(OutlineReader, ReadsTheFileOnAWorker)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("outline-reader")) + QStringLiteral("/deep.pdf");
    ASSERT_TRUE(TestEnvironment::writeFile(path, ViewerTestBooks::deepOutlinePdf(20000)));
    PdfOutlineLoader loader;
    // The spy is connected before the load starts, so the signal cannot slip by unnoticed.
    QSignalSpy loaded(&loader, &PdfOutlineLoader::loaded);
    loader.load(path);
    // Nothing is read before the caller's event ends.
    EXPECT_FALSE(loader.isLoaded());
    // Waiting runs the event loop, which the loader needs to start and to deliver its result. The
    // limit is generous because the file nests 20,000 levels.
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_EQ(depthOf(loader.entries()), PdfOutlineLoader::MaxDepth);
    EXPECT_EQ(loader.entries().first().page, 1);
}

TEST(SearchText, MatchesIgnoreCaseWithRectanglesAndSnippets)
{
    PdfTextFinder::PageText page;
    page.text = QStringLiteral("first line\nAlpha <b> beta gamma delta epsilon");
    // Each character gets a box 5 wide and 10 high at five times its index; the line break gets an
    // empty one. The first line lies at y 0 and the second at y 20.
    for (int i = 0; i < page.text.size(); ++i)
        page.boxes << (page.text[i] == QLatin1Char('\n') ? QRectF() : QRectF(i * 5.0, i < 10 ? 0 : 20, 5, 10));
    const QList<PdfSelection> found = PdfTextFinder::matchesInText(page, 0, QStringLiteral("ALPHA"));
    ASSERT_EQ(found.size(), 1);
    // The match carries the page's own spelling, not the capitals that were searched for.
    EXPECT_EQ(found[0].text, QStringLiteral("Alpha"));
    // The snippet takes ten characters before the match and twenty after it, cutting through words
    // and keeping the line break as it is.
    EXPECT_EQ(found[0].snippet, QStringLiteral("irst line\nAlpha <b> beta gamma delt"));
    ASSERT_EQ(found[0].rects.size(), 1);
    // Alpha covers the indexes 11 to 15, so its five boxes join into one from x 55 to x 80.
    EXPECT_EQ(found[0].rects[0], QRectF(55, 20, 25, 10));
    // A match across a line break has one rectangle per line.
    const QList<PdfSelection> across = PdfTextFinder::matchesInText(page, 2, QStringLiteral("line\nalpha"));
    ASSERT_EQ(across.size(), 1);
    // The match runs over the indexes 6 to 15. The empty box of the line break at 10 must neither
    // join the two lines nor add a third rectangle.
    EXPECT_EQ(across[0].rects.size(), 2);

    // For display, the ends are trimmed and each line break character becomes one space, so the
    // pair between the words leaves two. The angle brackets stay as plain text.
    EXPECT_EQ(SearchTableCellView::displaySnippet(QStringLiteral("  one\r\ntwo <b>\n")), QStringLiteral("one  two <b>"));
    // Pages are counted from 0 inside and shown from 1.
    EXPECT_EQ(SearchTableCellView::pageLabel(0), QStringLiteral("1p"));
}

TEST(SearchPanel, TheSearchedTextReadsOnEveryRowState)
{
    // The row as the list paints it, plain, pointed at and chosen: the
    // searched word's glyph cores read against the row's ground.
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(0, SearchTableCellView::PageRole);
    item->setData(QStringLiteral("alpha bravo charlie"), SearchTableCellView::SnippetRole);
    model.appendRow(item);
    SearchTableCellView cell;
    cell.setSearchText(QStringLiteral("alpha"));
    const struct {
        const char *what;
        QStyle::State state;
    } rows[] = {{"plain", QStyle::State_Enabled},
                {"pointed at", QStyle::State_Enabled | QStyle::State_MouseOver},
                {"chosen", QStyle::State_Enabled | QStyle::State_Selected}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // A new QImage holds whatever was in memory, so the cell has to paint its whole rectangle
        // for the readings below to mean anything.
        QImage image(400, 50, QImage::Format_RGB32);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = row.state;
        QFont font;
        font.setPixelSize(14);
        option.font = font;
        {
            // The painter lives in its own block so that it has finished before the pixels are
            // read.
            QPainter painter(&image);
            cell.paint(&painter, option, model.index(0, 0));
        }
        const QColor ground = image.pixelColor(2, 2);
        // The searched word opens the snippet, so its glyphs lie between x 62 and 62 plus its
        // width in this font.
        const int matchEnd = 62 + QFontMetrics(font).horizontalAdvance(QStringLiteral("alpha"));
        // Smoothed glyph edges blend into the ground, so the strongest contrast found stands for
        // the core of the strokes. 1.0 is the ratio of two equal colours, the lowest there is.
        double best = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 62; x < matchEnd; ++x)
                best = std::max(best, ColorContrast::ratio(image.pixelColor(x, y), ground));
        EXPECT_GE(best, ColorContrast::LegibleRatio);
        EXPECT_EQ(SearchTableCellView::matchColor(Qt::black), QColor(0x0E, 0x88, 0xDD)) << "the blue on the plain row";
    }
}

TEST(TextFinder, ALongBookSharedAmongWorkersArrivesInPageOrderAndAgainReadsOnlyPagesWithTheText)
{
    // Long enough for the find to share the pages among its workers.
    PdfFixture pdf;
    // These indexes count from 0 and rise, and the last two pages are among them, so comparing the
    // list also proves the order and that the end of the book is reached.
    const QList<int> withNeedle{3, 17, 38, 39};
    for (int i = 0; i < 40; ++i) {
        QStringList lines{QStringLiteral("page %1 hay hay").arg(i + 1)};
        if (withNeedle.contains(i))
            lines << QStringLiteral("a Needle here");
        pdf.addPage(QSizeF(300, 400), lines);
    }
    const QString path = TestEnvironment::freshFolder(QStringLiteral("finder-long")) + QStringLiteral("/book.pdf");
    ASSERT_TRUE(TestEnvironment::writeFile(path, pdf.bytes()));

    PdfTextFinder finder(path);
    QStringList order;
    QList<int> pages;
    QList<int> found;
    QObject::connect(&finder, &PdfTextFinder::findBegan, [&](int count) { order << QStringLiteral("begin %1").arg(count); });
    // A page is reported even when it holds no match, with an empty list; that is why every search
    // below expects all forty pages.
    QObject::connect(&finder, &PdfTextFinder::pageFound, [&](int page, const QList<PdfSelection> &matches) {
        pages << page;
        for (const PdfSelection &m : matches) {
            EXPECT_EQ(m.pageIndex, page);
            EXPECT_EQ(m.text, QStringLiteral("Needle"));
            EXPECT_FALSE(m.rects.isEmpty());
            found << page;
        }
    });
    QObject::connect(&finder, &PdfTextFinder::findEnded, [&] { order << QStringLiteral("end"); });
    // Runs one search from start to end with fresh records. The waiting loop lets events through,
    // since the workers' results are delivered there. A failed assertion leaves only this lambda,
    // and the test itself goes on.
    auto find = [&](const QString &text) {
        order.clear();
        pages.clear();
        found.clear();
        finder.beginFindString(text);
        QElapsedTimer timer;
        timer.start();
        while (finder.isFinding() && timer.elapsed() < 20000)
            QTest::qWait(5);
        ASSERT_FALSE(finder.isFinding());
    };

    find(QStringLiteral("needle"));
    QList<int> all;
    for (int i = 0; i < 40; ++i)
        all << i;
    // The pages must arrive as 0 to 39 without gaps, whichever worker finishes first.
    EXPECT_EQ(pages, all);
    EXPECT_EQ(found, withNeedle);
    // The beginning is announced once with the page count, and the end once after it.
    EXPECT_EQ(order, (QStringList{QStringLiteral("begin 40"), QStringLiteral("end")}));
    EXPECT_EQ(finder.pagesRead(), 40);

    // The texts are kept: only the four pages holding the text are read for
    // their character boxes, and the result is the same.
    find(QStringLiteral("NEEDLE"));
    EXPECT_EQ(pages, all);
    EXPECT_EQ(found, withNeedle);
    // The counter runs on across searches: 40 from the first and 4 more for the pages with
    // matches.
    EXPECT_EQ(finder.pagesRead(), 44);
    find(QStringLiteral("nowhere"));
    EXPECT_EQ(pages, all);
    EXPECT_TRUE(found.isEmpty());
    // A text found on no page needs no boxes, so the kept texts answer it without opening a page
    // and the count stays at 44.
    EXPECT_EQ(finder.pagesRead(), 44);
}

// Keeps every coloured match in full, but of each highlight call only how many selections it
// carried.
class RecordingSearch : public SearchViewControllerDelegate {
public:
    void colorPDFText(const PdfSelection &selection, SearchViewController *) override { colored << selection; }
    void highlightSelections(const QList<PdfSelection> &selections, SearchViewController *) override
    {
        highlights << selections.size();
    }
    void viewerPageSelected(int page, SearchViewController *) override { pages << page; }
    void searchViewControllerDidClose(SearchViewController *) override { ++closed; }
    QList<PdfSelection> colored;
    QList<int> highlights;
    QList<int> pages;
    int closed = 0;
};

// Gives each test a freshly loaded book. The loader is one shared object, so the book is taken
// from it right after loading.
class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: bookInfo() answers for the book that the loader holds at that moment.
        path = ViewerTestBooks::loadPdf();
        book = ContentsDataLoader::sharedInstance().bookInfo();
    }
    // Lets events run until the find ends or ten seconds pass. False means that it was still
    // running, and callers assert on the answer so that they never read half a result.
    bool waitForEnd(SearchViewController &panel)
    {
        QElapsedTimer timer;
        timer.start();
        while (panel.finder()->isFinding() && timer.elapsed() < 10000)
            QTest::qWait(5);
        return !panel.finder()->isFinding();
    }
    QString path;
    std::shared_ptr<CoreBookInfo> book;
};

TEST_F(SearchPanelTest, OneCharacterShowsTheAlertAndStartsNoFind)
{
    SearchViewController panel(book);
    panel.resize(800, 600);
    panel.searchTextInput->setText(QStringLiteral("a"));
    panel.search();
    // While the alert is up, the field is disabled and no find runs; answering it gives the field
    // back and removes the alert.
    ASSERT_TRUE(panel.searchResultAlert());
    EXPECT_FALSE(panel.searchTextInput->isEnabled());
    EXPECT_FALSE(panel.finder()->isFinding());
    panel.alertButtonReturn(OrvelAccountMagamentAlert::Confirm);
    EXPECT_TRUE(panel.searchTextInput->isEnabled());
    EXPECT_FALSE(panel.searchResultAlert());
}

// The Return that asks for the search is the field's own: it neither
// answers the alert it raises nor travels on to the viewer behind.
TEST_F(SearchPanelTest, ReturnInTheFieldStartsTheSearchAndGoesNoFurther)
{
    // Qt passes a key that a widget ignores on to its parent. This parent accepts and counts each
    // one that reaches it, so any key escaping the panel shows up in the count.
    struct Host : QWidget {
        int keys = 0;
        void keyPressEvent(QKeyEvent *event) override
        {
            ++keys;
            event->accept();
        }
    } host;
    host.resize(800, 600);
    // The host owns the panel and deletes it as its child.
    auto *panel = new SearchViewController(book, &host);
    panel->resize(800, 600);
    // Another field of the window, as the viewer's page field is: the keys
    // must not fall to it while the panel's alert is up.
    auto *pageField = new QLineEdit(&host);
    pageField->setGeometry(0, 560, 80, 30);
    pageField->lower();
    host.show();
    // Keyboard focus takes effect only in an active window, so the host is made active before the
    // field asks for it.
    host.activateWindow();
    QApplication::setActiveWindow(&host);
    panel->searchTextInput->setFocus();

    panel->searchTextInput->setText(QStringLiteral("a"));
    QTest::keyClick(panel->searchTextInput, Qt::Key_Return);
    ASSERT_TRUE(panel->searchResultAlert());
    EXPECT_TRUE(panel->searchResultAlert()->isVisible());
    EXPECT_FALSE(panel->searchTextInput->isEnabled());
    // The keys stay with the panel, which hands them to its alert: the next
    // Return answers it and gives the field back.
    QWidget *focus = QApplication::focusWidget();
    // Disabling the field takes the focus from it. The focus may rest on the panel or on anything
    // within it, but it must not have moved to the page field.
    ASSERT_TRUE(focus && (focus == panel || panel->isAncestorOf(focus)));
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_FALSE(panel->searchResultAlert());
    EXPECT_TRUE(panel->searchTextInput->isEnabled());

    panel->searchTextInput->setText(QStringLiteral("ALPHA"));
    // The keypad's Enter is a different key code from Return, and it has to start the search just
    // the same.
    QTest::keyClick(panel->searchTextInput, Qt::Key_Enter, Qt::KeypadModifier);
    // The find is still running right after the key, because its end can arrive only once events
    // are handled.
    EXPECT_TRUE(panel->finder()->isFinding());
    ASSERT_TRUE(waitForEnd(*panel));
    EXPECT_EQ(panel->selectionList().size(), 2);
    // Covers all three keys sent so far: the two Returns and the Enter.
    EXPECT_EQ(host.keys, 0);

    // The progress sheet has come and gone: the next search is typed at once.
    EXPECT_EQ(QApplication::focusWidget(), panel->searchTextInput.data());
    // With the old text selected, typing replaces it; otherwise the new letters would be added to
    // ALPHA.
    panel->searchTextInput->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bravo"));
    EXPECT_EQ(panel->searchTextInput->text(), QStringLiteral("bravo"));
}

TEST_F(SearchPanelTest, FindsEveryMatchAndHighlightsThemAtTheEnd)
{
    RecordingSearch delegate;
    SearchViewController panel(book);
    panel.setDelegate(&delegate);
    panel.resize(800, 600);
    panel.searchTextInput->setText(QStringLiteral("ALPHA"));
    panel.search();
    ASSERT_TRUE(waitForEnd(panel));
    ASSERT_EQ(panel.selectionList().size(), 2);
    EXPECT_EQ(panel.selectionList()[0].pageIndex, 0);
    EXPECT_EQ(panel.model()->index(0, 0).data(SearchTableCellView::PageRole).toInt(), 0);
    EXPECT_EQ(panel.model()->rowCount(), 2);
    // Each match is passed on singly for colouring, apart from the highlight calls.
    EXPECT_EQ(delegate.colored.size(), 2);
    // The highlights come in two calls: first an empty list, then both matches together. A call
    // for each match would make this list longer.
    EXPECT_EQ(delegate.highlights, (QList<int>{0, 2}));
    EXPECT_FALSE(panel.progressViewController());
    // The argument is a row of the result list, so 1 is the second match.
    panel.doublClicked(1);
    EXPECT_EQ(delegate.pages, QList<int>{2});
}

TEST_F(SearchPanelTest, PuttingTheSheetAwayKeepsTheFindAndEscapeClosesAfterIt)
{
    RecordingSearch delegate;
    SearchViewController panel(book);
    panel.setDelegate(&delegate);
    panel.resize(800, 600);
    panel.searchTextInput->setText(QStringLiteral("bravo"));
    panel.search();
    QElapsedTimer timer;
    timer.start();
    // The sheet may appear, or a quick find may end before it does. The loop stops at whichever
    // comes first, and the checks on the sheet run only if it is there.
    while (!panel.progressViewController() && panel.finder()->isFinding() && timer.elapsed() < 5000)
        QTest::qWait(1);
    if (panel.progressViewController()) {
        // While the sheet is up, Escape puts only the sheet away: the panel stays open and the
        // find goes on to deliver both matches.
        QTest::keyClick(&panel, Qt::Key_Escape);
        EXPECT_FALSE(panel.progressViewController());
        EXPECT_EQ(delegate.closed, 0);
    }
    ASSERT_TRUE(waitForEnd(panel));
    EXPECT_EQ(panel.selectionList().size(), 2);
    // With no sheet left, the same key now closes the panel.
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(delegate.closed, 1);
}

TEST_F(SearchPanelTest, ASecondSearchShowsOnlyItsOwnMatches)
{
    SearchViewController panel(book);
    panel.resize(800, 600);
    panel.searchTextInput->setText(QStringLiteral("alpha"));
    panel.search();
    // No events run between the two searches, so the second one starts while the first is still
    // under way.
    panel.searchTextInput->setText(QStringLiteral("charlie"));
    panel.search();
    ASSERT_TRUE(waitForEnd(panel));
    // Gives late results of the first search time to arrive, which would then show as extra rows.
    QTest::qWait(50);
    ASSERT_EQ(panel.selectionList().size(), 1);
    EXPECT_EQ(panel.selectionList()[0].text.toLower(), QStringLiteral("charlie"));
}

// The result list inside the panel, as the screen shows it: black below
// its last row, no sideways scroller while the rows follow its width, and
// scrollers that belong to the dark list rather than the light desktop.
TEST_F(SearchPanelTest, TheResultListIsDarkThroughoutAndScrollsOnlyDownwards)
{
    // Rows go straight into the panel's model, so the list can be judged at any length without
    // running a find.
    const auto addRows = [](SearchViewController &panel, int count) {
        for (int i = 0; i < count; ++i) {
            auto *item = new QStandardItem;
            item->setData(i, SearchTableCellView::PageRole);
            item->setData(QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india"),
                          SearchTableCellView::SnippetRole);
            panel.model()->appendRow(item);
        }
    };
    const struct {
        const char *what;
        QSize size;
        int rows;
    } cases[] = {{"few rows in a tall panel", QSize(1600, 1000), 2},
                 {"more rows than fit", QSize(1280, 800), 30},
                 {"more rows in a tall panel", QSize(1600, 1000), 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SearchViewController panel(book);
        panel.resize(c.size);
        panel.show();
        addRows(panel, c.rows);
        // The layout, the row widths and the scrollers settle only once events have run.
        QTest::qWait(20);
        QListView *list = panel.tableView;
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "nothing to scroll sideways";
        const QRect last = list->visualRect(panel.model()->index(c.rows - 1, 0));
        EXPECT_GE(last.width(), list->viewport()->width()) << "a row spans the list";
        const QImage image = list->grab().toImage();
        // The picture is of the whole list with its frame, while row rectangles count from the
        // viewport, so this offset turns one into the other.
        const QPoint inList = list->viewport()->mapTo(list, QPoint(0, 0));
        // Looks below the rows only where at least ten pixels are left there; a full list has no
        // such ground.
        if (last.bottom() + 10 < list->viewport()->height()) {
            const QPoint below = inList + QPoint(list->viewport()->width() / 2, last.bottom() + 10);
            EXPECT_EQ(image.pixelColor(below), QColor(Qt::black)) << "below the last row";
        }
        QScrollBar *bar = list->verticalScrollBar();
        // Rows are reckoned at 50 pixels each. Two take 100 and fit, so no scroller may show;
        // thirty take 1500, more than either panel's height, so one must.
        if (c.rows * 50 <= list->viewport()->height()) {
            EXPECT_FALSE(bar->isVisible());
            continue;
        }
        ASSERT_TRUE(bar->isVisible());
        // The groove is dark like the list; the handle stands out from it.
        const ViewerTestBooks::ScrollerLook look = ViewerTestBooks::scrollerLook(bar);
        EXPECT_LT(look.grooveLightness, 0.3);
        EXPECT_GE(look.handleContrast, 3.0) << "the handle shows against the groove";
    }
}

// Each side panel over the viewer's chrome and a page of one loud colour,
// with more rows than fit: its box opens below the tool bar and above the
// foot, and is opaque from its left edge to the viewer's right edge, so
// no strip of the page (nor the page's scroller) shows beside it.
TEST_F(SearchPanelTest, SidePanelsOpenBelowTheToolBarAndHideThePageUpToTheViewersEdge)
{
    // A colour that stands out from the panels' own, so any pixel of it inside the measured area
    // comes from the page.
    const QColor page(255, 0, 255);
    for (const QSize size : {QSize(1280, 740), QSize(1600, 940)}) {
        // Declared before the chrome and the page list controller, so both of those are gone
        // before the root deletes its child widgets.
        QWidget root;
        root.resize(size);
        ImageViewerChrome chrome(&root, {});
        QPalette loud = chrome.pageView->palette();
        loud.setColor(QPalette::Window, page);
        chrome.pageView->setPalette(loud);

        auto *outline = new ViewerTOCViewController(&root);
        QList<Entry> entries;
        for (int i = 1; i <= 40; ++i)
            entries.append({QStringLiteral("Chapter %1").arg(i), i, {}, {}});
        outline->doStartWithSourceData(entries, 1);
        auto *search = new SearchViewController(book, &root);
        for (int i = 0; i < 30; ++i) {
            auto *item = new QStandardItem;
            item->setData(i, SearchTableCellView::PageRole);
            item->setData(QStringLiteral("alpha bravo"), SearchTableCellView::SnippetRole);
            search->model()->appendRow(item);
        }
        auto *bookmarks = new ViewerScrapListViewController(&root);
        bookmarks->redoUndoCheck(false);
        // The comic viewer's page list: its view lies on the root, the
        // controller goes before the root.
        auto pages = std::make_unique<ViewerThumbnailListViewController>(&root);
        // The panel is the whole side view laid over the viewer, and the box is the visible part
        // within it that is measured.
        const struct {
            const char *name;
            QWidget *panel;
            QWidget *box;
        } panels[] = {{"outline", outline, outline->tocMainView},
                      {"search", search, search->searchMainView},
                      {"bookmark list", bookmarks, bookmarks->scrapListMainView},
                      {"page list", pages->view(), pages->contentView}};
        root.show();
        for (const auto &p : panels) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(size.width()));
            // Just one panel is shown at a time; otherwise another one behind it could cover the
            // page and hide a gap.
            for (const auto &other : panels)
                other.panel->setVisible(other.panel == p.panel);
            p.panel->setGeometry(root.rect());
            p.panel->raise();
            QTest::qWait(20);
            // The box may lie several widgets deep, so its corner is mapped to the root, whose
            // picture is measured.
            const QRect box(p.box->mapTo(&root, QPoint(0, 0)), p.box->size());
            EXPECT_FALSE(box.intersects(chrome.headView->geometry())) << "covers the tool bar";
            EXPECT_FALSE(box.intersects(chrome.footView->geometry())) << "covers the foot";
            // QRect::right() is the last column inside the rectangle, hence the width minus one.
            EXPECT_EQ(box.right(), root.width() - 1) << "against the viewer's right edge";
            const QImage shot = root.grab().toImage();
            int seeThrough = 0;
            // Each seventh line is enough, since a strip beside the box runs down its height and
            // crosses many of them. Every column is read, from the box's left edge to the viewer's
            // right edge, so even a strip one pixel wide is found.
            for (int y = box.top(); y <= box.bottom(); y += 7)
                for (int x = box.left(); x < shot.width(); ++x)
                    seeThrough += shot.pixelColor(x, y) == page;
            EXPECT_EQ(seeThrough, 0) << "pixels of the page show through beside or inside the panel";
        }
    }
}

TEST_F(SearchPanelTest, EverySidePanelsTitleBarNamesItsPanelLegibly)
{
    ViewerTOCViewController outline;
    SearchViewController search(book);
    ViewerScrapListViewController bookmarks;
    const struct {
        const char *name;
        QWidget *panel;
        QWidget *titleBar;
        QString title;
    } panels[] = {{"outline", &outline, outline.titleView, QStringLiteral("목차")},
                  {"search", &search, search.titleView, QStringLiteral("본문 검색")},
                  {"bookmark list", &bookmarks, bookmarks.titleView, QStringLiteral("책갈피")}};
    for (const auto &p : panels) {
        SCOPED_TRACE(p.name);
        p.panel->resize(800, 600);
        p.panel->show();
        ASSERT_TRUE(p.titleBar);
        // A label counts only if it is visible and holds more than blanks, so a hidden title
        // cannot pass. The panel has to be shown first, as nothing inside a hidden one is visible.
        QLabel *shown = nullptr;
        for (QLabel *label : p.titleBar->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().trimmed().isEmpty())
                shown = label;
        ASSERT_TRUE(shown) << "the title bar shows no text";
        EXPECT_EQ(shown->text(), p.title);
        // The text's pixels against the bar's blue.
        const QImage image = p.titleBar->grab().toImage();
        // A pixel near the corner, away from the text, gives the bar's own colour.
        const QColor bar = image.pixelColor(2, 2);
        const QRect box = shown->geometry() & image.rect();
        // As on the search rows, the strongest contrast inside the label is taken, because
        // smoothed edges are paler than the strokes themselves.
        double best = 1.0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                best = std::max(best, ColorContrast::ratio(image.pixelColor(x, y), bar));
        EXPECT_GE(best, 4.5);
        p.panel->hide();
    }
}

} // namespace
