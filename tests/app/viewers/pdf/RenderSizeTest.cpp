#include "PdfPageRenderer.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

// Sizes read as "w x h" in failure messages.
inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

namespace {

TEST(RenderSize, PagesOverTheCapAreScaledDownWithTheirAspectKept)
{
    static_assert(PdfPageRenderer::MaxPixels == 32ll * 1000 * 1000);
    const struct {
        const char *name;
        QSizeF shown; // the page's size in device pixels at the zoom shown
        QSize expected; // empty: only the cap and the aspect are checked
    } cases[] = {
        {"a 600 x 800 page is rendered as shown", QSizeF(600, 800), QSize(600, 800)},
        {"exactly at the cap", QSizeF(8000, 4000), QSize(8000, 4000)},
        {"10,000 x 10,000 points", QSizeF(10000, 10000), QSize(5656, 5656)},
        {"the largest page at 200 % on a 2x screen", QSizeF(57600, 57600), QSize(5656, 5656)},
        {"a very wide page", QSizeF(200000, 1000), QSize(80000, 400)},
        {"a very tall page", QSizeF(1000, 200000), QSize(400, 80000)},
        {"a portrait page over the cap", QSizeF(6120, 7920), QSize()},
        {"a fractional size", QSizeF(612.5, 792.25), QSize(612, 792)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = PdfPageRenderer::cappedPixelSize(c.shown);
        ASSERT_FALSE(size.isEmpty());
        EXPECT_LE(qint64(size.width()) * size.height(), PdfPageRenderer::MaxPixels);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(size, c.expected);
        }
        // The aspect within the rounding of one pixel on either side.
        const double aspect = c.shown.width() / c.shown.height();
        EXPECT_NEAR(double(size.width()) / size.height(), aspect, aspect / std::min(size.width(), size.height()));
        // Nothing is cut more than the cap needs: one pixel more on both
        // sides would pass it or the shown size.
        EXPECT_TRUE(qint64(size.width() + 1) * (size.height() + 1) > PdfPageRenderer::MaxPixels
                    || size.width() + 1 > c.shown.width() || size.height() + 1 > c.shown.height());
    }
}

TEST(RenderSize, SliversAndEmptyPagesStayWithinTheCap)
{
    const struct {
        const char *name;
        QSizeF shown;
        QSize expected;
    } cases[] = {
        // Thinner than a pixel: the one pixel it gets does not lift the
        // other side over the cap.
        {"a sliver across", QSizeF(100000000, 0.5), QSize(32000000, 1)},
        {"a sliver down", QSizeF(0.5, 100000000), QSize(1, 32000000)},
        {"a hair of a page", QSizeF(1e300, 1e-300), QSize(32000000, 1)},
        {"no width", QSizeF(0, 800), QSize()},
        {"a negative size", QSizeF(-600, 800), QSize()},
        {"an endless page", QSizeF(std::numeric_limits<double>::infinity(), 800), QSize()},
        {"not a number", QSizeF(std::numeric_limits<double>::quiet_NaN(), 800), QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = PdfPageRenderer::cappedPixelSize(c.shown);
        EXPECT_EQ(size, c.expected);
        EXPECT_LE(qint64(size.width()) * size.height(), PdfPageRenderer::MaxPixels);
    }
}

} // namespace
