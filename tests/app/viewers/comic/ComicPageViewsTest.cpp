/*
 * Checks the widgets that show comic pages, from the single picture up to the scroll area around
 * it. TarnoImageView scales and paints one image or PDF page, BaseImageBaseView lays out one or
 * two such pictures, and CenteringClipView decides where the result stands in the view. The later
 * tests load real pages through ComicImageBaseView or its base and a PageImageCache; there the
 * images arrive through the event loop, so the tests have to let it run before they look. Zoom is
 * given as a step number: 0 fits, 2 fits the width, 1 and 6 give the actual size.
 */
#include "BaseImageBaseView.h"
#include "CenteringClipView.h"
#include "ComicImageBaseView.h"
#include "ContentsDataLoader.h"
#include "PageImageCache.h"
#include "TarnoImageView.h"
#include "ViewerPageScroller.h"
#include "PdfFixture.h"
#include "ViewerTestBooks.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <poppler-qt6.h>

namespace {

// The page size most cases start from, in the proportion 2 to 3. A spread of two such pages is
// 1200 x 900.
const QSizeF Base(600, 900);

QSize containerSize(int mode, int step, const QSizeF &view)
{
    BaseImageBaseView container(QRect(0, 0, 100, 100));
    // Mode 1 is set even when a spread is wanted, so the spread cases also pass through the change
    // from one page to two.
    container.setPageMode(1, Base);
    if (mode == 2)
        container.setPageMode(2, Base);
    return container.setScaleFactor(step, view).size();
}

TEST(ComicPageViews, ContainerZoomTable)
{
    const struct {
        const char *name;
        int mode, step;
        // Fit takes the smaller of the two ratios: in 1000 x 600 a page scales by 600 / 900 to 400
        // x 600, in 300 x 600 by 300 / 600 to 300 x 450. The percentage steps do not use the view,
        // hence the empty sizes. Steps outside the table fall back to the actual size.
        QSizeF view;
        QSize size;
    } cases[] = {
        {"page, fit, view wider than the page: fits the height", 1, 0, QSizeF(1000, 600), QSize(400, 600)},
        {"page, fit, view narrower: fits the width", 1, 0, QSizeF(300, 600), QSize(300, 450)},
        {"spread, fit, view wider: fits the height", 2, 0, QSizeF(1000, 600), QSize(800, 600)},
        {"spread, fit, view narrower: fits the width", 2, 0, QSizeF(600, 600), QSize(600, 450)},
        {"page, actual size", 1, 1, QSizeF(10, 10), QSize(600, 900)},
        {"page, fit width", 1, 2, QSizeF(300, 10), QSize(300, 450)},
        {"spread, fit width", 2, 2, QSizeF(600, 10), QSize(600, 450)},
        {"page, 25 %", 1, 3, QSizeF(), QSize(150, 225)},
        {"spread, 75 %", 2, 5, QSizeF(), QSize(900, 675)},
        {"page, 200 %", 1, 10, QSizeF(), QSize(1200, 1800)},
        {"spread, 200 % is 4 bw x 2 bh", 2, 10, QSizeF(), QSize(2400, 1800)},
        {"page, step outside the steps", 1, 11, QSizeF(1000, 600), QSize(600, 900)},
        {"spread, negative step", 2, -1, QSizeF(1000, 600), QSize(1200, 900)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containerSize(c.mode, c.step, c.view), c.size);
    }
}

TEST(ComicPageViews, PageModesKeepWhatIsSetAndDoubleTheWidth)
{
    BaseImageBaseView container(QRect(0, 0, 100, 100));
    container.setPageMode(1, Base);
    container.setScaleFactor(6, QSizeF(1000, 1000));
    ASSERT_TRUE(container.singlePage());
    EXPECT_EQ(container.size(), QSize(600, 900));

    // The mode already set changes nothing, even with another size.
    TarnoImageView *single = container.singlePage();
    // The picture's address is compared as well as the size, since a rebuilt picture would lose
    // the image it shows.
    container.setPageMode(1, QSizeF(10, 10));
    EXPECT_EQ(container.singlePage(), single);
    EXPECT_EQ(container.originalImageSize(), Base);

    container.setPageMode(2, Base);
    EXPECT_FALSE(container.singlePage());
    ASSERT_TRUE(container.leftPage() && container.rightPage());
    // No zoom call comes in between: the change of mode itself lays out the two pictures side by
    // side and sizes the container around them.
    EXPECT_EQ(container.size(), QSize(1200, 900));
    EXPECT_EQ(container.leftPage()->geometry(), QRect(0, 0, 600, 900));
    EXPECT_EQ(container.rightPage()->geometry(), QRect(600, 0, 600, 900));

    container.setPageMode(1, Base);
    EXPECT_EQ(container.size(), QSize(600, 900));
    EXPECT_FALSE(container.leftPage());

    // Modes other than 1 and 2 have no pictures and keep their frame.
    container.setPageMode(3, Base);
    EXPECT_FALSE(container.singlePage());
    // Step 10 would make a page 1200 x 1800. Without pictures the frame stays, yet the step is
    // stored, as the next line checks.
    EXPECT_EQ(container.setScaleFactor(10, QSizeF()).size(), QSize(600, 900));
    EXPECT_EQ(container.scaleFactor(), 10);
}

TEST(ComicPageViews, PictureZoomFitsTheHeightAndGuardsAnEmptyBase)
{
    TarnoImageView picture(QRect(0, 0, 50, 70), Base);
    EXPECT_EQ(picture.setScaleFactor(0, QSizeF(1000, 300)).size(), QSize(200, 300));
    // A picture on its own fits the height even where it then sticks out sideways: 300 / 900 of
    // 600 is 200, in a view 100 wide. The container's fit would have turned to the width here.
    EXPECT_EQ(picture.setScaleFactor(0, QSizeF(100, 300)).size(), QSize(200, 300));
    EXPECT_EQ(picture.setScaleFactor(2, QSizeF(300, 10)).size(), QSize(300, 450));
    EXPECT_EQ(picture.setScaleFactor(42, QSizeF(300, 10)).size(), QSize(600, 900));

    TarnoImageView empty(QRect(0, 0, 50, 70), QSizeF());
    // A ratio against an empty base size would divide by zero, so these steps must leave the frame
    // at 50 x 70.
    for (int step : {0, 2, 6, 10})
        EXPECT_EQ(empty.setScaleFactor(step, QSizeF(1000, 300)).size(), QSize(50, 70)) << step;
    // The first image gives the base size.
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(Qt::red);
    empty.setImage(image);
    EXPECT_EQ(empty.originalImageSize(), QSizeF(60, 90));
    // With the base now 60 x 90, a height of 180 doubles it to 120 x 180.
    EXPECT_EQ(empty.setScaleFactor(0, QSizeF(1000, 180)).size(), QSize(120, 180));
}

TEST(ComicPageViews, APictureShowsAPdfPageAndPaintsItsSelectionOverIt)
{
    PdfFixture pdf;
    pdf.addPage(QSizeF(200, 300));
    const std::shared_ptr<Poppler::Document> document(Poppler::Document::loadFromData(pdf.bytes()).release());
    ASSERT_TRUE(document);
    TarnoImageView picture(QRect(0, 0, 10, 10), QSizeF());
    picture.setPdfPage(document, 0);
    ASSERT_TRUE(picture.pdfPage());
    EXPECT_EQ(picture.originalImageSize(), QSizeF(200, 300)) << "the page's size in points";
    // Actual size gives one pixel to a point, so the positions read below can be worked out
    // directly from the selection's points.
    ASSERT_EQ(picture.setScaleFactor(6, QSizeF(1000, 1000)).size(), QSize(200, 300));
    // Grabs the picture anew at every call, so that a reading after a change shows the change.
    const auto pixel = [&picture](int x, int y) { return QColor(picture.grab().toImage().pixel(x, y)); };
    EXPECT_EQ(pixel(100, 150), QColor(Qt::white)) << "the page is drawn";

    // 30 x 40 points, 20 points above the bottom edge.
    picture.setSelectionBoundsList({QStringLiteral("{{10, 20}, {30, 40}}")});
    // PDF coordinates rise from the bottom edge: 20 to 60 points up on a page 300 high is y 240 to
    // 280 in the widget, and x runs from 10 to 40. The four outside points lie 5 pixels beyond one
    // edge each.
    const QColor selected = pixel(25, 260);
    // Blue at half opacity over white halves red and green from 255 to about 127 and leaves blue
    // full. The tolerance takes up rounding in the blending.
    EXPECT_NEAR(selected.red(), 127, 2);
    EXPECT_NEAR(selected.green(), 127, 2);
    EXPECT_EQ(selected.blue(), 255);
    for (const QPoint &outside : {QPoint(25, 235), QPoint(25, 285), QPoint(5, 260), QPoint(45, 260)})
        EXPECT_EQ(pixel(outside.x(), outside.y()), QColor(Qt::white)) << outside.x() << "," << outside.y();

    // An image replaces the page; a page the document lacks shows nothing.
    QImage red(20, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    picture.setImage(red);
    EXPECT_FALSE(picture.pdfPage());
    // The document has one page, so index 3 does not exist. The red image set just before must go
    // too, or the picture would still show a page that was not asked for.
    picture.setPdfPage(document, 3);
    EXPECT_FALSE(picture.pdfPage());
    EXPECT_TRUE(picture.image().isNull());
    picture.setPdfPage(nullptr, 0);
    EXPECT_FALSE(picture.pdfPage());
}

// A page of other proportions than the book's first (a landscape double
// page among portrait ones) keeps its own shape, whole and centred in its
// picture, rather than being squeezed into the first page's shape.
TEST(ComicPageViews, APageOfOtherProportionsKeepsItsShape)
{
    const struct {
        const char *name;
        QSize image;
        // The image is scaled by the smaller ratio and centred: 600 x 300 goes by 0.5 to 300 x 150
        // with (450 - 150) / 2 = 150 above it. The narrow one keeps its size and gets (300 - 100)
        // / 2 = 100 on the left.
        QRect drawn; // where the page shows inside the 300 x 450 picture
    } cases[] = {
        {"landscape", QSize(600, 300), QRect(0, 150, 300, 150)},
        {"narrow", QSize(100, 450), QRect(100, 0, 100, 450)},
        {"same shape", QSize(600, 900), QRect(0, 0, 300, 450)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TarnoImageView picture(QRect(0, 0, 300, 450), QSizeF(300, 450));
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture.setImage(image);
        const QImage shown = picture.grab().toImage();
        // Four points near the middles of the edges and one in the centre. Comparing redness with
        // contains() checks both that the page is drawn in its place and that the margins stay
        // free of it.
        for (const QPoint &p : {QPoint(150, 5), QPoint(150, 444), QPoint(5, 225), QPoint(294, 225), QPoint(150, 225)})
            EXPECT_EQ(QColor(shown.pixel(p)) == QColor(Qt::red), c.drawn.contains(p)) << p.x() << "," << p.y();
    }
}

TEST(ComicPageViews, RectanglesReadFromTheirTextForm)
{
    // The form is {{x, y}, {width, height}}. Signs, decimals and exponents are read; a missing
    // second pair counts as zero, and text without numbers gives an empty rectangle.
    const std::pair<const char *, QRectF> cases[] = {
        {"{{10, 20}, {30, 40}}", QRectF(10, 20, 30, 40)},
        {"{{1.5, -2}, {3, 4e1}}", QRectF(1.5, -2, 3, 40)},
        {"{{1, 2}}", QRectF(1, 2, 0, 0)},
        {"nothing", QRectF()},
    };
    for (const auto &[text, rect] : cases)
        EXPECT_EQ(TarnoImageView::rectFromString(QString::fromLatin1(text)), rect) << text;
}

TEST(ComicPageViews, ContainerWithAnEmptyBaseSizeKeepsItsFrame)
{
    BaseImageBaseView container(QRect(0, 0, 80, 120));
    container.setPageMode(1, QSizeF());
    // Read after the mode is set, because that call may itself resize the container. What is
    // checked is that zooming does not change the frame further.
    const QSize frame = container.size();
    EXPECT_EQ(container.setScaleFactor(0, QSizeF(1000, 600)).size(), frame);
    EXPECT_EQ(container.setScaleFactor(2, QSizeF(1000, 600)).size(), frame);
}

TEST(ComicPageViews, CentringAndClampingOfTheScrollPoint)
{
    const struct {
        const char *name;
        QPointF proposed;
        QSizeF visible, document;
        // A document smaller than the view gets a negative origin: (200 - 400) / 2 = -100 leaves
        // 100 free on both sides. A larger one is held between 0 and 800 - 400 = 400. In the
        // rounding case (100 - 301) / 2 = -100.5 becomes -101.
        QPointF origin;
    } cases[] = {
        {"smaller document centred on both axes", QPointF(30, 40), QSizeF(400, 300), QSizeF(200, 100), QPointF(-100, -100)},
        {"larger document inside its edges", QPointF(900, 700), QSizeF(400, 300), QSizeF(800, 600), QPointF(400, 300)},
        {"larger document, before its start", QPointF(-20, -5), QSizeF(400, 300), QSizeF(800, 600), QPointF(0, 0)},
        {"halves round away from zero", QPointF(10.5, 0), QSizeF(400, 301), QSizeF(800, 100), QPointF(11, -101)},
        {"no document", QPointF(5, 5), QSizeF(100, 100), QSizeF(0, 0), QPointF(-50, -50)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CenteringClipView::constrainScrollPoint(c.proposed, c.visible, c.document), c.origin);
    }
}

TEST(ComicPageViews, TheScrollAreaCentresASmallPageAndStopsALargeOneAtItsEdges)
{
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the viewport, the scroll bars and later the page, so none
    // of them is deleted here. The viewport is in place before setWidget(), which makes the page
    // its child.
    area.setViewport(new CenteringClipView());
    area.setAlignment(Qt::AlignCenter);
    area.setVerticalScrollBar(new ViewerPageScroller(Qt::Vertical));
    area.setHorizontalScrollBar(new ViewerPageScroller(Qt::Horizontal));
    area.resize(400, 300);
    auto *page = new QWidget();
    page->resize(200, 100);
    area.setWidget(page);
    area.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->pos(), QPoint(100, 100));

    page->resize(800, 600);
    QCoreApplication::processEvents();
    // A scroll bar limits a value to its range, so 100000 means the far end, and -5 further down
    // means the start.
    area.horizontalScrollBar()->setValue(100000);
    area.verticalScrollBar()->setValue(100000);
    // Compared with the viewport rather than with 400 x 300, as scroll bars may take up part of
    // the area.
    EXPECT_EQ(page->x() + page->width(), area.viewport()->width());
    EXPECT_EQ(page->y() + page->height(), area.viewport()->height());
    area.horizontalScrollBar()->setValue(-5);
    EXPECT_EQ(page->pos().x(), 0);
}

// Gives the loading tests a comic of three pages and a cache. The data loader is shared by the
// whole process, so it is unloaded after each test to keep one test's book out of the next.
class ComicPageLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewerTestBooks::loadComic(3);
    }
    void TearDown() override { ContentsDataLoader::sharedInstance().unload(); }
    void settle(BaseImageBaseView &container)
    {
        Q_UNUSED(container);
        QElapsedTimer timer;
        timer.start();
        // Loads finish in the cache and their results reach the container through the event loop,
        // so both are served in turn. The loop runs for at least 200 ms even when nothing is
        // pending, which gives a wrong late image time to show up in the tests that expect no
        // change.
        do {
            cache.waitForDone();
            QCoreApplication::processEvents();
        } while (timer.elapsed() < 200);
    }
    // The containers are locals of the test bodies and are handed a pointer to this cache; as a
    // fixture member it outlives them.
    PageImageCache cache;
};

TEST_F(ComicPageLoading, ASpreadSidePastTheEndIsWhiteAndASinglePageKeepsItsImage)
{
    ComicImageBaseView container(QRect(0, 0, 60, 90));
    container.setImageCache(&cache);
    container.setPageMode(1, QSizeF(60, 90));
    container.setSinglePage(2);
    settle(container);
    EXPECT_EQ(container.shownPage(container.singlePage()), 2);
    EXPECT_FALSE(container.singlePage()->image().isNull());
    // No page 9: the picture keeps page 2.
    container.setSinglePage(9);
    settle(container);
    EXPECT_EQ(container.shownPage(container.singlePage()), 2);
    // The spread call does nothing in single-page mode.
    container.setLeftPage(1, 2);
    settle(container);
    EXPECT_EQ(container.shownPage(container.singlePage()), 2);

    container.setPageMode(2, QSizeF(60, 90));
    // Page 4 lies past the end of the three-page book, so the right side must come out empty while
    // the left shows page 3. The single-page call that follows is ignored in this mode.
    container.setLeftPage(3, 4);
    settle(container);
    EXPECT_EQ(container.shownPage(container.leftPage()), 3);
    EXPECT_TRUE(container.rightPage()->image().isNull());
    container.setSinglePage(1);
    settle(container);
    EXPECT_EQ(container.shownPage(container.leftPage()), 3);
}

TEST_F(ComicPageLoading, PrefetchedPagesAreSetAtOnceAtThePicturesPixelSize)
{
    BaseImageBaseView container(QRect(0, 0, 60, 90));
    container.setImageCache(&cache);
    container.setPageMode(1, QSizeF(60, 90));
    container.setScaleFactor(4, QSizeF()); // 30 x 45
    container.prefetchPages({2});
    // Page 2 has to be in the cache before the spy is attached and the page is set. No settling
    // follows setSinglePage(), so the one signal counted must have come from inside that call.
    settle(container);
    QSignalSpy changed(&container, &BaseImageBaseView::pageImageChanged);
    container.setSinglePage(2);
    // Set inside the call, from the cache.
    EXPECT_EQ(changed.count(), 1);
    // The image is sized in device pixels: 30 x 45 at a ratio of 1, 60 x 90 at a ratio of 2. The
    // zoom step is therefore set before the prefetch.
    EXPECT_EQ(container.singlePage()->image().size(),
              (QSizeF(30, 45) * container.singlePage()->devicePixelRatioF()).toSize());
}

} // namespace
