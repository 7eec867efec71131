#include "LibraryTestSupport.h"

#include "BaseKeyboardView.h"
#include "ColorContrast.h"
#include "EpubViewerPageIndicator.h"
#include "JOVPageSlider.h"
#include "JOVUtil.h"
#include "JOVePubBookContentsTableCell.h"
#include "JOVePubMacView.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubSearchResultModel.h"
#include "JOVePubSearchTabTableCell.h"
#include "JOVePubViewController.h"
#include "KeyCodes.h"
#include "LightColumns.h"
#include "Localized.h"
#include "ModalService.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "OrvelCustomeScrollView.h"
#include "OrvelMoveableWindow.h"
#include "OrvelUnSelectableTextView.h"
#include "PageSliderGeometry.h"
#include "SliderPointer.h"
#include "StringFormat.h"
#include "TestEnvironment.h"
#include "VCenterTextFieldCell.h"
#include "ViewerAlert.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The viewer with its engine requests written down instead of sent: the
// engine of these tests never opened a book.
class RecordingViewer : public JOVePubViewController {
public:
    using JOVePubViewController::JOVePubViewController;

    QStringList requests;
    // The chosen search hit's mark, asked and taken away.
    QStringList marks;

protected:
    void requestMoveToPage(int page) override { requests.append(QStringLiteral("page %1").arg(page)); }
    void requestNextPage() override { requests.append(QStringLiteral("next")); }
    void requestPrevPage() override { requests.append(QStringLiteral("prev")); }
    void requestMoveToAnchor(const QString &href) override { requests.append(QStringLiteral("anchor ") + href); }
    void requestMoveToCfi(int spine, const QString &cfi) override
    {
        requests.append(QStringLiteral("cfi %1 %2").arg(spine).arg(cfi));
    }
    void requestSearch(const QString &text) override { requests.append(QStringLiteral("search ") + text); }
    void requestStopSearch() override { requests.append(QStringLiteral("stop")); }
    void requestReloadView(bool twoPages) override
    {
        requests.append(twoPages ? QStringLiteral("reload 2") : QStringLiteral("reload 1"));
    }
    void requestPageKey(int keyCode) override { requests.append(QStringLiteral("key %1").arg(keyCode)); }
    void requestMarkSearchResult(int spine, const QString &start, const QString &end) override
    {
        marks.append(QStringLiteral("mark %1 %2 %3").arg(spine).arg(start, end));
    }
    void requestUnmarkSearchResult() override { marks.append(QStringLiteral("unmark")); }
    QStringList requestPreviewHighlight(const JOVePubAnnotation &a) override
    {
        marks.append(QStringLiteral("preview ") + a.AnnotationId());
        // Drawn on the item's second page, 120 px down.
        return {QStringLiteral("0"), a.AnnotationId(), QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("120"),
                QStringLiteral("50"), QStringLiteral("18")};
    }
};

ViewerEvent key(int code)
{
    ViewerEvent evt;
    evt.keyCode = code;
    return evt;
}

std::shared_ptr<JOVePubSearchItem> hit(const QString &text, int page, const QString &spine = QStringLiteral("3"),
                                       const QString &cfi = QStringLiteral("/4/2/1:5"))
{
    auto item = std::make_shared<JOVePubSearchItem>();
    item->setText(text);
    item->setPageNo(QString::number(page));
    item->setSpineID(spine);
    item->setStartNo(cfi);
    item->setEndNo(cfi + QStringLiteral("+5"));
    return item;
}

class EpubNavigationTest : public DataManagerTest {
protected:
    void SetUp() override
    {
        DataManagerTest::SetUp();
        manager().LoadDataAsync(nullptr);
        reading = book(QStringLiteral("B-1"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
        reading->saleType = 4;
        reading->title = QStringLiteral("Nav book");
        ASSERT_TRUE(manager().SaveBookInfo(reading));
        manager().m_BookList().insert(reading->uniqueId, reading);
        viewer = std::make_unique<RecordingViewer>(QStringLiteral("JOVePubViewController"), reading);
        viewer->view()->resize(1280, 800);
        viewer->view()->show();
        // The book is shown: moves and slides are taken.
        viewer->m_bPrepareContent = false;
    }
    void TearDown() override
    {
        ModalService::setShared(nullptr);
        viewer.reset();
        DataManagerTest::TearDown();
    }

    static QVariantMap entry(const QString &text, int page, int depth, const QVariantList &children = {})
    {
        QVariantMap e{{QStringLiteral("text"), text},
                      {QStringLiteral("page"), page},
                      {QStringLiteral("depth"), depth},
                      {QStringLiteral("href"), text + QStringLiteral(".xhtml")}};
        if (!children.isEmpty())
            e.insert(QStringLiteral("navPoint"), children);
        return e;
    }
    JOVePubBookContentsTableCell *tocRow(int row)
    {
        return qobject_cast<JOVePubBookContentsTableCell *>(viewer->tocTableView->cellWidget(row, 0));
    }
    // The engine reports whether the new page holds a bookmark after every
    // page change; that report starts the history's recording.
    void pageReported(int left, int right, int total)
    {
        viewer->OnDualPageChanged(left, right, total);
        if (viewer->bottomViewPage != 0)
            viewer->bottomViewPage = 0;
    }
    void typeSearch(const QString &text)
    {
        viewer->uSearchTabSearchTextField->setText(text);
        viewer->doCommandBySelector(viewer->uSearchTabSearchTextField, QStringLiteral("insertNewline:"));
    }
    JOVPageSlider *slider() { return viewer->uPositionSlider; }

    std::shared_ptr<CoreBookInfo> reading;
    std::unique_ptr<RecordingViewer> viewer;
};

// ---------------------------------------------------------------- contents

TEST_F(EpubNavigationTest, ContentsRowsMarkTheChapterAndGroupTopLevelEntries)
{
    viewer->uePubView->m_arrToc = {
        entry(QStringLiteral("Cover"), 1, 0, {entry(QStringLiteral("Title page"), 1, 1)}),
        entry(QStringLiteral("One"), 5, 0, {entry(QStringLiteral("One.a"), 7, 1)}),
        entry(QStringLiteral("Two"), 12, 0),
        entry(QStringLiteral("Three"), 20, 0),
    };
    viewer->getTocDataFromEngine();
    ASSERT_EQ(viewer->m_arrTocDatas.size(), 6) << "an entry and its child on page 1 are both listed";

    struct Case {
        const char *name;
        int page;
        int markedRow;
    };
    const Case cases[] = {
        {"firstPage", 1, 1}, // the child shares page 1 and comes last of the two
        {"insideTheChild", 8, 3},
        {"onAChapterStart", 12, 4},
        {"pastTheLastEntry", 40, 5},
    };
    for (const Case &c : cases) {
        viewer->currentPageNo = c.page;
        viewer->onTocPress();
        ASSERT_FALSE(viewer->viewTocSet->isHidden()) << c.name;
        ASSERT_EQ(viewer->tocTableView->rowCount(), 6) << c.name;
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(!tocRow(row)->indexImageView->isHidden(), row == c.markedRow) << c.name << " row " << row;
        EXPECT_EQ(tocRow(c.markedRow)->contentTextColor(), QColor(0x5A, 0xB4, 0xFF)) << c.name;
        viewer->onTocPress();
        EXPECT_TRUE(viewer->viewTocSet->isHidden()) << c.name << ": the button closes the open panel";
    }

    viewer->currentPageNo = 1;
    viewer->onTocPress();
    struct Separators {
        int row;
        bool top;
        bool bottom;
        int depth;
    };
    const Separators separators[] = {
        {0, false, true, 0},  // first row, child below
        {1, false, false, 1}, // children have none
        {2, true, true, 0},   // a top-level entry with a child below
        {4, true, false, 0},  // followed by another top-level entry
        {5, true, true, 0},   // the last row
    };
    for (const Separators &s : separators) {
        EXPECT_EQ(!tocRow(s.row)->topSeparator->isHidden(), s.top) << "row " << s.row;
        EXPECT_EQ(!tocRow(s.row)->botSeparator->isHidden(), s.bottom) << "row " << s.row;
        EXPECT_EQ(tocRow(s.row)->depth, s.depth) << "row " << s.row;
    }
    EXPECT_EQ(tocRow(1)->contentTextColor(), QColor(0x5A, 0xB4, 0xFF)) << "current";
    EXPECT_EQ(tocRow(3)->contentTextColor(), QColor(0xB4, 0xB4, 0xB4)) << "a deeper entry is grey";
    EXPECT_EQ(tocRow(4)->contentTextColor(), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_GT(tocRow(3)->contentText->x(), tocRow(4)->contentText->x()) << "children are indented";
    EXPECT_FALSE(viewer->uBlockActionBaseAlertView->isHidden());
    EXPECT_TRUE(viewer->uePubView->preventInteraction());

    // Choosing an entry moves there and leaves the panel open.
    viewer->tocTableView->selectRow(4);
    viewer->onClickTableViewItem(viewer->tocTableView);
    EXPECT_EQ(viewer->requests, QStringList{"anchor Two.xhtml"});
    EXPECT_EQ(viewer->clickedTocPageNo, 12);
    EXPECT_FALSE(viewer->viewTocSet->isHidden());

    // Opening the search panel closes the contents panel.
    viewer->onSearchPress();
    EXPECT_TRUE(viewer->viewTocSet->isHidden());
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
}

TEST_F(EpubNavigationTest, AnEmptyContentsListShowsNoRows)
{
    viewer->getTocDataFromEngine();
    viewer->onTocPress();
    EXPECT_EQ(viewer->tocTableView->rowCount(), 0);
    viewer->OnDualPageChanged(4, 5, 50);
    EXPECT_EQ(viewer->ubottomBookTitleLb->text(), QString());
    viewer->tocTableView->clearSelection();
    viewer->onClickTableViewItem(viewer->tocTableView);
    EXPECT_TRUE(viewer->requests.isEmpty()) << "no row, no move";
}

// A long book: enough entries for the list to scroll, with page numbers of
// three and four digits. Every number is shown whole, clear of the scroll
// bar, beside its title.
TEST_F(EpubNavigationTest, ContentsRowsShowEveryDigitOfTheirPageBesideTheScrollBar)
{
    QVariantList entries;
    for (int i = 0; i < 40; ++i)
        entries.append(entry(QStringLiteral("Chapter %1").arg(i + 1), i < 39 ? 100 + i * 9 : 1719, 0));
    viewer->uePubView->m_arrToc = entries;
    viewer->getTocDataFromEngine();
    viewer->onTocPress();
    ASSERT_EQ(viewer->tocTableView->rowCount(), 40);
    QWidget *list = viewer->tocTableView->viewport();
    QApplication::processEvents();
    ASSERT_TRUE(viewer->tocTableView->verticalScrollBar()->isVisible()) << "the list scrolls";
    for (int row : {0, 9, 39}) {
        viewer->tocTableView->scrollTo(viewer->tocTableView->model()->index(row, 0));
        QApplication::processEvents();
        JOVePubBookContentsTableCell *cell = tocRow(row);
        ASSERT_NE(cell, nullptr);
        const QRect page(cell->pageText->mapTo(list, QPoint(0, 0)), cell->pageText->size());
        EXPECT_LE(page.right(), list->width() - 1) << "row " << row << ": the page number runs under the scroll bar";
        const QString digits = cell->pageText->toPlainText();
        EXPECT_EQ(digits, QString::number(row < 39 ? 100 + row * 9 : 1719));
        const int needed = cell->pageText->fontMetrics().horizontalAdvance(digits)
                           + 2 * int(cell->pageText->document()->documentMargin());
        EXPECT_LE(needed, cell->pageText->viewport()->width()) << "row " << row << " cuts " << digits.toStdString();
        EXPECT_LE(cell->contentText->geometry().right(), cell->pageText->geometry().left())
            << "row " << row << ": the title runs into the page number";
    }
}

// A new layout (another size, other settings) is counted anew: while it is,
// the contents' pages are not known and the list shows none; an open list
// shows the pages of each layout as they come, never those of the last one.
TEST_F(EpubNavigationTest, AnOpenContentsListFollowsTheCountOfANewLayout)
{
    const auto withPages = [](int first, int second) {
        return QVariantList{entry(QStringLiteral("Loomings"), first, 0), entry(QStringLiteral("The Carpet-Bag"), second, 0)};
    };
    const auto shownPages = [this] {
        QStringList pages;
        for (int row = 0; row < viewer->tocTableView->rowCount(); ++row) {
            JOVePubBookContentsTableCell *cell = tocRow(row);
            pages.append(cell ? cell->pageText->toPlainText() : QStringLiteral("?"));
        }
        return pages;
    };
    viewer->uePubView->m_arrToc = withPages(46, 62);
    viewer->getTocDataFromEngine();
    viewer->onTocPress();
    EXPECT_EQ(shownPages(), (QStringList{QStringLiteral("46"), QStringLiteral("62")}));

    viewer->uePubView->m_arrToc = withPages(0, 0);
    viewer->OnPrepareContent();
    viewer->OnPageCalStart();
    viewer->OnReadyContent(true, QString());
    EXPECT_EQ(shownPages(), (QStringList{QString(), QString()}));

    viewer->uePubView->m_arrToc = withPages(48, 64);
    viewer->OnPageCalEnd(1, 300);
    EXPECT_EQ(shownPages(), (QStringList{QStringLiteral("48"), QStringLiteral("64")}));
}

// While a layout is counted the engine reports the shown page as a share
// of 100 of the book, and the contents' pages are not known (or are the
// last layout's): no entry holds a share, so none is marked and no chapter
// is named, in the list, under the page or over the slider, until the
// counted page is reported.
TEST_F(EpubNavigationTest, WhileThePagesAreCountedNoChapterIsCurrent)
{
    const auto withPages = [](int first, int second, int third) {
        return QVariantList{entry(QStringLiteral("Extracts"), first, 0), entry(QStringLiteral("Loomings"), second, 0),
                            entry(QStringLiteral("Copyright"), third, 0)};
    };
    const auto markedRows = [this] {
        QList<int> rows;
        for (int row = 0; row < viewer->tocTableView->rowCount(); ++row) {
            if (tocRow(row) && !tocRow(row)->indexImageView->isHidden())
                rows.append(row);
        }
        return rows;
    };
    struct Case {
        const char *name;
        QVariantList pagesWhileCounting;
    };
    const Case cases[] = {
        {"pages not known yet", withPages(0, 0, 0)},
        {"the last layout's pages", withPages(9, 43, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewer->uePubView->m_arrToc = withPages(9, 43, 300);
        viewer->OnPageCalEnd(1, 320);
        pageReported(50, 51, 320);
        viewer->onTocPress();
        ASSERT_EQ(markedRows(), QList<int>{1});
        ASSERT_EQ(viewer->ubottomBookTitleLb->text(), QStringLiteral("Loomings"));

        // A new layout is counted; the reader's page is 12 % into the book.
        viewer->uePubView->m_arrToc = c.pagesWhileCounting;
        viewer->OnPrepareContent();
        viewer->OnPageCalStart();
        viewer->OnReadyContent(true, QString());
        pageReported(12, 13, 100);
        EXPECT_EQ(markedRows(), QList<int>{});
        EXPECT_EQ(viewer->currentTocRow, -1);
        EXPECT_EQ(viewer->ubottomBookTitleLb->text(), QString());
        viewer->pageSlidingDidStart(slider());
        ASSERT_TRUE(viewer->pageIndicator);
        slider()->setValue(40);
        viewer->valueChanged(slider());
        EXPECT_EQ(viewer->pageIndicator->pageTitleString(), QString()) << "over the slider";
        viewer->pageSlidingDidFinish(slider());

        // Counted: the list has the new pages, the page is still a share
        // until the engine reports the counted page.
        viewer->uePubView->m_arrToc = withPages(10, 48, 330);
        viewer->OnPageCalEnd(1, 340);
        EXPECT_EQ(markedRows(), QList<int>{});
        pageReported(52, 53, 340);
        EXPECT_EQ(markedRows(), QList<int>{1});
        EXPECT_EQ(viewer->currentTocRow, 1);
        EXPECT_EQ(viewer->ubottomBookTitleLb->text(), QStringLiteral("Loomings"));
        viewer->closeTocView();
    }
}

// The engine blocks the page's input while it prepares a page; a page made
// ready without a new page number (the right page of a reopened spread
// joining its left page) must not leave the reader unable to select or
// click. A panel over the page keeps the block.
TEST_F(EpubNavigationTest, APageMadeReadyTakesInputUnlessAPanelCoversIt)
{
    // As the started viewer has them: nothing covers the page.
    viewer->uBlockActionBaseView->hide();
    pageReported(160, 161, 700);
    ASSERT_FALSE(viewer->uePubView->preventInteraction());
    ASSERT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());
    viewer->uePubView->setPreventInteraction(true);
    viewer->OnPrepareContent();
    viewer->OnReadyContent(true, QString());
    EXPECT_FALSE(viewer->uePubView->preventInteraction()) << "the page stays blocked";

    viewer->onTocPress();
    ASSERT_FALSE(viewer->viewTocSet->isHidden());
    viewer->OnPrepareContent();
    viewer->OnReadyContent(true, QString());
    EXPECT_TRUE(viewer->uePubView->preventInteraction()) << "the page under the open contents takes input";
    viewer->closeTocView();
}

// The history buttons carry "back to page N": the title is whole for the
// book's largest page numbers, and the slider sits between the buttons.
TEST_F(EpubNavigationTest, HistoryButtonsShowTheirWholeTitle)
{
    for (const int total : {90, 1719, 12000}) {
        SCOPED_TRACE(total);
        pageReported(2, 3, total);
        pageReported(total - 2, total - 1, total);
        ASSERT_EQ(viewer->undoPage, 2);
        viewer->onPageUndo();
        pageReported(2, 3, total); // the undo's own move offers the redo
        const QString title = StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), total - 2);
        ASSERT_EQ(viewer->uPageRedoBtn->text(), title);
        EXPECT_LE(viewer->uPageRedoBtn->fontMetrics().horizontalAdvance(title), viewer->uPageRedoBtn->width())
            << title.toStdString() << " is cut";
        EXPECT_TRUE(viewer->uPageUndoBtn->isHidden()) << "the button without a title";
        viewer->setUndoPageUI(total - 2);
        EXPECT_LE(viewer->uPageUndoBtn->fontMetrics().horizontalAdvance(title), viewer->uPageUndoBtn->width())
            << title.toStdString() << " is cut";
        EXPECT_FALSE(viewer->uPageUndoBtn->isHidden());
        EXPECT_TRUE(viewer->uPageRedoBtn->isHidden());
        EXPECT_GE(slider()->x(), viewer->uPageUndoBtn->geometry().right());
        EXPECT_LE(slider()->geometry().right(), viewer->uPageRedoBtn->x());
        EXPECT_GT(slider()->width(), 200) << "the slider keeps most of the bar";
    }
}

// A count after a re-layout lets the reader read while it runs, as the first
// count does: the loading display goes when the count starts. At the first
// opening it stays until the engine says the book is ready.
TEST_F(EpubNavigationTest, ARecountAfterARelayoutLetsTheReaderRead)
{
    viewer->m_bPrepareContent = true;
    viewer->OnPrepareContent();
    viewer->OnPageCalStart();
    EXPECT_TRUE(viewer->orvelIndicatorView) << "opening: nothing is shown yet";
    viewer->OnReadyContent(true, QString());
    viewer->OnDualPageChanged(0, 1, 100);
    viewer->OnPageCalEnd(1, 40);
    pageReported(6, 7, 40);

    viewer->OnPrepareContent(); // new settings applied
    ASSERT_TRUE(viewer->orvelIndicatorView);
    viewer->OnPageCalStart();
    EXPECT_FALSE(viewer->orvelIndicatorView) << "the loading display covers the page during the count";
    EXPECT_FALSE(viewer->percenText->isHidden()) << "the count shows its progress";
    EXPECT_TRUE(viewer->uPositionSlider->isEnabled());
    viewer->requests.clear();
    viewer->onNextPage();
    EXPECT_EQ(viewer->requests, QStringList{"next"}) << "the reader turns pages while the count runs";
}

// The settings preview shows the page as it will look: the highlights and
// memos of the item it shows are drawn on it once its page is laid out.
TEST_F(EpubNavigationTest, TheSettingsPreviewDrawsTheHighlightsAndMemosOfItsItem)
{
    const auto annotation = [](const QString &id, int type, const QString &spine) {
        auto a = std::make_shared<JOVePubAnnotation>();
        a->setAnnotationId(id);
        a->setType(type);
        a->setSpineID(spine);
        a->setStartPos(QStringLiteral("/4/2/1:0"));
        a->setEndPos(QStringLiteral("/4/2/1:9"));
        return a;
    };
    viewer->m_arrAnnotation = {annotation(QStringLiteral("bhl1"), 2, QStringLiteral("3")),
                               annotation(QStringLiteral("bmk1"), 1, QStringLiteral("3")),
                               annotation(QStringLiteral("bmm1"), 3, QStringLiteral("3")),
                               annotation(QStringLiteral("bhl2"), 2, QStringLiteral("4"))};
    viewer->m_arrAnnotation.at(2)->setVersion(1);
    viewer->m_arrAnnotation.at(2)->setMemo(QStringLiteral("a note"));
    // The preview at (100, 80) shows the second page of item 3.
    const QRect frame(100, 80, 600, 500);
    viewer->drawPreviewAnnotations(3, 2, frame);
    EXPECT_EQ(viewer->marks, (QStringList{"preview bhl1", "preview bmm1"}));
    // The memo's icon stands in the margin beside the page that holds it,
    // level with it: the two-page preview begins on the memo's page, the
    // left one.
    ASSERT_EQ(viewer->previewMemoIcons.size(), 1);
    QPointer<QLabel> icon = viewer->previewMemoIcons.constFirst();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->parentWidget(), viewer->rootView);
    EXPECT_LT(icon->geometry().right(), frame.left());
    EXPECT_EQ(icon->y(), frame.top() + 120);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("a note"));
    // A preview from the page before: the memo's page is the right one.
    viewer->drawPreviewAnnotations(3, 1, frame);
    EXPECT_TRUE(icon.isNull());
    ASSERT_EQ(viewer->previewMemoIcons.size(), 1);
    icon = viewer->previewMemoIcons.constFirst();
    ASSERT_TRUE(icon);
    EXPECT_GT(icon->x(), frame.right());
    // Drawn again on other pages: the old icon goes, none is shown there.
    viewer->drawPreviewAnnotations(3, 3, frame);
    EXPECT_TRUE(viewer->previewMemoIcons.isEmpty());
    EXPECT_TRUE(icon.isNull());
}

TEST_F(EpubNavigationTest, AClickOnTheBlockingLayerClosesThePanelsAndTheMemoEditor)
{
    QWidget *layer = viewer->uBlockActionBaseAlertView;
    // A place of the page where the layer itself, not a panel or the
    // editor on it, is under the pointer.
    const auto freePlace = [this, layer]() -> std::optional<QPoint> {
        for (int y = 40; y < viewer->view()->height(); y += 40)
            for (int x = 40; x < viewer->view()->width(); x += 40)
                if (viewer->view()->childAt(x, y) == layer)
                    return layer->mapFrom(viewer->view(), QPoint(x, y));
        return std::nullopt;
    };

    viewer->onTocPress();
    ASSERT_FALSE(layer->isHidden());
    std::optional<QPoint> place = freePlace();
    ASSERT_TRUE(place) << "the layer covers the page beside the panel";
    QTest::mouseClick(layer, Qt::RightButton, {}, *place);
    EXPECT_FALSE(viewer->viewTocSet->isHidden()) << "only the main button clicks";
    QTest::mouseClick(layer, Qt::LeftButton, {}, *place);
    EXPECT_TRUE(viewer->viewTocSet->isHidden());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
    EXPECT_TRUE(viewer->requests.isEmpty()) << "the click turned no page";

    // The memo editor sits on the layer: a click on the editor keeps it,
    // one beside it cancels it.
    auto position = std::make_shared<JOVePubPopupPosition>();
    position->setX(100);
    position->setY(100);
    viewer->OnMemoMenuSelected(position, QStringLiteral("words"), QStringLiteral("#ffd700"), 0);
    ASSERT_FALSE(viewer->uMemoPopupBaseView->isHidden());
    ASSERT_TRUE(viewer->uePubView->preventInteraction());
    const QPoint onEditor = viewer->uMemoPopupBaseView->mapTo(layer, QPoint(2, 2));
    QTest::mouseClick(layer, Qt::LeftButton, {}, onEditor);
    EXPECT_FALSE(viewer->uMemoPopupBaseView->isHidden()) << "a click on the editor's own area";
    EXPECT_FALSE(layer->isHidden());
    place = freePlace();
    ASSERT_TRUE(place);
    QTest::mouseClick(layer, Qt::LeftButton, {}, *place);
    EXPECT_TRUE(viewer->uMemoPopupBaseView->isHidden() || !viewer->uMemoPopupBaseView->parentWidget());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
}

// ---------------------------------------------------------------- page history

TEST_F(EpubNavigationTest, UndoReturnsToThePageBeforeTheLastTurnAndRedoOffersTheUndosPage)
{
    pageReported(2, 3, 100); // the first page after opening records nothing
    EXPECT_EQ(viewer->uPageUndoBtn->text(), QString());
    pageReported(4, 5, 100);
    pageReported(6, 7, 100);
    pageReported(8, 9, 100);
    EXPECT_EQ(viewer->undoPage, 6);
    EXPECT_EQ(viewer->uPageUndoBtn->text(), StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), 6));
    EXPECT_EQ(viewer->uPageRedoBtn->text(), QString());

    viewer->onPageUndo();
    EXPECT_EQ(viewer->requests, QStringList{"page 6"});
    EXPECT_EQ(viewer->redoPage, 8);
    viewer->OnDualPageChanged(6, 7, 100); // the undo's move, before its bookmark report
    EXPECT_EQ(viewer->uPageRedoBtn->text(), StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), 8));
    EXPECT_EQ(viewer->uPageUndoBtn->text(), QString());
    viewer->bottomViewPage = 0;

    viewer->requests.clear();
    viewer->onPageRedo();
    EXPECT_EQ(viewer->requests, QStringList{"page 8"});
    EXPECT_EQ(viewer->bottomViewPage, 0);

    // The first spread of a two-page book is page 0: it reads page 1.
    viewer->undoPage = 0;
    viewer->setUndoPageUI(0);
    EXPECT_EQ(viewer->uPageUndoBtn->text(), StringFormat::format(Localized::string(QStringLiteral("ReturnToPage")), 1));
    viewer->requests.clear();
    viewer->onPageUndo();
    EXPECT_EQ(viewer->requests, QStringList{"page 0"});
}

// ---------------------------------------------------------------- keys

TEST_F(EpubNavigationTest, EscapeClosesAlertsFirstThenFullScreenThenSidePanels)
{
    // An alert open over the contents panel: only the alert goes.
    viewer->onTocPress();
    viewer->OnDualPageChanged(0, 1, 50);
    viewer->OnPageCantMoved(true);
    ASSERT_TRUE(viewer->firstPageAlert);
    viewer->keyDown(key(KeyCodes::Escape));
    EXPECT_FALSE(viewer->firstPageAlert);
    EXPECT_FALSE(viewer->viewTocSet->isHidden());
    EXPECT_FALSE(viewer->uBlockActionBaseAlertView->isHidden()) << "the panel keeps its blocking layer";

    // No alert, in a window: the side panels close.
    viewer->keyDown(key(KeyCodes::Escape));
    EXPECT_TRUE(viewer->viewTocSet->isHidden());
    EXPECT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());

    // No alert, in full screen: full screen ends.
    viewer->view()->showFullScreen();
    ASSERT_TRUE(viewer->isFullScreen());
    viewer->keyDown(key(KeyCodes::Escape));
    EXPECT_FALSE(viewer->isFullScreen());
    EXPECT_FALSE(viewer->uHeaderView->isHidden());
    EXPECT_TRUE(viewer->requests.isEmpty()) << "no key here turned a page";
}

TEST_F(EpubNavigationTest, SpaceTurnsThePageUnlessTheSearchAlertTakesIt)
{
    // Through the view's own key notification.
    QTest::keyClick(viewer->view(), Qt::Key_Space);
    EXPECT_EQ(viewer->requests, QStringList{"next"});
    viewer->keyEvent(QStringLiteral("LEFTARROW"));
    viewer->keyEvent(QStringLiteral("RIGHTARROW"));
    EXPECT_EQ(viewer->requests, (QStringList{"next", "prev", "next"}));
    viewer->requests.clear();

    viewer->m_bPrepareContent = true;
    viewer->keyDown(key(KeyCodes::Space));
    EXPECT_TRUE(viewer->requests.isEmpty()) << "no turn while the content is prepared";
    viewer->m_bPrepareContent = false;

    viewer->onSearchPress();
    typeSearch(QStringLiteral("a"));
    ASSERT_TRUE(viewer->searchResultAlert);
    viewer->keyDown(key(KeyCodes::Space));
    EXPECT_FALSE(viewer->searchResultAlert) << "Space confirmed the alert";
    EXPECT_TRUE(viewer->uSearchTabSearchTextField->isEnabled());
    EXPECT_TRUE(viewer->requests.isEmpty()) << "the alert took the key";
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
}

// The host gives the viewer's own view the focus when a book opens; the
// page-turning keys it takes go on to the engine view.
TEST_F(EpubNavigationTest, ArrowAndPageKeysOnTheViewersViewReachTheEngine)
{
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(viewer->view(), k);
    EXPECT_EQ(viewer->requests, (QStringList{"key 124", "key 123", "key 125", "key 126"}));
    viewer->requests.clear();
    // Page keys come through the main window, which the view leaves them to.
    for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        viewer->keyDown(&press);
    }
    EXPECT_EQ(viewer->requests, (QStringList{"key 121", "key 116"}));
    viewer->requests.clear();

    viewer->onSearchPress();
    typeSearch(QStringLiteral("a"));
    ASSERT_TRUE(viewer->searchResultAlert);
    viewer->keyDown(key(KeyCodes::RightArrow));
    EXPECT_TRUE(viewer->requests.isEmpty()) << "an open alert takes the key";
}

// A reader who opens a side panel with the mouse and closes it with Escape
// turns the page with the next arrow: neither the tool bar button clicked
// nor anything else keeps the keyboard from the page.
TEST_F(EpubNavigationTest, AfterAPanelOpenedByItsButtonClosesOnEscapeTheArrowsTurnPages)
{
    const struct {
        const char *name;
        OrvelButton *button;
        QWidget *panel;
    } cases[] = {
        {"contents", viewer->uTocButton, viewer->viewTocSet},
        {"annotation list", viewer->uAnnoButton, viewer->viewAnnoSet},
        {"search", viewer->uSearchButton, viewer->viewSearchSet},
    };
    QWidget *window = viewer->view()->window();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        viewer->view()->setFocus();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_FALSE(c.panel->isHidden());
        ASSERT_TRUE(window->focusWidget());
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(c.panel->isHidden());
        viewer->requests.clear();
        ASSERT_TRUE(window->focusWidget());
        QTest::keyClick(window->focusWidget(), Qt::Key_Right);
        EXPECT_EQ(viewer->requests, QStringList{"key 124"});
    }
}

TEST_F(EpubNavigationTest, KeysOfAnotherViewerDoNotReachThisOne)
{
    BaseKeyboardView other;
    QTest::keyClick(&other, Qt::Key_Space);
    EXPECT_TRUE(viewer->requests.isEmpty());
}

// ---------------------------------------------------------------- search

TEST_F(EpubNavigationTest, MarkedTextOfAHit)
{
    struct Case {
        const char *name;
        const char *text;
        const char *keyword;
        const char *shown;
        int markedAt; // -1: nothing marked
        int markedLength;
    };
    const Case cases[] = {
        {"tagsTrimAndLineFeed", "  the old <b>Whale</b>\nswam on \r\n", "whale", "the old Whale swam on", 8, 5},
        {"keywordAtTheEnd", "call me <b>Ishmael</b>", "ishmael", "call me Ishmael", 8, 7},
        {"emptyText", "", "whale", "", -1, 0},
        {"onlyTheFirstOfTwo", "<b>sea</b> and sea", "SEA", "sea and sea", 0, 3},
        {"markupStaysText", "a <i>bold</i> move", "bold", "a <i>bold</i> move", 5, 4},
        {"keywordAbsent", "nothing here", "whale", "nothing here", -1, 0},
    };
    JOVePubSearchTabTableCell cell(QRect(0, 0, 320, 40));
    for (const Case &c : cases) {
        cell.setSearchResultText(QString::fromUtf8(c.text), 12, QString::fromUtf8(c.keyword));
        const JOVePubMarkedText marked = cell.getAttributeString();
        EXPECT_EQ(marked.string, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(cell.contentText->toPlainText(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(cell.pageText->text(), QStringLiteral("12")) << c.name;
        ASSERT_FALSE(marked.formats.isEmpty()) << c.name;
        EXPECT_EQ(marked.formats.first().format.foreground().color(), QColor(Qt::white)) << c.name;
        if (c.markedAt < 0) {
            EXPECT_EQ(marked.formats.size(), 1) << c.name;
            continue;
        }
        ASSERT_EQ(marked.formats.size(), 2) << c.name;
        EXPECT_EQ(marked.formats.at(1).start, c.markedAt) << c.name;
        EXPECT_EQ(marked.formats.at(1).length, c.markedLength) << c.name;
        EXPECT_EQ(marked.formats.at(1).format.foreground().color(), QColor(0x0E, 0x88, 0xDD)) << c.name;
    }
}

TEST_F(EpubNavigationTest, ShortSearchTextsAreRefusedUntilConfirmed)
{
    viewer->onSearchPress();
    for (const char *text : {"a", ""}) {
        typeSearch(QString::fromLatin1(text));
        ASSERT_TRUE(viewer->searchResultAlert) << text;
        EXPECT_FALSE(viewer->uSearchTabSearchTextField->isEnabled()) << text;
        EXPECT_EQ(viewer->searchResultAlert->messageLabel1->text(), Localized::string(QStringLiteral("Input2CharText")));
        EXPECT_TRUE(viewer->searchResultAlert->yesButton->isHidden());
        viewer->searchResultAlert->confirmButtonPress();
        EXPECT_FALSE(viewer->searchResultAlert) << text;
        EXPECT_TRUE(viewer->uSearchTabSearchTextField->isEnabled()) << text;
        EXPECT_FALSE(viewer->viewSearchSet->isHidden()) << text;
    }
    EXPECT_TRUE(viewer->requests.isEmpty());

    typeSearch(QStringLiteral("ab"));
    EXPECT_EQ(viewer->requests, QStringList{"search ab"});
    EXPECT_EQ(viewer->uSearchStateLb->text(), Localized::string(QStringLiteral("SearchingText")));
    EXPECT_FALSE(viewer->uSearchStateLb->isHidden());
}

// Return typed in the field itself: the notice it raises stays up until the
// reader answers it.
TEST_F(EpubNavigationTest, ReturnInTheSearchFieldLeavesTheShortTextsNoticeUp)
{
    viewer->onSearchPress();
    viewer->uSearchTabSearchTextField->setText(QStringLiteral("a"));
    QTest::keyClick(viewer->uSearchTabSearchTextField, Qt::Key_Return);
    ASSERT_TRUE(viewer->searchResultAlert);
    EXPECT_FALSE(viewer->searchResultAlert->isHidden());
    EXPECT_FALSE(viewer->uSearchTabSearchTextField->isEnabled());
    EXPECT_TRUE(viewer->requests.isEmpty());
}

TEST_F(EpubNavigationTest, SearchProgressFillsTheListAndAHitMovesThere)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStart();
    viewer->OnSearchStatus(1, 3, {hit(QStringLiteral("the <b>whale</b>"), 4, QStringLiteral("2"), QStringLiteral("/4/2:1"))});
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 1) << "rows appear as hits arrive";
    QList<std::shared_ptr<JOVePubSearchItem>> many;
    for (int i = 0; i < 3000; ++i)
        many.append(hit(QStringLiteral("a <b>whale</b> %1").arg(i), 10 + i / 10));
    viewer->OnSearchStatus(2, 3, many);
    viewer->OnSearchEnd();
    EXPECT_TRUE(viewer->uSearchStateLb->isHidden());
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 3001);
    EXPECT_EQ(viewer->searchTableView->sizeHintForRow(0), 50);
    const QImage painted = viewer->searchTableView->grab().toImage(); // paints the visible rows
    EXPECT_EQ(viewer->searchTableView->findChildren<JOVePubSearchTabTableCell *>().size(), 1)
        << "one row view paints every row";
    EXPECT_FALSE(painted.isNull());

    viewer->searchTableView->setCurrentIndex(viewer->searchTableView->model()->index(0, 0));
    viewer->onClickTableViewItem(viewer->searchTableView);
    EXPECT_EQ(viewer->requests.last(), QStringLiteral("cfi 2 /4/2:1"));
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
    // The chosen hit's own range is marked, from its start to its end.
    EXPECT_EQ(viewer->marks, QStringList{"mark 2 /4/2:1 /4/2:1+5"});

    // A search without hits says so.
    viewer->OnSearchStart();
    viewer->OnSearchEnd();
    EXPECT_FALSE(viewer->uSearchStateLb->isHidden());
    EXPECT_EQ(viewer->uSearchStateLb->text(), Localized::string(QStringLiteral("SearchNotResultText")));
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 0);
}

// The mark of a chosen hit goes with the results when the search is
// cancelled. When the panel closes the reader reads at the hit: the mark
// stays until the next page turn.
TEST_F(EpubNavigationTest, TheChosenHitsMarkGoesWithCancelAndStaysUntilTheNextTurnAfterClosing)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        viewer->onSearchPress();
        typeSearch(QStringLiteral("whale"));
        viewer->OnSearchStart();
        viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("the <b>whale</b>"), 4)});
        viewer->OnSearchEnd();
        viewer->searchTableView->setCurrentIndex(viewer->searchTableView->model()->index(0, 0));
        viewer->marks.clear();
        viewer->onClickTableViewItem(viewer->searchTableView);
        ASSERT_EQ(viewer->marks.size(), 1);
        pageReported(4, 5, 100); // the move to the hit
        EXPECT_EQ(viewer->marks.size(), 1) << "the move keeps the mark";
        if (cancel) {
            viewer->onSearchTabSearchCancel();
            EXPECT_EQ(viewer->marks.last(), QStringLiteral("unmark"));
            viewer->onSearchPress(); // closes the panel
        } else {
            viewer->keyDown(key(KeyCodes::Escape)); // closes the panel
            ASSERT_TRUE(viewer->viewSearchSet->isHidden());
            EXPECT_EQ(viewer->marks.size(), 1) << "closing keeps the mark on the page";
            pageReported(6, 7, 100);
            EXPECT_EQ(viewer->marks.last(), QStringLiteral("unmark")) << "the next turn takes it away";
        }
        EXPECT_TRUE(viewer->viewSearchSet->isHidden());
    }
}

// The panel lies over the left of the spread. A chosen hit on the left page
// puts the panel at the right edge, over the other page; a hit on the right
// page puts it back. The panel stays open and keeps its results.
TEST_F(EpubNavigationTest, TheSearchPanelTakesTheSideOfTheSpreadAwayFromTheChosenHit)
{
    pageReported(2, 3, 100);
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStart();
    viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("the <b>whale</b>"), 8), hit(QStringLiteral("a <b>whale</b>"), 11)});
    viewer->OnSearchEnd();
    const auto choose = [this](int row) {
        viewer->searchTableView->setCurrentIndex(viewer->searchTableView->model()->index(row, 0));
        viewer->onClickTableViewItem(viewer->searchTableView);
    };
    const int width = viewer->view()->width();
    ASSERT_EQ(viewer->viewSearchSet->x(), 0);
    // A laid-out book frames its view over the whole window; moving the
    // panel must leave that frame alone.
    viewer->uePubView->setGeometry(viewer->view()->rect());

    choose(0);
    pageReported(8, 9, 100);
    EXPECT_EQ(viewer->viewSearchSet->geometry().right(), width - 1) << "the hit starts the left page";
    EXPECT_EQ(viewer->uePubView->geometry(), viewer->view()->rect()) << "the pages stay where they were";
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 2);

    choose(1);
    pageReported(10, 11, 100);
    EXPECT_EQ(viewer->viewSearchSet->x(), 0) << "the hit is on the right page";
    EXPECT_EQ(viewer->uePubView->geometry(), viewer->view()->rect());
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 2);

    choose(0);
    pageReported(8, 9, 100);
    viewer->onSearchPress();
    viewer->onSearchPress();
    EXPECT_EQ(viewer->viewSearchSet->x(), 0) << "a reopened panel starts at the left";
}

// A chosen row is drawn in the selection colour all across, behind its
// text as well as around it.
TEST_F(EpubNavigationTest, AChosenResultRowIsHighlightedBehindItsTextToo)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStart();
    viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("a <b>whale</b>"), 8)});
    viewer->OnSearchEnd();
    JOVePubSearchTabTableCell *cell = viewer->makeSearchTableViewcell(0);
    ASSERT_TRUE(cell);
    cell->setRowSize(QSize(300, 40));
    cell->setSelected(true);
    QImage picture(cell->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect text = cell->contentTextView->geometry();
    ASSERT_GT(text.width(), 100);
    // The row's left margin, and a blank spot on the text's second line.
    const QColor margin = picture.pixelColor(2, 20);
    EXPECT_EQ(picture.pixelColor(text.right() - 4, text.bottom() - 4), margin);
}

TEST_F(EpubNavigationTest, ResultRowsShowEveryDigitOfThePageAndTheWordTheyWereFoundWith)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStart();
    viewer->OnSearchStatus(1, 2, {hit(QStringLiteral("the <b>whale</b> and the sea"), 475),
                                  hit(QStringLiteral("a <b>whale</b> at sea"), 1024)});
    // The list is narrower than the row's first frame (and loses a scroll
    // bar's width): the page number must still fit whole.
    const int rowWidth = viewer->searchTableView->viewport()->width();
    ASSERT_LT(rowWidth, 320);
    viewer->searchTableView->grab(); // paints the rows at the list's width
    for (int row : {0, 1}) {
        JOVePubSearchTabTableCell *cell = viewer->makeSearchTableViewcell(row);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->width(), rowWidth);
        const QString page = cell->pageText->text();
        EXPECT_EQ(page, row == 0 ? QStringLiteral("475") : QStringLiteral("1024"));
        EXPECT_LE(cell->pageText->geometry().right(), rowWidth - 1) << "the page column lies inside the row";
        EXPECT_LE(cell->pageText->fontMetrics().horizontalAdvance(page), cell->pageText->width()) << page.toStdString();
        EXPECT_LE(cell->contentTextView->geometry().right(), cell->pageText->geometry().right());
    }

    // A new word typed (not yet searched) leaves the rows marking the word
    // they were found with, however often the list paints them.
    viewer->uSearchTabSearchTextField->setText(QStringLiteral("sea"));
    viewer->searchTableView->grab();
    JOVePubSearchTabTableCell *cell = viewer->makeSearchTableViewcell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->keyword, QStringLiteral("whale"));
    const JOVePubMarkedText marked = cell->getAttributeString();
    ASSERT_EQ(marked.formats.size(), 2);
    EXPECT_EQ(marked.formats.at(1).start, 4) << "the hit itself, not \"sea\"";

    // Searching the new word marks it in the new rows.
    typeSearch(QStringLiteral("sea"));
    viewer->OnSearchStart();
    viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("the whale and the <b>sea</b>"), 12)});
    EXPECT_EQ(viewer->makeSearchTableViewcell(0)->keyword, QStringLiteral("sea"));
}

// A hit found while the pages are counted comes without its page (0): its
// row shows none, and the page once counting ends.
TEST_F(EpubNavigationTest, AHitFoundWhileCountingShowsItsPageOnceCounted)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnPageCalStart();
    viewer->OnSearchStart();
    const auto found = hit(QStringLiteral("the <b>whale</b> and the sea"), 0);
    viewer->OnSearchStatus(1, 2, {found});
    viewer->OnSearchEnd();
    viewer->searchTableView->grab();
    JOVePubSearchTabTableCell *cell = viewer->makeSearchTableViewcell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->pageText->text(), QString());
    found->setPageNo(QStringLiteral("475"));
    viewer->OnPageCalEnd(1, 900);
    viewer->searchTableView->grab();
    cell = viewer->makeSearchTableViewcell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->pageText->text(), QStringLiteral("475"));
}

TEST_F(EpubNavigationTest, EveryResultRowOnScreenShowsItsTextWhereverTheListIsScrolled)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStart();
    QList<std::shared_ptr<JOVePubSearchItem>> hits;
    for (int i = 0; i < 60; ++i)
        hits.append(hit(QStringLiteral("a <b>whale</b> seen at sea, number %1").arg(i), 10 + i));
    viewer->OnSearchStatus(1, 1, hits);
    viewer->OnSearchEnd();
    QListView *list = viewer->searchTableView;
    QWidget *viewport = list->viewport();
    QWidget *window = list->window();
    // The fault lay in how far down its window the list is drawn: the rows
    // are looked at on a picture of the whole window.
    ASSERT_GT(viewport->mapTo(window, QPoint(0, 0)).y(), 100);
    for (int top : {0, 25, 59}) {
        list->scrollTo(list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
        QTest::qWait(20);  // the list lays its rows out
        list->scrollTo(list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
        const QImage shot = window->grab().toImage();
        int looked = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // Rows wholly in view from top to bottom.
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            if (rect.top() < 0 || rect.bottom() >= viewport->height())
                continue;
            ++looked;
            // Text is whatever differs clearly from the row's ground, taken
            // at its left edge where no text is drawn; the scroll bar beside
            // the rows is left out.
            const QRect inWindow(viewport->mapTo(window, rect.topLeft()),
                                 QSize(std::min(rect.width(), viewport->width()), rect.height()));
            const QColor ground = shot.pixelColor(inWindow.left() + 2, inWindow.center().y());
            int ink = 0;
            for (int y = inWindow.top(); y <= inWindow.bottom(); ++y)
                for (int x = inWindow.left(); x <= inWindow.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                            + std::abs(c.blue() - ground.blue()) > 150)
                        ++ink;
                }
            EXPECT_GT(ink, 40) << "row " << row << " is blank with the list scrolled to row " << top;
        }
        EXPECT_GE(looked, 8) << "scrolled to row " << top;
    }
}

TEST_F(EpubNavigationTest, CancelClearsAndReopeningShowsNoRowsButTheLastText)
{
    viewer->onSearchPress();
    typeSearch(QStringLiteral("whale"));
    viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("<b>whale</b>"), 3)});
    viewer->onSearchTabSearchCancel();
    EXPECT_EQ(viewer->requests.last(), QStringLiteral("stop"));
    EXPECT_EQ(viewer->uSearchTabSearchTextField->text(), QString());
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 0);
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());

    typeSearch(QStringLiteral("sea"));
    viewer->OnSearchStatus(1, 1, {hit(QStringLiteral("<b>sea</b>"), 3)});
    viewer->onSearchPress();
    EXPECT_TRUE(viewer->viewSearchSet->isHidden());
    EXPECT_EQ(viewer->requests.last(), QStringLiteral("stop"));
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
    viewer->onSearchPress();
    EXPECT_EQ(viewer->searchTableView->model()->rowCount(), 0);
    EXPECT_EQ(viewer->uSearchTabSearchTextField->text(), QStringLiteral("sea"));
}

TEST_F(EpubNavigationTest, TheSelectionMenusSearchKeepsAnOpenPanelAndSearchesTheNewText)
{
    viewer->OnSearchMenuSelected(QStringLiteral("whale"));
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
    viewer->OnSearchMenuSelected(QStringLiteral("harpoon"));
    EXPECT_FALSE(viewer->viewSearchSet->isHidden());
    EXPECT_EQ(viewer->uSearchTabSearchTextField->text(), QStringLiteral("harpoon"));
    EXPECT_EQ(viewer->requests.last(), QStringLiteral("search harpoon"));
    EXPECT_EQ(viewer->requests.count(QStringLiteral("search whale")), 1);
}

// ---------------------------------------------------------------- page slider

TEST_F(EpubNavigationTest, SliderFill)
{
    struct Case {
        const char *name;
        int maximum;
        int value;
        double fraction;
    };
    const Case cases[] = {
        {"longBookFirstHalf", 1000, 250, 0.2512},
        {"longBookSecondHalf", 1000, 750, 0.7488},
        {"shortBookNoOffset", 40, 10, 0.25},
        {"rangeOf500TakesTheRowBelow", 500, 100, 100.5 / 500},
        {"rangeOf100TakesTheRowBelow", 100, 30, 30.15 / 100},
        {"atTheMinimum", 300, 0, 0.0},
        {"emptyRange", 0, 0, 0.0},
    };
    for (const Case &c : cases) {
        slider()->setRange(0, c.maximum);
        slider()->setValue(c.value);
        EXPECT_NEAR(slider()->cell()->fillFraction(), c.fraction, 1e-9) << c.name;
    }
    EXPECT_EQ(PageSliderGeometry::fillFraction(0, 100, 0.5, PageSliderGeometry::epubOffsets()), 0.0)
        << "half a page above the minimum fills nothing";

    slider()->setRange(0, 200);
    slider()->setValue(30);
    slider()->setDirection(1);
    EXPECT_EQ(slider()->direction(), 1);
    EXPECT_EQ(slider()->value(), 170);
    slider()->setDirection(0);
}

TEST_F(EpubNavigationTest, IndicatorPlacement)
{
    struct Case {
        const char *name;
        int value;
        int total;
        double x;
    };
    const double sliderX = 130;
    const Case cases[] = {
        {"nearTheStart", 10, 300, sliderX - 31},
        {"nearTheEnd", 290, 300, 513},
        {"middle", 150, 300, 259},
        {"noPages", 5, 0, sliderX},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(EpubViewerPageIndicator::xForValue(c.value, c.total, 600, sliderX), c.x) << c.name;
}

TEST(EpubViewerPageIndicator, EveryTextReadsOnItsGround)
{
    // Over a white page: the indicator's own ground lies under its texts.
    QWidget page;
    page.resize(300, 200);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.setAutoFillBackground(true);
    EpubViewerPageIndicator *indicator = EpubViewerPageIndicator::initWithNibName(QStringLiteral("EpubViewerPageIndicator"), &page);
    ASSERT_TRUE(indicator);
    indicator->setGeometry(20, 20, 150, 64);
    indicator->setPageTitleString(QStringLiteral("Loomings"));
    indicator->setPageInfoString(QStringLiteral("37"));
    indicator->setPageWholeString(QStringLiteral("/ 1719"));
    const QImage image = page.grab().toImage();
    for (QLabel *field : {indicator->pageTitleField(), indicator->pageInfoField(), indicator->pageWholeField()}) {
        SCOPED_TRACE(field->text().toStdString());
        const QRect box = field->geometry().translated(indicator->pos());
        const QColor ground = image.pixelColor(box.topLeft());
        double best = 1.0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                best = std::max(best, ColorContrast::ratio(image.pixelColor(x, y), ground));
        EXPECT_GE(best, ColorContrast::LegibleRatio);
    }
}

// A chapter title longer than the indicator shows its beginning and ends in
// "…", whole letters inside the field, rather than losing both ends.
TEST(EpubViewerPageIndicator, ALongChapterTitleIsCutAtItsEnd)
{
    QWidget page;
    page.resize(300, 200);
    EpubViewerPageIndicator *indicator = EpubViewerPageIndicator::initWithNibName(QStringLiteral("EpubViewerPageIndicator"), &page);
    ASSERT_TRUE(indicator);
    indicator->setGeometry(20, 20, EpubViewerPageIndicator::kWidth, EpubViewerPageIndicator::kHeight);
    const QString title = QStringLiteral("Chapter 42. The Whiteness of the Whale, and what it meant to me");
    indicator->setPageTitleString(title);
    EXPECT_EQ(indicator->pageTitleString(), title);
    const QImage image = indicator->pageTitleField()->grab().toImage();
    const auto [first, last] = lightColumns(image);
    ASSERT_GE(first, 0) << "no title drawn";
    EXPECT_GT(first, 0) << "the title's beginning is cut off";
    EXPECT_LT(last, image.width() - 1) << "letters run past the field's end";
}

TEST_F(EpubNavigationTest, SlideShowsPageTitleAndMovesOnceAtRelease)
{
    viewer->m_arrTocDatas = {entry(QStringLiteral("Loomings"), 3, 0), entry(QStringLiteral("The Carpet-Bag"), 30, 0),
                             entry(QStringLiteral("The Spouter-Inn"), 60, 0)};
    viewer->m_TwoPage = false;
    viewer->OnPageChanged(5, 120);
    viewer->uBottomView->show();
    ASSERT_EQ(slider()->maximum(), 120);

    viewer->pageSlidingDidStart(slider());
    ASSERT_TRUE(viewer->pageIndicator);
    EXPECT_EQ(viewer->undoPage, 5);
    slider()->setValue(37);
    viewer->valueChanged(slider());
    EXPECT_EQ(viewer->pageIndicator->pageInfoString(), QStringLiteral("37"));
    EXPECT_EQ(viewer->pageIndicator->pageWholeString(), QStringLiteral("/ 120"));
    EXPECT_EQ(viewer->pageIndicator->pageTitleString(), QStringLiteral("The Carpet-Bag"));
    EXPECT_EQ(viewer->currentPageNo, 37);
    viewer->m_TwoPage = true;
    slider()->setValue(2);
    viewer->valueChanged(slider());
    EXPECT_EQ(viewer->pageIndicator->pageInfoString(), QStringLiteral("2-3"));
    EXPECT_EQ(viewer->pageIndicator->pageTitleString(), QString()) << "before the first entry";
    EXPECT_TRUE(viewer->requests.isEmpty()) << "no move while sliding";
    viewer->pageSlidingDidFinish(slider());
    EXPECT_EQ(viewer->requests, QStringList{"page 2"});
    EXPECT_FALSE(viewer->pageIndicator);
    EXPECT_EQ(viewer->bottomViewPage, 0);
    viewer->pageSlidingDidFinish(slider());
    EXPECT_EQ(viewer->requests.size(), 1) << "one release moves once";
}

// In two pages a move to page p shows the spread whose left page is even:
// the preview names that spread, and the chapter of its first page.
TEST_F(EpubNavigationTest, TwoPagePreviewNamesTheSpreadTheReleaseLandsOn)
{
    viewer->m_arrTocDatas = {entry(QStringLiteral("Opening"), 1, 0), entry(QStringLiteral("Loomings"), 475, 0)};
    viewer->m_TwoPage = true;
    pageReported(40, 41, 950);
    viewer->uBottomView->show();
    viewer->pageSlidingDidStart(slider());
    ASSERT_TRUE(viewer->pageIndicator);
    struct Case {
        int value;
        const char *shown;
        const char *title;
    };
    const Case cases[] = {
        {475, "474-475", "Opening"}, {476, "476-477", "Loomings"}, {0, "1", "Opening"},
        {1, "1", "Opening"},         {950, "950", "Loomings"},     {949, "948-949", "Loomings"},
    };
    for (const Case &c : cases) {
        slider()->setValue(c.value);
        viewer->valueChanged(slider());
        EXPECT_EQ(viewer->pageIndicator->pageInfoString(), QString::fromLatin1(c.shown)) << c.value;
        EXPECT_EQ(viewer->pageIndicator->pageTitleString(), QString::fromLatin1(c.title)) << c.value;
    }
}

TEST_F(EpubNavigationTest, AClickOnTheTrackMovesOnceAndLeavesNoIndicator)
{
    viewer->m_TwoPage = false;
    viewer->OnPageChanged(5, 200);
    viewer->uBottomView->show();
    const QPoint middle(slider()->width() / 2, slider()->height() / 2);
    QTest::mouseClick(slider(), Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_EQ(viewer->requests.size(), 1);
    const int page = viewer->requests.first().section(QLatin1Char(' '), 1).toInt();
    EXPECT_NEAR(page, 100, 10) << "the clicked page";
    EXPECT_FALSE(viewer->pageIndicator);
    EXPECT_TRUE(viewer->view()->findChildren<EpubViewerPageIndicator *>().isEmpty() ||
                viewer->view()->findChildren<EpubViewerPageIndicator *>().first()->isHidden());

    // While the content is prepared the slider does nothing for the viewer.
    viewer->requests.clear();
    viewer->m_bPrepareContent = true;
    viewer->undoPage = 9;
    QTest::mouseClick(slider(), Qt::LeftButton, Qt::NoModifier, QPoint(slider()->width() / 4, middle.y()));
    EXPECT_TRUE(viewer->requests.isEmpty());
    EXPECT_FALSE(viewer->pageIndicator);
    EXPECT_EQ(viewer->undoPage, 9);
}

// A drag that ends on a page of the spread shown asks the engine for
// nothing: such a move changes no page, so no page report would follow it
// to let the pages take input again.
TEST_F(EpubNavigationTest, LettingGoOnTheShownSpreadMovesNothing)
{
    viewer->m_TwoPage = true;
    pageReported(40, 41, 200);
    viewer->uBottomView->show();
    ASSERT_EQ(slider()->value(), 40);

    struct Case {
        const char *name;
        int releasedOn;
        QStringList requests;
    };
    const Case cases[] = {
        {"theLeftPage", 40, {}},
        {"theRightPage", 41, {}},
        {"theNextSpread", 43, {"page 43"}},
    };
    for (const Case &c : cases) {
        viewer->requests.clear();
        slider()->setValue(40);
        QTest::mousePress(slider(), Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider(), 40));
        QTest::mouseMove(slider(), sliderPointForValue(slider(), 90));
        EXPECT_EQ(viewer->currentPageNo, 90) << c.name << ": the contents follow the knob";
        QTest::mouseMove(slider(), sliderPointForValue(slider(), c.releasedOn));
        QTest::mouseRelease(slider(), Qt::LeftButton, Qt::NoModifier, sliderPointForValue(slider(), c.releasedOn));
        EXPECT_EQ(viewer->requests, c.requests) << c.name;
        EXPECT_FALSE(viewer->pageIndicator) << c.name;
        if (c.requests.isEmpty()) {
            EXPECT_EQ(slider()->value(), 40) << c.name << ": the knob is back on the spread's left page";
            EXPECT_EQ(viewer->currentPageNo, 40) << c.name;
        }
    }
}

// ---------------------------------------------------------------- layout

TEST_F(EpubNavigationTest, FullScreenFromTheButtonWithTheContentsPanelOpen)
{
    viewer->setTrackingAreas();
    viewer->checkFullScreen();
    viewer->onTocPress();
    ASSERT_FALSE(viewer->viewTocSet->isHidden());
    viewer->uScreenButton->click();
    QTest::qWait(50);
    ASSERT_TRUE(viewer->isFullScreen());
    EXPECT_TRUE(viewer->viewTocSet->isHidden());
    EXPECT_TRUE(viewer->uHeaderView->isHidden());
    EXPECT_FALSE(viewer->uShowToolbarBtn->isHidden());
    EXPECT_EQ(viewer->uScreenButton->normalImageName(), QStringLiteral("tooltop_button_smallscreen_normal"));
    EXPECT_EQ(viewer->uePubView->geometry(), viewer->view()->rect()) << "the pages take the whole height";

    EXPECT_EQ(viewer->uShowToolbarBtn->normalImageName(), QStringLiteral("tooltop_button_showtoolbar_normal"))
        << "the button that brings the header back has a picture";

    viewer->uShowToolbarBtn->click();
    EXPECT_FALSE(viewer->uHeaderView->isHidden());
    // The header's buttons leave the corner of the button that hides it.
    const QRect toggle = viewer->uShowToolbarBtn->geometry();
    for (const QAbstractButton *button : viewer->uHeaderView->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(viewer->view()))
            continue;
        EXPECT_FALSE(QRect(button->mapTo(viewer->view(), QPoint(0, 0)), button->size()).intersects(toggle))
            << button->toolTip().toStdString();
    }
    EXPECT_EQ(viewer->uePubView->y(), 65);
    EXPECT_EQ(viewer->view()->height() - viewer->uePubView->geometry().bottom() - 1, 60);
    viewer->uShowToolbarBtn->click();
    EXPECT_TRUE(viewer->uHeaderView->isHidden());
    EXPECT_EQ(viewer->uePubView->geometry(), viewer->view()->rect());

    viewer->uScreenButton->click();
    QTest::qWait(50);
    EXPECT_FALSE(viewer->isFullScreen());
    EXPECT_FALSE(viewer->uHeaderView->isHidden()) << "leaving shows the header the toolbar button hid";
    EXPECT_TRUE(viewer->uShowToolbarBtn->isHidden());
    EXPECT_EQ(viewer->uScreenButton->normalImageName(), QStringLiteral("tooltop_button_fullscreen_normal"));
}

// Full screen and back returns the window to the state it left, by the
// button as by Escape: a maximised window comes back maximised.
TEST_F(EpubNavigationTest, LeavingFullScreenRestoresTheWindowItLeft)
{
    viewer->setTrackingAreas();
    viewer->checkFullScreen();
    QWidget *window = viewer->view()->window();
    ASSERT_EQ(window, viewer->view());
    struct Case {
        const char *name;
        Qt::WindowStates before;
        bool byEscape;
    };
    const Case cases[] = {
        {"maximised, button", Qt::WindowMaximized, false},
        {"maximised, Escape", Qt::WindowMaximized, true},
        {"normal, button", Qt::WindowNoState, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->setWindowState(c.before);
        QTest::qWait(20);
        viewer->uScreenButton->click();
        QTest::qWait(50);
        ASSERT_TRUE(viewer->isFullScreen());
        if (c.byEscape)
            viewer->keyDown(key(KeyCodes::Escape));
        else
            viewer->uScreenButton->click();
        QTest::qWait(50);
        EXPECT_FALSE(viewer->isFullScreen());
        EXPECT_EQ(window->windowState(), c.before);
        EXPECT_FALSE(viewer->uHeaderView->isHidden());
    }
}

TEST_F(EpubNavigationTest, ABurstOfResizesReloadsTheEngineOnce)
{
    // Started: the engine has laid its pages out at this size.
    viewer->m_CurrentViewRect = viewer->view()->geometry();
    // The burst comes well within one settle interval, however busy the
    // machine; the reload may come late, but only once.
    viewer->setResizeSettleInterval(100);
    viewer->requests.clear();
    for (int width : {1000, 1010, 1020, 1030, 1040})
        viewer->view()->resize(width, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->requests.isEmpty(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(viewer->requests, QStringList{"reload 2"});
    EXPECT_EQ(viewer->m_CurrentViewRect.size(), QSize(1040, 700));

    viewer->requests.clear();
    viewer->view()->resize(900, 700);
    viewer->view()->resize(1040, 700);
    QTest::qWait(400);
    EXPECT_TRUE(viewer->requests.isEmpty()) << "the settled size is the one the engine has";
}

TEST_F(EpubNavigationTest, SinglePageModeEnablesOnlyTheTwoPageButtonAfterTheNextReport)
{
    viewer->onTocPress();
    viewer->onPageModePress(viewer->uOnePageViewButton);
    EXPECT_EQ(viewer->requests, QStringList{"reload 1"});
    EXPECT_TRUE(viewer->viewTocSet->isHidden()) << "a page-mode change closes the panels";
    viewer->OnPageChanged(3, 50);
    EXPECT_TRUE(viewer->uTwoPageViewButton->isEnabled());
    EXPECT_FALSE(viewer->uOnePageViewButton->isEnabled());
    EXPECT_EQ(viewer->uOnePageViewButton->normalImageName(), QStringLiteral("tooltop_button_viewonepage_front"));
}

TEST_F(EpubNavigationTest, InformationTypeTwoHidesTheInformationArea)
{
    manager().m_AppInfo()->epubShowInfoType = 2;
    RecordingViewer other(QStringLiteral("JOVePubViewController"), reading);
    EXPECT_TRUE(other.ubottomBookInfoView->isHidden());
    manager().m_AppInfo()->epubShowInfoType = 0;
}

TEST_F(EpubNavigationTest, PicturePopUpReadsOnlyTheContentFolderAndKeepsSmallPicturesWhole)
{
    ScriptedModalService modal;
    ModalService::setShared(&modal);
    // What the pop-up shows while it runs.
    QString shownTitle;
    QSize box, shownPicture;
    modal.respond = [&](QDialog &) {
        shownTitle = viewer->imagePopupTitleLb->text();
        box = viewer->imgPopupScrollView->size();
        shownPicture = viewer->imagePopupImageView->pixmap().size();
        return int(QDialog::Rejected);
    };

    // The content folder exists, so only the checks below can refuse.
    ASSERT_TRUE(QDir().mkpath(JOVUtil::contentDirectory()));
    const QString outside = TestEnvironment::freshFolder(QStringLiteral("outside"));
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(outside + QStringLiteral("/p.png")));
    viewer->launchImagePopup(outside + QStringLiteral("/p.png"));
    viewer->launchImagePopup(QStringLiteral("https://example.com/p.png"));
    viewer->launchImagePopup(JOVUtil::contentDirectory() + QStringLiteral("/../") +
                             QDir(outside).dirName() + QStringLiteral("/p.png"));
    // A folder beside the content folder whose name starts with its name.
    const QString sibling = JOVUtil::contentDirectory() + QStringLiteral("-x");
    ASSERT_TRUE(QDir().mkpath(sibling));
    ASSERT_TRUE(picture.save(sibling + QStringLiteral("/p.png")));
    viewer->launchImagePopup(sibling + QStringLiteral("/p.png"));
    EXPECT_TRUE(modal.shown.isEmpty()) << "nothing outside the content folder opens";

    const QString book = JOVUtil::contentDirectory() + QStringLiteral("/book-1");
    ASSERT_TRUE(QDir().mkpath(book));
    ASSERT_TRUE(picture.save(book + QStringLiteral("/p.png")));
    viewer->OnSelectedImage(book + QStringLiteral("/p.png"));
    ASSERT_EQ(modal.shown.size(), 1);
    EXPECT_EQ(box, QSize(120, 40)) << "a 40-pixel picture at its own size";
    EXPECT_EQ(shownPicture, QSize(120, 40));
    EXPECT_EQ(shownTitle, QStringLiteral("Nav book"));
    EXPECT_EQ(viewer->imagePopupTitleLb->text(), QString()) << "closing empties the pop-up";
    EXPECT_TRUE(viewer->imagePopupImageView->pixmap().isNull());

    QByteArray png;
    {
        QImage tall(30, 2000, QImage::Format_RGB32);
        tall.fill(Qt::blue);
        const QString file = book + QStringLiteral("/tall.png");
        ASSERT_TRUE(tall.save(file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    viewer->launchImagePopup(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    ASSERT_EQ(modal.shown.size(), 2);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(box.height(), screenHeight - 50) << "a tall picture scrolls in a lower box";
    EXPECT_EQ(shownPicture, QSize(30, 2000));
}

TEST_F(EpubNavigationTest, TheViewerAnswersEveryEngineCallback)
{
    EXPECT_EQ(viewer->implementedOperations().count(), size_t(JOVePubMacViewDelegate::OperationCount));
}

} // namespace
