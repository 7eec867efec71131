/*
 * Shows page one of a four-page comic as a lone page in a spread container, once per reading
 * direction, and judges its place from a grab of the container's pixels. The half that should hold
 * the page must be almost wholly non-white and the other half wholly white.
 */
#include "BaseImageBaseView.h"
#include "ContentsDataLoader.h"
#include "PageImageCache.h"
#include "PagePairing.h"
#include "TarnoImageView.h"
#include "ViewerTestBooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The share of sampled pixels in the rectangle that are not white.
double inkShare(const QImage &image, const QRect &rect)
{
    int ink = 0;
    int all = 0;
    // Samples every second pixel, one in from the edges: a 30 x 90 half gives 14 columns by 44
    // rows, 616 samples.
    for (int y = rect.top() + 1; y < rect.bottom(); y += 2) {
        for (int x = rect.left() + 1; x < rect.right(); x += 2) {
            ++all;
            ink += image.pixelColor(x, y) != QColor(Qt::white);
        }
    }
    // A rectangle too small to sample gives 0 instead of dividing by zero.
    return all ? double(ink) / all : 0;
}

TEST(ComicSpreadGrab, TheLonePageOneStandsOnTheSideOfItsReadingDirection)
{
    ViewerTestBooks::loadComic(4);
    const struct {
        const char *name;
        int direction;
        bool onRight;
    } cases[] = {{"left to right: the right half", 0, true}, {"right to left: the left half", 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BaseImageBaseView container(QRect(0, 0, 60, 90));
        container.setPageMode(1, QSizeF(60, 90));
        container.setPageMode(2, QSizeF(60, 90));
        container.setScaleFactor(10, QSizeF());
        container.show();
        const PagePairing::Spread spread = PagePairing::spreadPages(1, c.direction, 0);
        container.setLeftPage(spread.left, spread.right);
        TarnoImageView *page = c.onRight ? container.rightPage() : container.leftPage();
        QElapsedTimer timer;
        timer.start();
        // The page appears only as events run, so this turns the event loop for up to five
        // seconds.
        while (container.shownPage(page) != 1 && timer.elapsed() < 5000)
            QTest::qWait(10);
        ASSERT_EQ(container.shownPage(page), 1);
        QTest::qWait(20);
        const QImage grab = container.grab().toImage();
        const int half = grab.width() / 2;
        const QRect left(0, 0, half, grab.height());
        const QRect right(half, 0, grab.width() - half, grab.height());
        EXPECT_GT(inkShare(grab, c.onRight ? right : left), 0.9);
        // Exactly zero: a single sampled pixel off white fails it.
        EXPECT_EQ(inkShare(grab, c.onRight ? left : right), 0.0);
    }
    PageImageCache::sharedCache().waitForDone();
    QCoreApplication::processEvents();
    ContentsDataLoader::sharedInstance().unload();
}

} // namespace
