/*
 * Renders a real PDF through the page view and inspects the grabbed pixels. The fixture writes a
 * three-page book and opens it with Poppler, each test sets up a view on that document, and show()
 * waits for a painted row before it takes the picture. The tests then look for dark text pixels
 * where the page should be and for plain colour where it should not.
 */
#include "ImageViewerChrome.h"
#include "PdfFixture.h"
#include "TarnoPDFView.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

namespace {

// A page with a black bar across its upper half, so that page pixels are
// easy to find in a grab.
QString writeBook(int pages)
{
    // Twenty lines of wide capital letters give enough dark pixels to count, even with the page
    // scaled down.
    PdfFixture pdf;
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    for (int i = 0; i < pages; ++i)
        pdf.addPage(QSizeF(600, 800), lines);
    const QString path = TestEnvironment::freshFolder(QStringLiteral("grab")) + QStringLiteral("/book.pdf");
    pdf.write(path);
    return path;
}

// Owns the document that the views receive as a raw pointer. Each view is a local of its test
// body, so it is gone before the document is freed.
class PdfViewGrab : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = writeBook(3);
        document = Poppler::Document::load(path);
        ASSERT_TRUE(document);
    }
    QImage show(TarnoPDFView &view)
    {
        // The spy has to exist before the view is shown, or an early rowPainted signal would be
        // missed.
        QSignalSpy painted(&view, &TarnoPDFView::rowPainted);
        view.show();
        view.setScaleFactor(0, QSizeF(view.size()));
        QElapsedTimer timer;
        timer.start();
        // Each turn runs the event loop for 10 ms and then forces a paint. The loop ends at the
        // first painted row or after ten seconds, so a view that never paints fails the test
        // instead of hanging it.
        while (painted.isEmpty() && timer.elapsed() < 10000) {
            QTest::qWait(10);
            view.viewport()->repaint();
        }
        EXPECT_FALSE(painted.isEmpty());
        return view.viewport()->grab().toImage();
    }
    static int darkPixels(const QImage &image, const QRect &rect)
    {
        int dark = 0;
        // Looks at every second pixel in both directions, so the count is about a quarter of the
        // real number. The rectangle must lie inside the image.
        for (int y = rect.top(); y <= rect.bottom(); y += 2)
            for (int x = rect.left(); x <= rect.right(); x += 2)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    }
    QString path;
    std::unique_ptr<Poppler::Document> document;
};

TEST_F(PdfViewGrab, ShowsPagePixelsInsideThePageAndTheThemeAround)
{
    TarnoPDFView view(QRect(0, 0, 900, 600), document.get(), path);
    view.setBackgroundColor(ImageViewerChrome::themeColor(3));
    view.setPageNumber(0);
    const QImage image = show(view);
    // The inset of 2 pixels keeps the blended page edge out of the count.
    const QRect page = view.pageRectInViewport(0).toRect().adjusted(2, 2, -2, -2);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_GT(darkPixels(image, page), 50);
    // The surround of theme 3 is black, left of the page.
    ASSERT_GT(page.left(), 20);
    // Half of page.left() is midway between the view's edge and the page. The check above makes
    // sure that strip is wide enough for the sample to be clear of both.
    EXPECT_EQ(image.pixelColor(page.left() / 2, 300), QColor(Qt::black));
}

TEST_F(PdfViewGrab, TwoUpWithPageOneAloneLeavesTheLeftHalfWhite)
{
    TarnoPDFView view(QRect(0, 0, 1000, 600), document.get(), path);
    view.setDisplayMode(TarnoPDFView::TwoUp);
    view.setDisplaysAsBook(true);
    view.setPageNumber(0);
    const QImage image = show(view);
    // The argument is the place in the row, not the page number: place 1 holds page 0 here.
    const QRect left = view.pageRectInViewport(0).toRect().adjusted(2, 2, -2, -2);
    const QRect right = view.pageRectInViewport(1).toRect().adjusted(2, 2, -2, -2);
    // -1 marks the empty place to the left of a first page that stands alone.
    ASSERT_EQ(view.rowPages(), (QList<int>{-1, 0}));
    EXPECT_EQ(darkPixels(image, left), 0);
    EXPECT_EQ(image.pixelColor(left.center()), QColor(Qt::white));
    EXPECT_GT(darkPixels(image, right), 50);
}

} // namespace
