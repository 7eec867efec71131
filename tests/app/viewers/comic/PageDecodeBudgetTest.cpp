#include "DecodeMemoryBudget.h"
#include "PageImageCache.h"
#include "ResourceMeters.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

#include <gtest/gtest.h>


namespace {

QString writePng(const QString &name, const QSize &size)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("budget-") + name) + QStringLiteral("/page.png");
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::darkCyan);
    EXPECT_TRUE(page.save(path, "PNG"));
    return path;
}

// Pages Qt's own readers decode hold their pixels in the same budget as the
// second decoder's, and give them back when done.
TEST(PageDecodeBudget, QtDecodesHoldTheirPixelsInTheSharedBudget)
{
    const QString path = writePng(QStringLiteral("full"), QSize(400, 300));
    struct Case {
        QSize asked;
        QSize decoded;
    };
    const Case cases[] = {{QSize(), QSize(400, 300)}, {QSize(200, 150), QSize(200, 150)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.width());
        DecodeMemoryBudget tiny(1024);
        EXPECT_TRUE(PageImageCache::decode(path, c.asked, tiny).isNull());
        EXPECT_EQ(tiny.peakReservedBytes(), 0);

        DecodeMemoryBudget ample(64ll * 1024 * 1024);
        EXPECT_EQ(PageImageCache::decode(path, c.asked, ample).size(), c.decoded);
        EXPECT_GE(ample.peakReservedBytes(), qint64(c.decoded.width()) * c.decoded.height() * 4);
        EXPECT_EQ(ample.reservedBytes(), 0) << "given back after the decode";
    }
    // A full-size decode holds the whole page.
    DecodeMemoryBudget justUnder(400 * 300 * 4 - 1);
    EXPECT_TRUE(PageImageCache::decode(path, QSize(), justUnder).isNull());
}

// A large page shown small is read scaled by Qt's PNG and JPEG readers, so
// it needs only a small part of the budget and is not refused for its size.
TEST(PageDecodeBudget, ALargePageShownSmallTakesASmallShare)
{
    const QString path = writePng(QStringLiteral("large"), QSize(2000, 1500));
    const qint64 full = 2000 * 1500 * 4;
    DecodeMemoryBudget budget(full / 6);
    EXPECT_EQ(PageImageCache::decode(path, QSize(200, 150), budget).size(), QSize(200, 150));
    EXPECT_GT(budget.peakReservedBytes(), 0);
    EXPECT_TRUE(PageImageCache::decode(path, QSize(), budget).isNull()) << "the whole page does not fit";
}

// A JPEG of one colour, written progressive or in one scan.
QByteArray jpegBytes(const QSize &size, bool progressive)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

// A small progressive JPEG whose frame header states `size`: the library
// sets aside every coefficient of that size before it finds the data short.
QByteArray progressiveJpegStating(const QSize &size)
{
    QByteArray bytes = jpegBytes(QSize(16, 16), true);
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(frame, 0);
    bytes[frame + 5] = char(size.height() >> 8);
    bytes[frame + 6] = char(size.height() & 0xFF);
    bytes[frame + 7] = char(size.width() >> 8);
    bytes[frame + 8] = char(size.width() & 0xFF);
    return bytes;
}

QString writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("budget-") + name) + QStringLiteral("/page.jpg");
    EXPECT_TRUE(TestEnvironment::writeFile(path, bytes));
    return path;
}

// A progressive JPEG keeps all its coefficients (two bytes for each sample
// of each colour) however small it is read: its reservation covers them.
// One read in one scan holds only its scaled lines.
TEST(PageDecodeBudget, AProgressiveJpegReservesTheCoefficientsItKeeps)
{
    const QSize size(1600, 1200);
    const qint64 lumaCoefficients = qint64(size.width()) * size.height() * 2;
    struct Case {
        const char *name;
        bool progressive;
    };
    for (const Case c : {Case{"progressive", true}, Case{"baseline", false}}) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(QString::fromLatin1(c.name), jpegBytes(size, c.progressive));
        DecodeMemoryBudget budget(64ll * 1024 * 1024);
        EXPECT_EQ(PageImageCache::decode(path, QSize(60, 60), budget).size(), QSize(60, 45));
        if (c.progressive) {
            EXPECT_GE(budget.peakReservedBytes(), lumaCoefficients);
        } else {
            EXPECT_LT(budget.peakReservedBytes(), lumaCoefficients / 4);
        }
        // What the coefficients need does not fit: no image, nothing held.
        DecodeMemoryBudget small(lumaCoefficients / 2);
        EXPECT_EQ(PageImageCache::decode(path, QSize(60, 60), small).isNull(), c.progressive);
        EXPECT_EQ(small.reservedBytes(), 0);
    }
}

// Eight 10,000 × 10,000 progressive pages of a few hundred bytes each,
// asked for at once, are refused before the library sets their 300 MB
// aside, and the shared budget holds nothing afterwards.
TEST(PageDecodeBudget, HugeProgressivePagesAskedForTogetherStayWithinTheBudget)
{
    const QString first = writeBytes(QStringLiteral("huge-progressive"), progressiveJpegStating(QSize(10000, 10000)));
    QStringList paths{first};
    for (int i = 1; i < 8; ++i) {
        paths << first + QString::number(i);
        ASSERT_TRUE(QFile::copy(first, paths.last()));
    }
    const bool measured = ResourceMeters::resetPeakMemory();
    const qint64 before = ResourceMeters::peakMemory();
    PageImageCache cache;
    QObject receiver;
    int answered = 0;
    for (const QString &path : std::as_const(paths))
        cache.request(path, QSize(1000, 1000), PageImageCache::ShownPage, &receiver, [&](const QImage &image) {
            ++answered;
            EXPECT_TRUE(image.isNull());
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == paths.size(); }, 30000));
    EXPECT_EQ(cache.cachedCount(), 0);
    EXPECT_EQ(DecodeMemoryBudget::shared().reservedBytes(), 0);
    const qint64 peak = ResourceMeters::peakMemory();
    if (measured && peak > 0 && before > 0) {
        EXPECT_LT(peak - before, 100ll * 1024 * 1024) << "grew by " << (peak - before) / 1048576 << " MB";
    }
}

// A page that would need more than one decode may hold is refused before it
// is read, while an ordinary page beside it is granted at once; the same
// page asked for at a size shown is read.
TEST(PageDecodeBudget, APageOverTheLargeShareIsRefusedAndOrdinaryPagesDoNotWait)
{
    const QString png = writePng(QStringLiteral("over-share"), QSize(2000, 1500));
    const QString small = writePng(QStringLiteral("ordinary"), QSize(300, 400));
    DecodeMemoryBudget fair(16ll * 1024 * 1024, 8ll * 1024 * 1024, 1ll * 1024 * 1024);
    EXPECT_TRUE(PageImageCache::decode(png, QSize(), fair).isNull());
    EXPECT_EQ(fair.peakReservedBytes(), 0) << "refused before it was read";
    EXPECT_EQ(PageImageCache::decode(png, QSize(400, 300), fair).size(), QSize(400, 300));

    DecodeMemoryBudget::Reservation large = fair.reserve(fair.largestReservation(), std::chrono::milliseconds(0));
    ASSERT_TRUE(large.isValid());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PageImageCache::decode(small, QSize(), fair).size(), QSize(300, 400));
    EXPECT_LT(timer.elapsed(), 1000) << "an ordinary page waited behind the large one";
}

} // namespace

// A very large page zoomed in is asked for at more pixels than it has; read
// whole it would need more than one decode may hold. The viewer's request
// still answers with a picture: the largest that fits, in the page's
// proportions, which the page view draws scaled up.
TEST(PageDecodeBudget, AVeryLargePageZoomedInIsReadAsLargeAsTheShareAllows)
{
    const QSize stated(6000, 9000);
    QImage page(stated, QImage::Format_Grayscale8);
    page.fill(200);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(page));
    page = QImage();
    const QString path = writeBytes(QStringLiteral("very-large"), bytes);
    ASSERT_GT(qint64(stated.width()) * stated.height() * 4, DecodeMemoryBudget::shared().largestReservation())
        << "the page must not fit one decode read whole";

    PageImageCache cache;
    QObject receiver;
    for (const QSize asked : {QSize(10500, 15750), QSize(4500, 6750)}) {
        SCOPED_TRACE(asked.width());
        QImage shown;
        bool answered = false;
        cache.request(path, asked, PageImageCache::ShownPage, &receiver, [&](const QImage &image) {
            shown = image;
            answered = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
        ASSERT_FALSE(shown.isNull()) << "a zoomed very large page shows nothing";
        EXPECT_LT(shown.width(), std::min(asked.width(), stated.width()));
        EXPECT_GE(shown.width(), stated.width() / 4) << "far smaller than the share allows";
        EXPECT_NEAR(double(shown.height()) / shown.width(), 1.5, 0.01);
    }
    EXPECT_EQ(DecodeMemoryBudget::shared().reservedBytes(), 0);
    // Asked for exactly, the page is still refused rather than read smaller.
    EXPECT_TRUE(PageImageCache::decode(path, QSize(), DecodeMemoryBudget::shared()).isNull());
}
