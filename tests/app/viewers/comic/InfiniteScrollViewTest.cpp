/*
 * These tests drive a vertical strip of comic pages, which keeps its page views in a ring of
 * slots, and finish with one check of a tiled document view. The strip tests share a fixture that
 * loads a 20-page comic, builds the strip at a chosen page and reads the slots back as a sorted
 * list. Movement comes from direct calls or from synthetic wheel events. Some page loading is
 * deferred, so a test must process events before it looks at the slots.
 */
#include "BaseImageBaseView.h"
#include "ContentsDataLoader.h"
#include "InfiniteDocumentView.h"
#include "InfiniteScrollView.h"
#include "PageImageCache.h"
#include "PaxelScrollView.h"
#include "ViewerTestBooks.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class InfiniteScroll : public ::testing::Test {
protected:
    void SetUp() override { ViewerTestBooks::loadComic(20); }
    void TearDown() override
    {
        // The order matters: the strip goes before the comic it shows is unloaded, and running
        // decodes finish and queued events are delivered in between.
        strip.reset();
        PageImageCache::sharedCache().waitForDone();
        QCoreApplication::processEvents();
        ContentsDataLoader::sharedInstance().unload();
    }
    InfiniteScrollView &make(qint64 current, int total, const QSize &size = QSize(300, 200))
    {
        // On a second call the new strip is built before the assignment destroys the old one, so
        // references from an earlier call dangle afterwards.
        strip = std::make_unique<InfiniteScrollView>(QRect(QPoint(0, 0), size), current, QSizeF(60, 90), total);
        strip->show();
        QCoreApplication::processEvents();
        return *strip;
    }
    QList<qint64> loaded() const
    {
        QList<qint64> pages;
        for (int i = 0; i < InfiniteScrollView::RingSize; ++i) {
            // Page 0 marks an empty slot; real pages count from 1.
            if (strip->pageInSlot(i))
                pages << strip->pageInSlot(i);
        }
        // Slot order is not page order: page 13 sits in slot 0, ahead of page 7 in slot 7.
        std::sort(pages.begin(), pages.end());
        return pages;
    }
    void wheel(int angleY)
    {
        QWidget *viewport = strip->scrollView()->viewport();
        const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
        QCoreApplication::processEvents();
    }
    // Null until make() runs; loaded() and wheel() dereference it, so make() comes first.
    std::unique_ptr<InfiniteScrollView> strip;
};

TEST_F(InfiniteScroll, ThreePagesOpenedAtPageOneLoadThemAll)
{
    make(1, 3);
    EXPECT_EQ(loaded(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(strip->contentView()->height(), 3 * strip->pageHeight());
    // Page 1 is at the top of the strip, in view.
    EXPECT_EQ(strip->scrollView()->verticalScrollBar()->value(), 0);
}

TEST_F(InfiniteScroll, StepsOneForwardLoadAndOneBackKeepsEveryPage)
{
    make(9, 20);
    const QList<qint64> before = loaded();
    // The child count would reveal a page view created or left behind outside the slots.
    const int children = int(strip->contentView()->children().size());
    // This steps back, 9 to 8, while each test() below steps forward: 8, 9, 10.
    strip->test2();
    EXPECT_EQ(strip->currentPage(), 8);
    EXPECT_EQ(loaded(), before) << "nothing is loaded or removed";
    EXPECT_EQ(strip->contentView()->children().size(), children);
    strip->test();
    strip->test();
    EXPECT_EQ(strip->currentPage(), 10);
}

TEST_F(InfiniteScroll, TheRingReplacesPagesThirteenApart)
{
    make(9, 20);
    EXPECT_EQ(loaded(), (QList<qint64>{7, 8, 9, 10, 11}));
    // Page 11 needs two pages ahead, so 13 is wanted, and 13 % 13 gives slot 0.
    strip->moveToNextPage(11);
    EXPECT_EQ(strip->pageInSlot(0), 0); // deferred
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->currentPage(), 11);
    EXPECT_EQ(strip->pageInSlot(0), 13);

    strip->loadPage(14);
    EXPECT_EQ(strip->pageInSlot(1), 14);
    strip->moveToPreviousPage(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->pageInSlot(8), 8);

    // Page 14's view replaces page 1's in slot 1.
    make(1, 20);
    // QPointer clears itself when its object is destroyed, so the later check proves that
    // loadPage() deletes the displaced view at once, with no events processed.
    QPointer<BaseImageBaseView> first = strip->slot(1);
    ASSERT_TRUE(first);
    strip->loadPage(14);
    EXPECT_EQ(strip->pageInSlot(1), 14);
    EXPECT_FALSE(first);
    EXPECT_LE(loaded().size(), InfiniteScrollView::RingSize);
}

TEST_F(InfiniteScroll, OpeningAtPageFiveOfTwentyScrollsFifteenPagesAboveTheBottom)
{
    make(5, 20);
    // Pages 6 to 20 lie below page 5, which makes 15 page heights. Measured from the bottom, the
    // position is unaffected by pages added above.
    EXPECT_EQ(strip->bottomBasedScrollY(), 15 * strip->pageHeight());
    // Growing the strip upwards keeps the page in view.
    strip->loadPage(1);
    EXPECT_EQ(strip->contentView()->height(), 20 * strip->pageHeight());
    EXPECT_EQ(strip->bottomBasedScrollY(), 15 * strip->pageHeight());
    const BaseImageBaseView *five = strip->slot(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(strip->contentView()->height() - (five->y() + five->height()), 15 * strip->pageHeight());
}

TEST_F(InfiniteScroll, AWheelMovementWithinTheShownPageChangesNothing)
{
    make(5, 20, QSize(300, 400));
    wheel(120); // upwards, still inside page 5
    EXPECT_EQ(strip->currentPage(), 5);
    EXPECT_EQ(loaded(), (QList<qint64>{3, 4, 5, 6, 7}));
    // Far down moves on and loads two ahead.
    strip->scrollView()->verticalScrollBar()->setValue(strip->scrollView()->verticalScrollBar()->value()
                                                       + 2 * strip->pageHeight() + 10);
    // The exact page reached is left open; what must hold is that it is past 5 and the page two
    // ahead is loaded.
    wheel(-120);
    EXPECT_GT(strip->currentPage(), 5);
    EXPECT_TRUE(loaded().contains(strip->currentPage() + 2));
}

TEST_F(InfiniteScroll, APageNarrowerThanTheStripIsCentred)
{
    make(1, 3, QSize(600, 200));
    const BaseImageBaseView *page = strip->slot(1);
    ASSERT_TRUE(page);
    // 60 x 90 fitted into the page height: 133 wide.
    EXPECT_LT(page->width(), strip->contentView()->width());
    // For a strip 600 wide, (600 - 133) / 2 is about 233; the tolerance of 1 absorbs rounding.
    EXPECT_NEAR(page->x(), (strip->contentView()->width() - page->width()) / 2, 1);
}

TEST(InfiniteDocument, TilesOfTheVisiblePartInACheckerboard)
{
    InfiniteDocumentView view(QRect(0, 0, 600, 300));
    view.show();
    view.layoutDocumentView();
    // Columns 0-2, rows 0-1; column + row even.
    EXPECT_EQ(view.visitedTiles(), (QList<InfiniteDocumentView::TileKey>{{0, 0}, {1, 1}, {2, 0}}));
    // QRect takes width and height last, so this covers pixels 50 to 199 on both axes.
    EXPECT_EQ(view.missingTileRects().first(), QRect(50, 50, 150, 150));
}

} // namespace
