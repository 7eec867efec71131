/*
 * Drives the detail pane of a single book and that of a set directly, without the library screen
 * around them. A test makes a record with the fixture's helpers, fills a pane through
 * initWithBookInfo, and then calls the handlers behind the buttons or clicks a volume. What
 * follows is checked in up to four places: the shared book record, the pane's widgets, the row
 * stored locally and the requests that reached the fake store. One pane is often filled several
 * times, which shows whether anything of the previous book is left behind.
 */
#include "LibraryScreenStoreTest.h"

#include "EbookPurchaseSetCollectionItemView.h"
#include "EbookPurchaseSetCollectionView.h"
#include "EbookPurchaseSetCollectionViewItem.h"
#include "LibraryBookActions.h"
#include "MyLibraryCollectionListDetailView.h"
#include "MyLibraryCollectionListSetDetailView.h"
#include "MyLibraryCollectionListSetDetailViewDelegate.h"
#include "OrvelButton.h"
#include "PaintCounter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

// Takes the place of the list that owns a set pane. Calls are written down in order together with
// the book's id, so one comparison shows what was called, for which volume and in which sequence.
class PaneHost : public MyLibraryCollectionListSetDetailViewDelegate {
public:
    QStringList events;
    void closeDetailViewFromList() override { events << "close"; }
    void openBook(const std::shared_ptr<CoreBookInfo> &b) override { events << "open " + b->uniqueId; }
    void deleteBook(const std::shared_ptr<CoreBookInfo> &b) override { events << "delete " + b->uniqueId; }
};

} // namespace

using DetailPaneTest = LibraryScreenStoreTest;

TEST_F(DetailPaneTest, StarsFollowTheClicks)
{
    auto b = saved(QStringLiteral("a"));
    b->favor = 3;
    MyLibraryCollectionListDetailView pane;
    pane.resize(719, 270);
    pane.initWithBookInfo(b, 0, 198);
    EXPECT_EQ(pane.shownFavor(), 3);
    struct Step {
        const char *name;
        int star;
        int favor;
    };
    // The steps share one book, so each begins where the one before ended: a press on star 1 while
    // the rating is 1 gives 0, and the next press gives 1 again. Star 7 leaves the 5 as it was.
    const QList<Step> steps{{"star 4", 4, 4}, {"star 1 lights one", 1, 1}, {"star 1 again lights none", 1, 0},
                            {"star 1 once more", 1, 1},  {"star 5", 5, 5},  {"no such star", 7, 5}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        pane.favorPress(s.star);
        EXPECT_EQ(b->favor, s.favor);
        EXPECT_EQ(pane.shownFavor(), s.favor);
    }
    // A store book's rating goes to the store as an update.
    EXPECT_TRUE(sentStatusCodes().contains(QStringLiteral("U")));
}

TEST_F(DetailPaneTest, TheStarsUpToTheChosenOneAreRepaintedAtOnce)
{
    auto b = saved(QStringLiteral("a"));
    // Starting from no stars, a press on the fourth changes exactly the first four pictures.
    b->favor = 0;
    MyLibraryCollectionListDetailView pane;
    pane.resize(719, 290);
    pane.initWithBookInfo(b, 0, 198);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // The window's first painting has to be over before the counter is installed, or star 5 would
    // be counted as painted too.
    QTest::qWait(50);
    PaintCounter counter;
    for (OrvelButton *star : pane.favorButtons)
        star->installEventFilter(&counter);
    pane.favorPress(4);
    // A repaint is only queued by the press; the paint events arrive while the event loop runs
    // here.
    QTest::qWait(50);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        OrvelButton *star = pane.favorButtons[size_t(i)];
        // Stars 1 to 4 changed their picture and are drawn again; star 5 did not change.
        EXPECT_EQ(counter.paints.value(star) > 0, i < 4);
    }
}

TEST_F(DetailPaneTest, ReadAllTogglesTheCountAndNeverGoesBelowZero)
{
    auto b = saved(QStringLiteral("a"));
    MyLibraryCollectionListDetailView pane;
    pane.initWithBookInfo(b, 0, 198);
    // The record is changed after the pane was filled, so a count of 3 below shows that the press
    // works from the record as it is now.
    b->finishRead = CoreBookInfo::Opened;
    b->finishReadCount = 2;
    pane.bookReadAll();
    EXPECT_EQ(b->finishRead, CoreBookInfo::ReadToEnd);
    EXPECT_EQ(b->finishReadCount, 3);
    EXPECT_TRUE(pane.bookReadAllButton->normalImageName().contains(QStringLiteral("readingcancel")));
    // The second press takes the first one back: the count goes 2, 3, 2, and the finishing date is
    // emptied.
    pane.bookReadAll();
    EXPECT_EQ(b->finishRead, CoreBookInfo::Opened);
    EXPECT_EQ(b->finishReadCount, 2);
    EXPECT_TRUE(b->finishReadDateStr.isEmpty());
    EXPECT_FALSE(pane.bookReadAllButton->normalImageName().contains(QStringLiteral("readingcancel")));

    // Marked as read with a count of 0, the book would come to -1 if the press simply subtracted
    // one.
    b->finishRead = CoreBookInfo::ReadToEnd;
    b->finishReadCount = 0;
    pane.bookReadAll();
    EXPECT_EQ(b->finishReadCount, 0);
}

TEST_F(DetailPaneTest, AnImportedBookIsSavedLocallyAndNeverSent)
{
    auto b = imported(QStringLiteral("own"));
    // Emptied here so that the date found in the stored row at the end must come from the presses.
    b->lastUpdateDateStr = QStringLiteral("");
    MyLibraryCollectionListDetailView pane;
    pane.initWithBookInfo(b, 1, 198);
    // Requests made during the preparation are dropped, so only those of the two presses can be
    // found.
    store.clearRequests();
    pane.favorPress(4);
    pane.bookReadAll();
    EXPECT_TRUE(requestsTo(StatePath).isEmpty());
    // The row is read back from the local database rather than from b, which would show the change
    // even if nothing had been saved.
    auto row = stored(QStringLiteral("own"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->favor, 4);
    EXPECT_EQ(row->finishRead, CoreBookInfo::ReadToEnd);
    EXPECT_FALSE(row->lastUpdateDateStr.isEmpty());
}

TEST_F(DetailPaneTest, AFailedUpdateKeepsTheChangeLocallyAndTheButtonShowsTheRecord)
{
    auto b = saved(QStringLiteral("a"));
    MyLibraryCollectionListDetailView pane;
    pane.initWithBookInfo(b, 0, 198);
    // From here the state request is answered with status 500, so the local row is the only place
    // left to hold the changes.
    store.setReply(StatePath, FakeStore::Reply::json("{}", 500));
    pane.bookReadAll();
    EXPECT_EQ(b->finishRead, CoreBookInfo::ReadToEnd);
    EXPECT_TRUE(pane.bookReadAllButton->normalImageName().contains(QStringLiteral("readingcancel")));
    // A second change after a failed first one: the stored row must end up with both.
    pane.favorPress(2);
    auto row = stored(QStringLiteral("a"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->finishRead, CoreBookInfo::ReadToEnd);
    EXPECT_EQ(row->favor, 2);
}

TEST_F(DetailPaneTest, ArrowsAndLinesOfBothPanes)
{
    auto b = saved(QStringLiteral("a"));
    b->authorName = QStringLiteral("Kim");
    b->publishingName = QStringLiteral("Pub");
    MyLibraryCollectionListDetailView pane;
    pane.initWithBookInfo(b, 0, 198);
    // The arrow stands at index times item width plus half an item less 45: 99 - 45 = 54 for
    // column 0, and 396 + 54 = 450 for column 2.
    EXPECT_EQ(pane.arrowPlace(), 54);
    EXPECT_EQ(pane.authorNpublisher->text(), QStringLiteral("Kim 저 | Pub"));
    pane.initWithBookInfo(b, 2, 198);
    EXPECT_EQ(pane.arrowPlace(), 2 * 198 + 99 - 45);

    auto pdf = imported(QStringLiteral("pdf"));
    pdf->contentsType = QStringLiteral("PDF");
    pane.initWithBookInfo(pdf, 0, 198);
    // The pane showed "Kim 저 | Pub" just before, so an empty text also proves that the old line
    // was cleared.
    EXPECT_EQ(pane.authorNpublisher->text(), QString());
    // With the label's default format a title containing something like <b> could be read as
    // markup instead of being shown as written.
    EXPECT_EQ(pane.bookTitle->textFormat(), Qt::PlainText);

    MyLibraryCollectionListSetDetailView setPane;
    // No item width is passed to the set pane, yet its arrow for the first column has to be at the
    // same place.
    setPane.initWithBookInfo(setOf(QStringLiteral("s"), 2), 0);
    EXPECT_EQ(setPane.arrowPlace(), 54);
}

TEST_F(DetailPaneTest, ChoosingASecondVolumeMovesRatingAndReadAllToIt)
{
    auto set = setOf(QStringLiteral("s"), 3);
    PaneHost host;
    MyLibraryCollectionListSetDetailView pane;
    pane.setSetDelegate(&host);
    pane.resize(719, 270);
    pane.show();
    pane.initWithBookInfo(set, 1);
    const auto volumes = pane.setList();
    ASSERT_EQ(volumes.size(), 3);
    // The 1 given to initWithBookInfo is the set's place in the grid, not a volume: the pane
    // starts with volume 0.
    EXPECT_EQ(pane.setBookInfo(), volumes.at(0));
    EXPECT_EQ(pane.setBookTitle->text(), QStringLiteral("Set s"));
    const auto items = pane.bookPurchaseSetCollectionView->items();
    ASSERT_EQ(items.size(), 3);

    // A double click's second press chooses nothing; a single click does.
    QTest::mouseDClick(items.at(2)->view(), Qt::LeftButton);
    QTest::mouseClick(items.at(1)->view(), Qt::LeftButton);
    EXPECT_EQ(pane.setBookInfo(), volumes.at(1));
    EXPECT_EQ(pane.setListNum(), 1);
    EXPECT_EQ(pane.bookTitle->text(), volumes.at(1)->title);
    // Two titles with different behaviour: bookTitle follows the chosen volume while setBookTitle
    // keeps naming the set.
    EXPECT_EQ(pane.setBookTitle->text(), QStringLiteral("Set s"));

    pane.favorPress(4);
    EXPECT_EQ(volumes.at(1)->favor, 4);
    // The volumes are separate records, so the one chosen before must keep its own rating.
    EXPECT_EQ(volumes.at(0)->favor, 0);
    pane.bookReadAll();
    EXPECT_EQ(volumes.at(1)->finishRead, CoreBookInfo::ReadToEnd);
    EXPECT_NE(volumes.at(0)->finishRead, CoreBookInfo::ReadToEnd);
    pane.bookOpen();
    pane.bookDelete();
    pane.closeDetailView();
    // The id s-1 belongs to the volume at index 1, so opening and deleting also go to the chosen
    // volume and not to the set or its first volume.
    EXPECT_EQ(host.events, QStringList({"open s-1", "delete s-1", "close"}));
}

TEST_F(DetailPaneTest, TheAuthorLineLeavesOutWhatTheRecordLacks)
{
    struct Case {
        const char *author;
        const char *publisher;
        const char *line;
    };
    // The bar appears only between two parts that are both there, and the word after the author
    // only with an author. A publisher of one blank counts as missing, so no bar is left at the
    // end.
    const Case cases[] = {{"Kim", "Pub", "Kim 저 | Pub"}, {"Kim", "", "Kim 저"}, {"", "Pub", "Pub"}, {"", "", ""},
                          {"Kim", " ", "Kim 저"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LibraryBookActions::authorAndPublisher(QString::fromUtf8(c.author), QString::fromUtf8(c.publisher)),
                  QString::fromUtf8(c.line));
    }
}

TEST_F(DetailPaneTest, TheSetPanesLineRunsAboveTheVolumesTextsAndNoSeparatorDangles)
{
    auto set = setOf(QStringLiteral("s"), 2);
    // The pane's author line is taken from a volume, so the volumes are changed and not the set's
    // own record.
    for (const auto &volume : set->setEbookList) {
        volume->authorName = QStringLiteral("정민");
        volume->publishingName = QStringLiteral("");
    }
    MyLibraryCollectionListSetDetailView pane;
    pane.resize(1100, 290);
    pane.initWithBookInfo(set, 0);
    EXPECT_EQ(pane.authorNpublisher->text(), QStringLiteral("정민 저"));
    const QRect line = pane.lineView->geometry();
    // QRect::bottom is the last row inside the rectangle, so a strict comparison means that title
    // and line share no pixel row.
    EXPECT_LT(pane.setBookTitle->geometry().bottom(), line.top());
    // The casts give the braced list a single element type, which the loop needs when the labels
    // are of different classes.
    for (QWidget *text : {static_cast<QWidget *>(pane.bookTitle), static_cast<QWidget *>(pane.authorNpublisher),
                          static_cast<QWidget *>(pane.datePurchasedNdateDownload)}) {
        SCOPED_TRACE(text->objectName().toStdString());
        EXPECT_GT(text->geometry().top(), line.bottom());
    }
    // The buttons stay inside the pane.
    EXPECT_TRUE(pane.backgroundView->rect().contains(pane.bookOpenButton->geometry()));
}

TEST_F(DetailPaneTest, AnImportedComicsPaneHasNoEmptyAuthorLine)
{
    auto comic = imported(QStringLiteral("comic"));
    comic->contentsType = QStringLiteral("CPUB");
    MyLibraryCollectionListDetailView pane;
    pane.resize(719, 290);
    pane.initWithBookInfo(comic, 0, 198);
    // The store line names the record's file type as the pane always does.
    EXPECT_TRUE(pane.sellerNfileSizeNviewer->text().endsWith(QStringLiteral("| CPUB")));
    // The pane is never shown in this test, so isVisible would be false for every child; isHidden
    // tells whether this label itself was hidden.
    EXPECT_TRUE(pane.authorNpublisher->isHidden());
    // The date line takes the author's place right under the title.
    EXPECT_EQ(pane.datePurchasedNdateDownload->y(), pane.bookTitle->y() + 32);

    // The same pane then gets a book with an author: the line hidden for the comic has to come
    // back and push the date line down again.
    auto epub = imported(QStringLiteral("own"));
    epub->contentsType = QStringLiteral("EPUB");
    epub->authorName = QStringLiteral("Kim");
    pane.initWithBookInfo(epub, 0, 198);
    EXPECT_FALSE(pane.authorNpublisher->isHidden());
    EXPECT_GT(pane.datePurchasedNdateDownload->y(), pane.authorNpublisher->y());
}
