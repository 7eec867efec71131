// The library grid's first paint and one screen of scrolling, on a shelf of
// ten thousand books, against the floor of painting the same number of cells
// (a cached pixmap and two text lines each) straight into an image.
#include "BookshelfKCollectionViewItem.h"
#include "CoverImageLoader.h"
#include "OrvelCollectionView.h"
#include "OrvelCollectionViewDataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBooks = 10000;
// Covers repeat, so that all of them fit the loader's memory cache.
constexpr int kCovers = 200;
// Four columns and three rows of 198 by 270 cells, 792 by 810 pixels.
const QSize kViewport(4 * 198, 3 * 270);

class ShelfSource : public OrvelCollectionViewDataSource {
public:
    quint64 collectionViewNumberOfItemsInSection(OrvelCollectionView *, qint64) override { return kBooks; }
    quint64 collectionViewDetailHeightOfItemsInSection(OrvelCollectionView *, qint64) override { return 290; }
    // Reuses a cell the view has released. A null result, whether none is waiting or it has
    // another type, leads to a new cell under the same identifier, so that later calls can find it
    // again.
    std::shared_ptr<OrvelCollectionViewItemBase> collectionViewItemAtIndexInSection(OrvelCollectionView *view,
                                                                                  qint64 index, qint64) override
    {
        auto item = std::dynamic_pointer_cast<BookshelfKCollectionViewItem>(
            view->dequeueReusableItemWithIdentifier(QStringLiteral("OrvelCollectionViewItem")));
        if (!item)
            item = std::make_shared<BookshelfKCollectionViewItem>(OrvelCollectionViewItemLayout::defaultLayout(),
                                                                  QStringLiteral("OrvelCollectionViewItem"));
        // All fields are set on each call, because a reused cell was last filled for another
        // index.
        item->setBookTitleString(QStringLiteral("Book %1").arg(index));
        item->setImageUrl(QString());
        // Must spell the path exactly as the benchmark does when it fills the loader's cache. Book
        // 450 uses /covers/50.png.
        item->setImagePath(QStringLiteral("/covers/%1.png").arg(index % kCovers));
        item->setStatusInfo(int(index % 3));
        return item;
    }
};

// The image and cover are made before the clock starts, so only drawing is timed. Cell 5 lands at
// x = 198, y = 270, with its cover 39 pixels in, which centres 120 in 198.
double floorPaint(int cells)
{
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    QPixmap cover(120, 170);
    cover.fill(Qt::darkGray);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    for (int i = 0; i < cells; ++i) {
        const int x = (i % 4) * 198, y = (i / 4) * 270;
        painter.drawPixmap(x + 39, y + 24, cover);
        painter.drawText(QRect(x + 12, y + 206, 174, 18), Qt::AlignHCenter, QStringLiteral("Book %1").arg(i));
        painter.drawText(QRect(x + 12, y + 224, 174, 18), Qt::AlignHCenter, QStringLiteral("Author %1").arg(i));
    }
    // Ends painting before the clock is read, so that no drawing is left pending.
    painter.end();
    benchmark::DoNotOptimize(image.bits());
    return double(timer.nsecsElapsed());
}

// Returns nanoseconds for painting the viewport into a fresh image, whose allocation is not timed.
double render(OrvelCollectionView &grid)
{
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    // As on screen: the grid paints its own background, no window background under it.
    grid.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.bits());
    return double(timer.nsecsElapsed());
}

void BM_GridFirstPaintAndScroll(benchmark::State &state)
{
    // Declared before the grid, which gets a plain pointer to it, so that it is destroyed after
    // the grid.
    ShelfSource source;
    OrvelCollectionView grid;
    // Without a frame or scroll bar the viewport keeps the full 792 pixels that four columns need.
    grid.setFrameShape(QFrame::NoFrame);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setDataSource(&source);
    grid.setItemSize(QSizeF(198, 270));
    grid.setBackgroundColor(QColor(0x18, 0x22, 0x2F)); // the library grid's background
    grid.resize(kViewport);
    grid.show();
    // Lets the show and resize events run now, so they do not fall into the first measurement.
    QCoreApplication::processEvents();
    // Sixteen cells: a viewport three rows high touches four rows when it is scrolled between row
    // edges.
    const int cells = int((kViewport.height() / 270 + 1) * 4);
    QPixmap cover(120, 170);
    cover.fill(Qt::darkGray);
    // Caches all covers under the path and size in advance, so that the measurements involve no
    // image decoding.
    for (int i = 0; i < kCovers; ++i)
        CoverImageLoader::sharedLoader().cachePixmap(QStringLiteral("/covers/%1.png").arg(i), QSize(120, 170), cover);
    render(grid); // warm the pixmap cache of the cell pictures

    double firstPaint = 0, scroll = 0, floor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        grid.reloadData();
        // Called directly, since the loop processes no events that could trigger it.
        grid.updateVisibleRect();
        firstPaint += double(timer.nsecsElapsed()) + render(grid);

        timer.restart();
        auto *bar = grid.verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep());
        scroll += double(timer.nsecsElapsed()) + render(grid);
        floor += floorPaint(cells);
        // Goes back to the top at the end of the shelf; otherwise later iterations would time a
        // scroll that moves nothing.
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
    }
    const double n = double(state.iterations());
    state.counters["first_paint_ms"] = firstPaint / n / 1e6;
    state.counters["scroll_ms"] = scroll / n / 1e6;
    state.counters["floor_ms"] = floor / n / 1e6;
    // Both sums cover the same iterations, so the ratio needs no division by n.
    state.counters["first_paint_ratio"] = firstPaint / floor;
    state.counters["scroll_ratio"] = scroll / floor;
}
BENCHMARK(BM_GridFirstPaintAndScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, which reads it to choose the platform, so no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
