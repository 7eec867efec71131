/*
 * Checks the page list panel over a comic and a PDF: one row per page, a click that only marks, a
 * double click that reports the page, and clicks or keys that ask to close. What the user does
 * reaches a recording delegate, while colours are read from grabbed pixels. A book has to be
 * loaded before doStart, which fills the model from it; rows have a place to click only once the
 * panel is shown. PDF thumbnails and decoded pictures arrive later, so those checks poll for them.
 * The last test compares the scroll bars of this list and of the outline.
 */
#include "ColorContrast.h"
#include "ColorPalette.h"
#include "GeneratedPictures.h"
#include "Images.h"
#include "OrvelButton.h"
#include "TestEnvironment.h"
#include "ViewerTOCViewController.h"
#include "ViewerTestBooks.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListCellView.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailListViewControllerDelegate.h"
#include "ViewerThumbnailTableView.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>

namespace {

// Both callbacks write into one list, so a test can show that an action caused one event and
// nothing besides.
class Recorder : public ViewerThumbnailListViewControllerDelegate {
public:
    void viewerPageSelected(int page, ViewerThumbnailListViewController *) override
    {
        events << QStringLiteral("page %1").arg(page);
    }
    void viewerThumbnailTableViewDidClose(ViewerThumbnailListViewController *) override
    {
        events << QStringLiteral("close");
    }
    QStringList events;
};

// No book is loaded here: each test loads its own, with the page count it needs, before it starts
// the panel.
class ThumbnailList : public testing::Test {
protected:
    // The delegate is set first so that no event is missed, and the wait makes sure the rows are
    // laid out before a test asks for their places.
    void open()
    {
        panel.setDelegate(&recorder);
        panel.doStart();
        panel.view()->resize(800, 700);
        panel.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.view()));
    }

    QPoint rowCentre(int row) const
    {
        return panel.tableView->visualRect(panel.model()->index(row, 0)).center();
    }

    // Reads one pixel near the row's top right corner, which stands for the row's background.
    QColor cellColour(int row) const
    {
        const QImage shot = panel.tableView->viewport()->grab().toImage();
        const QRect rect = panel.tableView->visualRect(panel.model()->index(row, 0));
        return shot.pixelColor(rect.right() - 10, rect.top() + 8);
    }

    // Outlives the panel, which is declared after it and therefore destroyed first, while still
    // holding the delegate pointer.
    Recorder recorder;
    ViewerThumbnailListViewController panel;
};

TEST_F(ThumbnailList, ComicGivesOneRowPerPageAndDoubleClickReportsThePage)
{
    const QString folder = ViewerTestBooks::loadComic(30);
    open();
    ASSERT_EQ(panel.model()->rowCount(), 30);
    for (int i = 0; i < 30; ++i) {
        const QModelIndex index = panel.model()->index(i, 0);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString::number(i + 1));
        // The number is padded to three digits: row 0 is p001.thum.jpg and row 29 is
        // p030.thum.jpg.
        EXPECT_EQ(index.data(ViewerThumbnailListCellView::ThumnailFilePathRole).toString(),
                  folder + QStringLiteral("/p%1.thum.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(panel.tableView->visualRect(panel.model()->index(0, 0)).height(), 120);

    // The platform's order: the second press arrives as the double click.
    QWidget *viewport = panel.tableView->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    // The event is built by hand to take the place of the second click's press in that order. Its
    // position is relative to the viewport, as the rows' rectangles are.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, rowCentre(0), viewport->mapToGlobal(rowCentre(0)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &doubleClick);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_EQ(panel.tableView->selectionModel()->selectedRows().size(), 1);
    // Two presses, two releases and a double click must add up to one report, with the page
    // counted from 1.
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("page 1")});
    // Choosing a page does not close the list by itself; that is left to the delegate.
    EXPECT_FALSE(panel.view()->isHidden());
}

TEST_F(ThumbnailList, ClickMarksTheRowAndUnmarksThePreviousOne)
{
    ViewerTestBooks::loadComic(5);
    open();
    QTest::mouseClick(panel.tableView->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_EQ(cellColour(0).rgb(), colorWithHexValue(0x919FB5, 1.0).rgb());
    QTest::mouseClick(panel.tableView->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    EXPECT_EQ(cellColour(1).rgb(), colorWithHexValue(0x919FB5, 1.0).rgb());
    EXPECT_EQ(cellColour(0).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(panel.tableView->selectionModel()->selectedRows().size(), 1);
    // Marking a row is silent; a page is reported on a double click only.
    EXPECT_TRUE(recorder.events.isEmpty());
    // The page number reads on the marked row too.
    EXPECT_GE(ColorContrast::ratio(colorWithHexValue(ViewerThumbnailListCellView::kTextColor, 1.0),
                                   colorWithHexValue(ViewerThumbnailListCellView::kSelectedColor, 1.0)),
              ColorContrast::LegibleRatio);
}

TEST_F(ThumbnailList, DimmedAreaClosesAndTheBoxDoesNot)
{
    ViewerTestBooks::loadComic(2);
    open();
    EXPECT_FALSE(panel.deleteButton->isEnabled());
    EXPECT_FALSE(panel.deleteAllButton->isEnabled());

    // The box's corner is in the coordinates of the panel's view, so this point lies inside the
    // box as the view sees it.
    const QPoint inBox = panel.contentView->geometry().topLeft() + QPoint(5, 30);
    QTest::mouseClick(panel.view(), Qt::LeftButton, Qt::NoModifier, inBox);
    // Sent to the box itself this time. Qt passes a mouse press that a widget ignores on to its
    // parent, so the box must not let it end up as a click on the dimmed area.
    QTest::mouseClick(panel.contentView, Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
    EXPECT_TRUE(recorder.events.isEmpty());

    QTest::mouseClick(panel.view(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("close")});
    // The table has its own key handling, so Escape is sent there to show that it still reaches
    // the panel.
    QTest::keyClick(panel.tableView, Qt::Key_Escape);
    EXPECT_EQ(recorder.events.size(), 2);
}

TEST_F(ThumbnailList, PdfRowsShowTheirOwnPictureOnlyOnceDelivered)
{
    const QString pdf = ViewerTestBooks::loadPdf();
    // The panel is started by hand instead of with open(), because the rows must be looked at
    // before the panel is shown.
    panel.setDelegate(&recorder);
    panel.doStart();
    ASSERT_EQ(panel.model()->rowCount(), 4);
    // Nothing is asked for before a row is shown.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ViewerThumbnailListCellView::picturePath(panel.model()->index(i, 0)).isEmpty());

    panel.view()->resize(800, 900);
    panel.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.view()));
    // Thumbnails come in no promised order, so the wait is for row 1 alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ViewerThumbnailListCellView::picturePath(panel.model()->index(1, 0)).isEmpty(); }, 10000));
    for (int i = 0; i < 4; ++i) {
        const QString path = ViewerThumbnailListCellView::picturePath(panel.model()->index(i, 0));
        // A row still waiting may be empty, but a path that has arrived must be that of the row's
        // own page.
        if (!path.isEmpty()) {
            EXPECT_EQ(path, ViewerTestBooks::pdfThumbnailPath(pdf, i));
        }
    }
}

// On a high-density display the page list's pictures are decoded for the
// screen's pixels: decoded at their box in points, they are drawn blurred.
TEST_F(ThumbnailList, AtDoubleScalePicturesAreDecodedForTheScreensPixels)
{
    if (Images::pixelRatio() < 2.0)
        GTEST_SKIP() << "runs as test_viewers_pdf_scaled, with QT_SCALE_FACTOR=2";
    const QSize box = ViewerThumbnailListCellView::kPictureSize;
    const QString path = TestEnvironment::freshFolder(QStringLiteral("sharp-thumbnail")) + QStringLiteral("/page.png");
    ASSERT_TRUE(TestEnvironment::writeFile(path, GeneratedPictures::stripedPng(box * 2)));
    QImage picture;
    // The picture is null until decoding is done, so the call is repeated until it gives one; the
    // assignment keeps that result for the checks below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(picture = panel.pictureForPath(path)).isNull(); }, 10000));
    EXPECT_EQ(picture.size(), box * 2);
    EXPECT_GE(GeneratedPictures::sharpestStep(picture, picture.rect()), 200) << "the picture's stripes were blurred";
}

} // namespace

// The page list of a long comic and a long PDF outline scroll with the
// viewers' dark scroll bar, as the bookmark and search lists do, not with
// the platform's pale one.
TEST_F(ThumbnailList, LongListsScrollWithTheViewersScrollBar)
{
    // 30 rows of 120 points make 3600, far more than the panel's 700, so the bar is needed.
    ViewerTestBooks::loadComic(30);
    open();
    ViewerTOCViewController outline;
    QList<ViewerTOCViewController::Entry> entries;
    // 40 flat entries, one per page, are meant to overflow the outline's height of 600 in the same
    // way.
    for (int i = 1; i <= 40; ++i)
        entries << ViewerTOCViewController::Entry{QStringLiteral("Chapter %1").arg(i), i, {}, {}};
    outline.resize(800, 600);
    outline.show();
    outline.doStartWithSourceData(entries, 1);
    const struct {
        const char *name;
        QScrollBar *bar;
    } cases[] = {{"page list", panel.tableView->verticalScrollBar()},
                 {"outline", outline.outlineView()->verticalScrollBar()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The bar appears only after the layout has run, and its look can be read only while it is
        // shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.bar->isVisible(); }, 2000));
        const ViewerTestBooks::ScrollerLook look = ViewerTestBooks::scrollerLook(c.bar);
        // A dark groove alone would also pass with a handle that cannot be seen, so the handle's
        // contrast is checked as well.
        EXPECT_LT(look.grooveLightness, 0.3);
        EXPECT_GE(look.handleContrast, 3.0) << "the handle shows against the groove";
    }
}
