/*
 * Drives the bookmark list panel the way a viewer does: bookmarks and pictures go in through
 * doStartWithSourceData, and page moves, alerts and deletions come back through a recording
 * delegate. Deleting takes two steps: a button only asks for an alert, and a separate delete call,
 * made here by the test in place of the user's consent, removes rows and reports them. The panel
 * keeps bookmarks, pictures and ticks row by row, and much of the checking is that they stay in
 * step through sorting, deleting and reloading. With a PDF the pictures arrive later, so those
 * checks wait for them.
 */
#include "ContentsDataLoader.h"
#include "CoreBookAnnotation.h"
#include "GeneratedPictures.h"
#include "Images.h"
#include "OrvelButton.h"
#include "ScraplistTableCellView.h"
#include "ScreenChecks.h"
#include "ViewerScrapListViewController.h"
#include "ViewerScrapListViewControllerDelegate.h"
#include "ViewerTestBooks.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

using BookmarkList = ViewerScrapListViewController::BookmarkList;

// Clicks and alerts go into events as text, while deletions go into reports as whole lists. The
// two are apart so that a test can tell an empty deletion report from no report at all.
class Recorder : public ViewerScrapListViewControllerDelegate {
public:
    void pageMove(int page) override { events << QStringLiteral("pageMove %1").arg(page); }
    void bookMarkEditComplete(const BookmarkList &deleted) override { reports.append(deleted); }
    void closeScrapListView() override { events << QStringLiteral("close"); }
    void showDeleteBookmarkAlert() override { events << QStringLiteral("alert one"); }
    void showDeleteAllAlert() override { events << QStringLiteral("alert all"); }
    void showDeleteSelectedItemAlert() override { events << QStringLiteral("alert selected"); }
    QStringList events;
    QList<BookmarkList> reports;
};

// The page is stored in fileIndex. The default time is a readable one, so only tests about times
// need to pass their own.
std::shared_ptr<CoreBookAnnotation> bookmark(int page, const QString &time = QStringLiteral("2026-03-04 09:05:00"))
{
    auto annotation = std::make_shared<CoreBookAnnotation>(QStringLiteral("B1"), 1);
    annotation->fileIndex = page;
    annotation->modifiedTime = time;
    return annotation;
}

// A single flat colour lets one pixel tell which picture a row ended up with.
QImage picture(QRgb color)
{
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The page number goes in as text, not as an int, next to the image under the key "image".
QVariantMap pictureEntry(int page, const QImage &image)
{
    return {{QStringLiteral("pageNo"), QString::number(page)}, {QStringLiteral("image"), image}};
}

class ScrapList : public testing::Test {
protected:
    void SetUp() override
    {
        // The comic is loaded before any test fills the panel, so the rows get their pictures from
        // the entries passed in. The PDF test below does not use this fixture, since it needs a
        // PDF loaded instead.
        ViewerTestBooks::loadComic(3);
        panel.setDelegate(&recorder);
    }

    // Each picture's red value is its page number, so qRgb(3, 0, 0) found in a row means page 3's
    // picture.
    void start(const BookmarkList &bookmarks)
    {
        QList<QVariantMap> images;
        for (const auto &b : bookmarks)
            images.append(pictureEntry(b->fileIndex, picture(qRgb(b->fileIndex, 0, 0))));
        panel.doStartWithSourceData(bookmarks, images);
    }

    QList<int> pages() const
    {
        QList<int> out;
        for (const auto &b : panel.pageBookMark())
            out << b->fileIndex;
        return out;
    }

    // Declared before the panel, so it is destroyed after it and the panel's delegate pointer
    // stays valid for the panel's whole life.
    Recorder recorder;
    ViewerScrapListViewController panel;
};

TEST_F(ScrapList, TwoBookmarksOnOnePageKeepTheirOwnTimesAndPictures)
{
    const auto first = bookmark(5, QStringLiteral("2026-01-02 10:11:00"));
    const auto second = bookmark(5, QStringLiteral("2026-01-03 12:30:00"));
    const auto early = bookmark(2);
    // The input order is 5, 2, 5. Sorting by page has to keep the two fives in the order given,
    // and the entries for page 5 must be handed out one by one: red 1 to the first, red 3 to the
    // second. A lookup by page alone would give both rows the same picture.
    panel.doStartWithSourceData({first, early, second},
                                {pictureEntry(5, picture(qRgb(1, 0, 0))), pictureEntry(2, picture(qRgb(2, 0, 0))),
                                 pictureEntry(5, picture(qRgb(3, 0, 0)))});

    ASSERT_EQ(panel.rowCount(), 3);
    EXPECT_EQ(pages(), (QList<int>{2, 5, 5}));
    EXPECT_EQ(panel.pageBookMark().at(1), first);
    EXPECT_EQ(panel.pageBookMark().at(2), second);
    EXPECT_EQ(panel.rowView(1)->dateTextField->text(), QStringLiteral("2026-01-02"));
    EXPECT_EQ(panel.rowView(1)->timeTextField->text(), QStringLiteral("10:11"));
    EXPECT_EQ(panel.rowView(2)->dateTextField->text(), QStringLiteral("2026-01-03"));
    EXPECT_EQ(panel.rowView(2)->timeTextField->text(), QStringLiteral("12:30"));
    EXPECT_EQ(panel.rowView(1)->pageTextField->text(), QStringLiteral("5P"));
    EXPECT_EQ(panel.rowView(0)->picture().pixel(0, 0), qRgb(2, 0, 0));
    EXPECT_EQ(panel.rowView(1)->picture().pixel(0, 0), qRgb(1, 0, 0));
    EXPECT_EQ(panel.rowView(2)->picture().pixel(0, 0), qRgb(3, 0, 0));
}

// On a high-density display a row's picture is scaled for the screen's
// pixels: scaled to its box in points, it is drawn blurred.
TEST_F(ScrapList, AtDoubleScaleARowsPictureKeepsItsDetail)
{
    if (Images::pixelRatio() < 2.0)
        GTEST_SKIP() << "runs as test_viewers_pdf_scaled, with QT_SCALE_FACTOR=2";
    const QSize box = ScraplistTableCellView::pictureSize();
    // The source has exactly as many pixels as the box has on a 2x screen, so it needs no scaling.
    // A detour through the box's size in points would average neighbouring stripes and lower the
    // sharpest step.
    panel.doStartWithSourceData({bookmark(1)}, {pictureEntry(1, GeneratedPictures::stripedImage(box * 2))});
    ASSERT_EQ(panel.rowCount(), 1);
    QLabel *shown = panel.rowView(0)->thumnailView;
    ASSERT_EQ(shown->size(), box);
    const QImage seen = shown->grab().toImage();
    EXPECT_GE(GeneratedPictures::sharpestStep(seen, seen.rect()), 200) << "the picture's stripes were blurred";
}

TEST_F(ScrapList, UnreadableTimeAndMissingPictureGiveEmptyFields)
{
    // Page 1 has an entry with a null image and page 2 has no entry at all; both must come out as
    // an empty picture.
    panel.doStartWithSourceData({bookmark(1, QStringLiteral("yesterday")), bookmark(2)},
                                {pictureEntry(1, QImage())});
    ASSERT_EQ(panel.rowCount(), 2);
    EXPECT_TRUE(panel.rowView(0)->dateTextField->text().isEmpty());
    EXPECT_TRUE(panel.rowView(0)->timeTextField->text().isEmpty());
    EXPECT_TRUE(panel.rowView(0)->picture().isNull());
    EXPECT_TRUE(panel.rowView(1)->picture().isNull());
    // The missing entry still takes a slot, which keeps the picture list as long as the row list.
    EXPECT_EQ(panel.pageImageArray().size(), 2);
}

TEST_F(ScrapList, EmptyListStaysOutOfEditModeAndReportsEmptyDeletions)
{
    start({});
    // With no rows there is nothing to edit, so the click is refused. It must leave no trace
    // either, as the same click has to work once rows are loaded.
    panel.editButton->click();
    EXPECT_FALSE(panel.isEdited());
    EXPECT_EQ(panel.footerViewHeight(), 0);
    EXPECT_TRUE(panel.footerView->isHidden());

    start({bookmark(1), bookmark(2)});
    panel.editButton->click();
    EXPECT_TRUE(panel.isEdited());
    EXPECT_EQ(panel.footerViewHeight(), 40);
    panel.selectDeleteButton->click();
    EXPECT_EQ(recorder.events.last(), QStringLiteral("alert selected"));
    // Nothing is ticked, yet the delegate still gets one report, an empty one, and both rows stay.
    panel.deleteSelectedItems();
    ASSERT_EQ(recorder.reports.size(), 1);
    EXPECT_TRUE(recorder.reports.first().isEmpty());
    EXPECT_EQ(panel.rowCount(), 2);
}

TEST_F(ScrapList, DeletingARowKeepsTheOtherTicksOnTheirBookmarks)
{
    // The list is kept so that reports can be compared with the very same bookmark objects, not
    // just with equal page numbers.
    const BookmarkList marks{bookmark(1), bookmark(2), bookmark(3), bookmark(4)};
    start(marks);
    panel.editButton->click();
    panel.rowView(2)->checkButton->click();
    panel.rowView(3)->checkButton->click();
    EXPECT_EQ(panel.onCheckBox(), (QStringList{"NO", "NO", "YES", "YES"}));

    panel.rowView(0)->deleteButton->click();
    EXPECT_EQ(recorder.events.last(), QStringLiteral("alert one"));
    // The button only remembers the row; deleteBookmarkInCell reads it back once the alert has
    // been answered.
    EXPECT_EQ(panel.selecteRowForAlert(), 0);
    panel.deleteBookmarkInCell();
    ASSERT_EQ(recorder.reports.size(), 1);
    EXPECT_EQ(recorder.reports.at(0), BookmarkList{marks.at(0)});
    EXPECT_EQ(pages(), (QList<int>{2, 3, 4}));
    // The ticks were on rows 2 and 3, pages 3 and 4. With row 0 gone the same pages are rows 1 and
    // 2, so the ticks have to move up with them. Ticks left at their old indexes would have the
    // next deletion take the wrong bookmarks.
    EXPECT_EQ(panel.onCheckBox(), (QStringList{"NO", "YES", "YES"}));
    EXPECT_EQ(panel.rowView(1)->picture().pixel(0, 0), qRgb(3, 0, 0));

    panel.deleteSelectedItems();
    // Pages 3 and 4 are reported together in row order, in a single report.
    EXPECT_EQ(recorder.reports.at(1), (BookmarkList{marks.at(2), marks.at(3)}));
    EXPECT_EQ(pages(), (QList<int>{2}));
    EXPECT_TRUE(panel.isEdited());

    start(marks);
    panel.allDeleteButton->click();
    EXPECT_EQ(recorder.events.last(), QStringLiteral("alert all"));
    panel.deleteAll();
    // The report has to hold the full list even though the panel's own lists are emptied by the
    // same call.
    EXPECT_EQ(recorder.reports.last(), marks);
    EXPECT_EQ(panel.rowCount(), 0);
    EXPECT_TRUE(panel.pageBookMark().isEmpty());
    EXPECT_TRUE(panel.pageImageArray().isEmpty());
    EXPECT_TRUE(panel.onCheckBox().isEmpty());
}

TEST_F(ScrapList, ClicksEscapeAndStaleRows)
{
    // Given as 7, 3 but shown sorted, so row 1 is page 7.
    start({bookmark(7), bookmark(3)});
    panel.resize(800, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    QTest::mouseClick(panel.rowView(1), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("pageMove 7")});
    EXPECT_TRUE(panel.rowView(1)->isSelete());

    panel.editButton->click();
    recorder.events.clear();
    // In edit mode a click on a row neither moves the page nor selects it, and the earlier
    // selection of row 1 is gone as well.
    QTest::mouseClick(panel.rowView(0), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(panel.selecteRow(), -1);

    // A row that is no longer there does nothing.
    panel.setSelecteRowForAlert(-1);
    panel.deleteBookmarkInCell();
    panel.setSelecteRowForAlert(5);
    panel.deleteBookmarkInCell();
    // A widget that sits in no row and a row index past the end have to be ignored in the same
    // way.
    QWidget stranger;
    panel.checkBoxClick(&stranger);
    panel.tableViewSelectionDidChange(9);
    EXPECT_TRUE(recorder.reports.isEmpty());
    EXPECT_EQ(panel.rowCount(), 2);

    QTest::keyClick(&panel, Qt::Key_A);
    EXPECT_TRUE(recorder.events.isEmpty());
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("close")});
}

TEST_F(ScrapList, BelowTheLastRowTheListShowsThePanelsColour)
{
    panel.resize(800, 700);
    panel.show();
    start({bookmark(1)});
    // Gives the event loop time to lay out the new row; its geometry is read right after.
    QTest::qWait(20);
    QWidget *list = panel.scraplistTableview;
    const QRect row = panel.rowView(0)->geometry();
    // The row's geometry is relative to its parent, while the picture is taken of the list, so the
    // point is mapped from one to the other.
    const QPoint below = panel.rowView(0)->parentWidget()->mapTo(list, QPoint(row.center().x(), row.bottom() + 20));
    ASSERT_LT(below.y(), list->height() - 1) << "the list has room below its row";
    EXPECT_EQ(list->grab().toImage().pixelColor(below), QColor(0x61, 0x7A, 0x97));
}

TEST(ScrapListPdf, RowsShowTheirOwnPagesThumbnail)
{
    const QString pdf = ViewerTestBooks::loadPdf();
    Recorder recorder;
    ViewerScrapListViewController panel;
    panel.setDelegate(&recorder);

    // The null image is no obstacle: the row first shows nothing and takes the page's thumbnail
    // when it is delivered.
    panel.doStartWithSourceData({bookmark(1)}, {pictureEntry(1, QImage())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.rowView(0)->picture().isNull(); }, 10000));
    // Thumbnail paths count pages from 0, so the bookmark on page 1 belongs to index 0.
    const QString first = ViewerTestBooks::pdfThumbnailPath(pdf, 0);
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(panel.rowView(0)->picture().size(), QImage(first).size());

    // Reloaded twice before any path can arrive: the late paths of the
    // earlier rows must not land on the rows shown now.
    panel.doStartWithSourceData({bookmark(1), bookmark(3)}, {});
    // Sorted, these become page 2 in row 0 and page 4 in row 1, hence the thumbnail indexes 1 and
    // 3 below.
    panel.doStartWithSourceData({bookmark(4), bookmark(2)}, {});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !panel.rowView(0)->picture().isNull() && !panel.rowView(1)->picture().isNull(); }, 10000));
    // Both rows have pictures by now. The extra wait lets results of the earlier loads arrive,
    // which would overwrite them if they were not told apart.
    QTest::qWait(100);
    EXPECT_EQ(panel.rowView(0)->picture().size(), QImage(ViewerTestBooks::pdfThumbnailPath(pdf, 1)).size());
    EXPECT_EQ(panel.rowView(1)->picture().size(), QImage(ViewerTestBooks::pdfThumbnailPath(pdf, 3)).size());
    // Rows are recognised by picture size alone, which proves something only if the two pages
    // differ in size.
    EXPECT_NE(QImage(ViewerTestBooks::pdfThumbnailPath(pdf, 1)).size(),
              QImage(ViewerTestBooks::pdfThumbnailPath(pdf, 3)).size());
}

} // namespace

// A row's page, date and time read on the plain row and on the chosen one,
// whose body is dimmed.
TEST_F(ScrapList, TheRowsTextsReadPlainAndChosen)
{
    start({bookmark(7)});
    panel.resize(800, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Plain comes first, since the click that chooses the row is not undone.
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "plain");
        if (chosen)
            QTest::mouseClick(panel.rowView(0), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        ScraplistTableCellView *row = panel.rowView(0);
        ASSERT_EQ(row->isSelete(), chosen);
        const QImage shot = row->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        for (QLabel *field : {row->pageTextField.data(), row->dateTextField.data(), row->timeTextField.data()}) {
            // The grab is in device pixels and the label's place in points. At a ratio of 2, a
            // field at (10, 5) is found at (20, 10) in the picture.
            const QRect box(field->mapTo(row, QPoint(0, 0)) * scale, field->size() * scale);
            const ScreenChecks::TextColours colours = ScreenChecks::sampleText(shot, box);
            EXPECT_TRUE(colours.ink) << field->text().toStdString();
            EXPECT_GE(colours.ratio, 4.5) << field->text().toStdString() << " " << colours.text.name().toStdString()
                                          << " on " << colours.background.name().toStdString();
        }
    }
}
