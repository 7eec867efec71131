/*
 * Exercises PageImageCache against real files written to disk. The static calls decode and
 * headerSize are checked directly, while request() is checked through callbacks that write into
 * locals of the test. Those tests run the event loop with QTest::qWaitFor until the callback has
 * left its mark, and only then look at the cache. ComicFixture supplies the good pages as well as
 * the garbage, huge and FIFO entries that must yield a null image.
 */
#include "ComicFixture.h"
#include "PageImageCache.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <optional>

namespace {

// One row of the format table. The name labels the test in gtest output, while the format is used
// both as the file suffix and as the argument to imageBytes, which is why the JPEG row carries
// "jpeg" and "jpg".
struct FormatCase {
    const char *name;
    const char *format;
};

// Qt writes no GIF, so that one is written by hand: a one-pixel frame on a
// 400 x 600 logical screen, which the reader decodes at the screen's size.
QByteArray imageBytes(const char *format)
{
    // qstrcmp returns 0 on a match, so this branch takes the formats other than GIF.
    if (qstrcmp(format, "gif") != 0)
        return ComicFixture::pageImage(1, QSize(400, 600), format);
    return QByteArray::fromHex("474946383961" "9001" "5802" "800000" "000000ffffff"
                               "2c000000000100010000" "0202440100" "3b");
}

class DecodeFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, DecodesAtTheRequestedSize)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("cache-format"));
    const QString path = folder + QStringLiteral("/page.") + QString::fromLatin1(GetParam().format);
    ASSERT_TRUE(TestEnvironment::writeFile(path, imageBytes(GetParam().format)));
    // Named with another suffix as well: the format comes from the content.
    const QString misnamed = folder + QStringLiteral("/page.dat");
    // QFile::copy refuses to overwrite, so a page.dat left by the previous format would fail here.
    // The four formats share one folder name and rely on freshFolder for this.
    ASSERT_TRUE(QFile::copy(path, misnamed));

    for (const QString &file : {path, misnamed}) {
        EXPECT_EQ(PageImageCache::headerSize(file), QSize(400, 600));
        // The box is a limit and the aspect ratio is kept: 600 shrinks to 100, so the width is 400
        // * 100 / 600 = 66.67, cut down to 66.
        EXPECT_EQ(PageImageCache::decode(file, QSize(100, 100)).size(), QSize(66, 100));
        // A default QSize is invalid and stands for no limit, giving the full size.
        EXPECT_EQ(PageImageCache::decode(file, QSize()).size(), QSize(400, 600));
        // Never enlarged.
        EXPECT_EQ(PageImageCache::decode(file, QSize(800, 1200)).size(), QSize(400, 600));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeFormat,
                         testing::Values(FormatCase{"png", "png"}, FormatCase{"jpeg", "jpg"},
                                         FormatCase{"gif", "gif"}, FormatCase{"bmp", "bmp"}),
                         [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(PageImageCache, RefusedFilesGiveNoImage)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-awkward")));
    comic.addPages(1, QSize(40, 60)).addAwkwardEntries();

    EXPECT_TRUE(PageImageCache::decode(comic.garbagePath(), QSize()).isNull());
    EXPECT_TRUE(PageImageCache::decode(comic.hugePath(), QSize(100, 100)).isNull());
    // The huge file is refused by the header query too, not just by the full decode.
    EXPECT_FALSE(PageImageCache::headerSize(comic.hugePath()).isValid());
    EXPECT_TRUE(PageImageCache::decode(comic.folder() + QStringLiteral("/missing.png"), QSize()).isNull());
    EXPECT_TRUE(PageImageCache::decode(comic.folder() + QStringLiteral("/extra"), QSize()).isNull());

    // Opening a FIFO for reading normally blocks until a writer appears. The limit of 1000 ms
    // covers the decode and the header query together.
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PageImageCache::decode(comic.fifoPath(), QSize()).isNull());
    EXPECT_FALSE(PageImageCache::headerSize(comic.fifoPath()).isValid());
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(PageImageCache, FifoRequestAnswersWithinASecond)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-fifo")));
    comic.addAwkwardEntries();
    PageImageCache cache;
    bool answered = false;
    // Starts as a non-null image, so the null check at the end can pass only if the callback
    // replaced it.
    QImage result(1, 1, QImage::Format_RGB32);
    cache.request(comic.fifoPath(), QSize(), PageImageCache::ShownPage, nullptr, [&](const QImage &image) {
        answered = true;
        result = image;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 1000));
    EXPECT_TRUE(result.isNull());
}

TEST(PageImageCache, RequestDeliversAndCaches)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-deliver")));
    comic.addPages(1, QSize(200, 300));
    PageImageCache cache;
    QObject receiver;
    QImage delivered;
    cache.request(comic.pagePaths().first(), QSize(100, 100), PageImageCache::ShownPage, &receiver,
                  [&](const QImage &image) { delivered = image; });
    // Waiting for a non-null image means that a failed decode shows up as a timeout here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isNull(); }, 5000));
    EXPECT_EQ(delivered.size(), QSize(66, 100));
    // The lookup uses the box that was requested, 100 x 100, not the 66 x 100 size that came out
    // of it.
    EXPECT_EQ(cache.cached(comic.pagePaths().first(), QSize(100, 100)).size(), QSize(66, 100));
    // A different box is a miss, even though a larger decoded copy of the page is held.
    EXPECT_TRUE(cache.cached(comic.pagePaths().first(), QSize(50, 50)).isNull());
    // The size reported is that of the source page, not of the reduced image in the cache.
    EXPECT_EQ(cache.imageSize(comic.pagePaths().first()), QSize(200, 300));
}

TEST(PageImageCache, EvictionKeepsTheByteBudget)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-evict")));
    comic.addPages(6, QSize(100, 100));
    PageImageCache cache;
    // Four bytes per pixel make 40,000 bytes a page, so the budget of 120,000 holds exactly three.
    const qint64 oneImage = 100 * 100 * 4;
    cache.setByteBudget(oneImage * 3);
    int delivered = 0;
    for (const QString &path : comic.pagePaths()) {
        cache.request(path, QSize(), PageImageCache::Thumbnail, nullptr, [&](const QImage &) { ++delivered; });
        // Waiting for one page before requesting the next fixes the order of use, which the
        // eviction checks below depend on. The page at index 2, for example, is awaited as the
        // third delivery.
        ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == int(comic.pagePaths().indexOf(path)) + 1; }, 5000));
        EXPECT_LE(cache.cachedBytes(), cache.byteBudget());
    }
    EXPECT_EQ(cache.cachedCount(), 3);
    // The least recently used went first.
    EXPECT_TRUE(cache.cached(comic.pagePaths().at(0), QSize()).isNull());
    EXPECT_FALSE(cache.cached(comic.pagePaths().at(5), QSize()).isNull());
    // Lowering the budget must evict at once, with no further request, and the newest page is the
    // one that stays.
    cache.setByteBudget(oneImage);
    EXPECT_EQ(cache.cachedCount(), 1);
    EXPECT_FALSE(cache.cached(comic.pagePaths().at(5), QSize()).isNull());
}

TEST(PageImageCache, CancelledOrSupersededRequestsAndGoneReceiversGetNothing)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-cancel")));
    comic.addPages(3, QSize(300, 300));
    PageImageCache cache;
    QStringList calls;

    const int cancelled = cache.request(comic.pagePaths().at(0), QSize(), PageImageCache::Neighbour, nullptr,
                                        [&](const QImage &) { calls << QStringLiteral("cancelled"); });
    cache.cancel(cancelled);

    auto *gone = new QObject;
    cache.request(comic.pagePaths().at(1), QSize(), PageImageCache::Neighbour, gone,
                  [&](const QImage &) { calls << QStringLiteral("gone"); });
    // The receiver dies before the event loop has run again, so its answer is still outstanding
    // and must be dropped.
    delete gone;

    QObject view;
    // Both requests for the view pass the same last argument, "shown", which lets the second
    // replace the first.
    cache.request(comic.pagePaths().at(1), QSize(64, 64), PageImageCache::ShownPage, &view,
                  [&](const QImage &) { calls << QStringLiteral("old"); }, QStringLiteral("shown"));
    cache.request(comic.pagePaths().at(2), QSize(64, 64), PageImageCache::ShownPage, &view,
                  [&](const QImage &) { calls << QStringLiteral("new"); }, QStringLiteral("shown"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.contains(QStringLiteral("new")); }, 5000));
    // The awaited answer may arrive before other decodes finish. Draining the workers and then
    // running events for 50 ms gives a wrongly kept callback time to reach the list.
    cache.waitForDone();
    QTest::qWait(50);
    // Comparing the whole list also catches a second delivery of "new".
    EXPECT_EQ(calls, QStringList{QStringLiteral("new")});
}

} // namespace

// A page that cannot be decoded is decoded once: every later request, as
// each repaint of the thumbnail panel makes, is answered at once with no
// image and keeps no worker or decode budget busy.
TEST(PageImageCache, APageThatFailedIsNotDecodedAgain)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("cache-failed")));
    comic.addPages(1, QSize(200, 300)).addAwkwardEntries();
    PageImageCache cache;
    QObject receiver;
    const QSize size(60, 90);
    for (const QString &path : {comic.garbagePath(), comic.hugePath()}) {
        SCOPED_TRACE(path.toStdString());
        // The optional separates "not answered yet" from "answered with a null image", which a
        // plain QImage could not.
        std::optional<QImage> first;
        EXPECT_NE(cache.request(path, size, PageImageCache::Thumbnail, &receiver,
                                [&](const QImage &image) { first = image; }),
                  0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
        EXPECT_TRUE(first->isNull());
        // Taken after the first failure, this is the baseline that the five repeats must leave
        // unchanged.
        const int queued = cache.queuedDecodes();
        for (int repaint = 0; repaint < 5; ++repaint) {
            std::optional<QImage> again;
            // A return of 0 means the callback has already run inside request(), so the result is
            // checked without waiting.
            EXPECT_EQ(cache.request(path, size, PageImageCache::Thumbnail, &receiver,
                                    [&](const QImage &image) { again = image; }),
                      0)
                << "answered at once";
            ASSERT_TRUE(again.has_value());
            EXPECT_TRUE(again->isNull());
        }
        EXPECT_EQ(cache.queuedDecodes(), queued) << "a failed page was decoded again";
    }
    // A good page at the same size is still decoded.
    QImage good;
    // Uses the same box and receiver as the failed pages, which shows that a remembered failure
    // belongs to its page and does not spill over to others.
    cache.request(comic.pagePaths().first(), size, PageImageCache::Thumbnail, &receiver,
                  [&](const QImage &image) { good = image; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !good.isNull(); }, 5000));
}
