#include "ComicFixture.h"
#include "DecodeMemoryBudget.h"
#include "GeneratedPictures.h"
#include "GraphicsMagickDecoder.h"
#include "PageImageCache.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <link.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

using namespace GeneratedPictures;

void put16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

QString writePcx(const QString &name, const QByteArray &bytes)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("pcx-") + name) + QStringLiteral("/page.pcx");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QImage halves(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(200, 20, 30));
    return image;
}

// The premise of every test here: Qt's own readers do not take PCX, so the
// page goes to the second decoder.
bool qtReadsPcx(const QString &path)
{
    QImageReader qt(path);
    qt.setDecideFormatFromContent(true);
    return qt.canRead();
}

TEST(PcxPages, APageQtCannotReadDecodesAtItsSizeAndScaledDown)
{
    const QString path = writePcx(QStringLiteral("page"), ComicFixture::pcxImage(halves(QSize(120, 180))));
    // The premise: Qt's own readers do not take it.
    QImageReader qt(path);
    qt.setDecideFormatFromContent(true);
    if (qt.canRead())
        GTEST_SKIP() << "Qt reads PCX on this machine; the second decoder is not reached";

    EXPECT_EQ(PageImageCache::headerSize(path), QSize(120, 180));
    const QImage full = PageImageCache::decode(path, QSize());
    ASSERT_EQ(full.size(), QSize(120, 180));
    EXPECT_EQ(QColor(full.pixel(10, 10)), QColor(200, 20, 30));
    EXPECT_EQ(QColor(full.pixel(10, 170)), QColor(Qt::white));

    const QImage scaled = PageImageCache::decode(path, QSize(40, 200));
    EXPECT_EQ(scaled.size(), QSize(40, 60));

    PageImageCache cache;
    QImage delivered;
    cache.request(path, QSize(60, 90), PageImageCache::ShownPage, nullptr,
                  [&delivered](const QImage &image) { delivered = image; });
    cache.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), QSize(60, 90));
}

// The libraries the running program names as its own, which are loaded
// before it starts.
QStringList librariesNeededAtStart()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            // The program itself comes first.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                const auto *dynamic = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                const char *strings = nullptr;
                for (const ElfW(Dyn) *entry = dynamic; entry->d_tag != DT_NULL; ++entry)
                    if (entry->d_tag == DT_STRTAB)
                        strings = reinterpret_cast<const char *>(entry->d_un.d_ptr);
                for (const ElfW(Dyn) *entry = dynamic; strings && entry->d_tag != DT_NULL; ++entry)
                    if (entry->d_tag == DT_NEEDED)
                        static_cast<QStringList *>(data)->append(QString::fromLatin1(strings + entry->d_un.d_val));
            }
            return 1;
        },
        &names);
    return names;
}

QStringList librariesLoaded()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

TEST(PcxPages, GraphicsMagickIsLoadedOnlyForTheFirstPageThatNeedsIt)
{
    const QStringList atStart = librariesNeededAtStart();
    ASSERT_FALSE(atStart.isEmpty());
    EXPECT_TRUE(atStart.filter(QStringLiteral("GraphicsMagick")).isEmpty()) << atStart.join(u' ').toStdString();

    const QString path = writePcx(QStringLiteral("loads"), ComicFixture::pcxImage(halves(QSize(30, 20))));
    if (qtReadsPcx(path))
        GTEST_SKIP() << "Qt reads PCX on this machine; the second decoder is not reached";
    EXPECT_EQ(PageImageCache::decode(path, QSize()).size(), QSize(30, 20));
    EXPECT_FALSE(librariesLoaded().filter(QStringLiteral("GraphicsMagick")).isEmpty());
}

TEST(PcxPages, HeadersOverTheCapAndBrokenDataGiveNoImage)
{
    QByteArray huge = ComicFixture::pcxImage(halves(QSize(8, 8)));
    // Claims 40000 x 40000.
    huge[8] = char(0x3F);
    huge[9] = char(0x9C);
    huge[10] = char(0x3F);
    huge[11] = char(0x9C);
    const QString hugePath = writePcx(QStringLiteral("huge"), huge);
    EXPECT_TRUE(PageImageCache::headerSize(hugePath).isEmpty());
    EXPECT_TRUE(PageImageCache::decode(hugePath, QSize()).isNull());

    QByteArray cut = ComicFixture::pcxImage(halves(QSize(64, 64))).left(140);
    const QString cutPath = writePcx(QStringLiteral("cut"), cut);
    const QImage image = PageImageCache::decode(cutPath, QSize());
    // Whatever the coder makes of a truncated file, nothing crashes and no
    // image larger than the header's is made.
    EXPECT_TRUE(image.isNull() || image.size() == QSize(64, 64));

    // Other bytes Qt cannot read never reach the second decoder.
    const QString textPath = writePcx(QStringLiteral("text"), QByteArray(300, 'x'));
    EXPECT_TRUE(PageImageCache::decode(textPath, QSize()).isNull());
}

TEST(PcxPages, PagesOverTheSecondDecodersCapsNeverReachIt)
{
    // The caps on the header alone.
    struct Size {
        int width;
        int height;
        bool within;
    };
    const Size sizes[] = {{4000, 2500, true}, {4001, 2500, false}, {32767, 305, true},
                          {32768, 1, false},  {1, 32768, false},   {100, 100, true}};
    for (const Size &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        EXPECT_EQ(GraphicsMagickDecoder::withinCaps(flatPcx(s.width, s.height, 2).left(128)), s.within);
    }

    // Whole small files whose headers state pages the library would take
    // over a gigabyte or more to decode: a page of 25 megapixels (under the
    // cap of pages Qt decodes) and one too wide.
    struct Hostile {
        const char *name;
        int width;
        int height;
    };
    const Hostile hostile[] = {{"25mp", 5000, 5000}, {"wide", 40000, 2}};
    for (const Hostile &h : hostile) {
        SCOPED_TRACE(h.name);
        const QString path = writePcx(QString::fromLatin1(h.name), flatPcx(h.width, h.height));
        if (qtReadsPcx(path))
            GTEST_SKIP() << "Qt reads PCX on this machine; the second decoder is not reached";
        const int reads = GraphicsMagickDecoder::libraryReads();
        EXPECT_TRUE(PageImageCache::headerSize(path).isEmpty());
        EXPECT_TRUE(PageImageCache::decode(path, QSize(1000, 1000)).isNull());
        EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads) << "refused before the library";

        // Through the viewers' cache: delivered as a page without an image.
        PageImageCache cache;
        int delivered = 0;
        cache.request(path, QSize(800, 800), PageImageCache::ShownPage, nullptr, [&](const QImage &image) {
            ++delivered;
            EXPECT_TRUE(image.isNull());
        });
        cache.waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 1);
    }

    // A page within the caps still decodes.
    const QString path = writePcx(QStringLiteral("within"), flatPcx(4000, 2));
    const int reads = GraphicsMagickDecoder::libraryReads();
    EXPECT_EQ(PageImageCache::decode(path, QSize()).size(), QSize(4000, 2));
    EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads + 1);
}

TEST(PcxPages, ADecodeHoldsItsMemoryInTheSharedBudgetBeforeTheLibrarySeesTheFile)
{
    const QByteArray page = ComicFixture::pcxImage(halves(QSize(300, 200)));
    const QString path = writePcx(QStringLiteral("budget"), page);
    if (qtReadsPcx(path))
        GTEST_SKIP() << "Qt reads PCX on this machine; the second decoder is not reached";
    const qint64 cost = GraphicsMagickDecoder::memoryCost(page.left(128), page.size());
    // The library's pixels and indexes (10 bytes a pixel) and the image
    // handed back, at least.
    EXPECT_GE(cost, 300 * 200 * 14 + page.size());

    // A budget the page does not fit refuses it without reading it.
    {
        DecodeMemoryBudget small(cost - 1);
        const int reads = GraphicsMagickDecoder::libraryReads();
        EXPECT_TRUE(PageImageCache::decode(path, QSize(), small).isNull());
        EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads);
        EXPECT_EQ(small.peakReservedBytes(), 0);
    }

    // The coder keeps every plane at the line length the header states, not
    // the width: a header stating long lines costs what they take.
    {
        QByteArray longLines = page;
        put16(longLines, 66, 65534);
        const QString longPath = writePcx(QStringLiteral("longlines"), longLines);
        EXPECT_GE(GraphicsMagickDecoder::memoryCost(longLines.left(128), longLines.size()), 65534ll * 3 * 200);
        DecodeMemoryBudget fits(cost);
        const int reads = GraphicsMagickDecoder::libraryReads();
        EXPECT_TRUE(PageImageCache::decode(longPath, QSize(), fits).isNull());
        EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads);
    }

    // While the budget is taken a worker waits, and decodes once it is free;
    // the GUI thread does not wait.
    DecodeMemoryBudget budget(cost);
    DecodeMemoryBudget::Reservation taken = budget.reserve(cost, 0ms);
    ASSERT_TRUE(taken.isValid());
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PageImageCache::decode(path, QSize(), budget).isNull());
    EXPECT_LT(timer.elapsed(), 1000);

    std::atomic<bool> done{false};
    QImage decoded;
    std::thread worker([&] {
        decoded = PageImageCache::decode(path, QSize(), budget);
        done = true;
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(done.load()) << "decoded while the budget was taken";
    taken.release();
    worker.join();
    EXPECT_EQ(decoded.size(), QSize(300, 200));
    EXPECT_EQ(budget.reservedBytes(), 0);
    EXPECT_EQ(budget.peakReservedBytes(), cost);
}

TEST(PcxPages, ADecodePastItsTimeLimitGivesNoImage)
{
    const QByteArray page = ComicFixture::pcxImage(halves(QSize(300, 200)));
    EXPECT_TRUE(GraphicsMagickDecoder::decode(page, QSize(), 0ms).isNull());
    EXPECT_EQ(GraphicsMagickDecoder::decode(page, QSize()).size(), QSize(300, 200));
}

TEST(PcxPages, AFileOverTheSizeCapNeverReachesTheLibrary)
{
    // A whole 8 x 8 page, followed by zeros up to one byte over the cap: a
    // sparse file, taking no disk.
    const QByteArray page = ComicFixture::pcxImage(halves(QSize(8, 8)));
    const QString path = writePcx(QStringLiteral("oversize"), page);
    if (qtReadsPcx(path))
        GTEST_SKIP() << "Qt reads PCX on this machine; the second decoder is not reached";
    int reads = GraphicsMagickDecoder::libraryReads();
    ASSERT_EQ(PageImageCache::decode(path, QSize()).size(), QSize(8, 8)) << "the page itself decodes";
    EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads + 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(GraphicsMagickDecoder::kMaxFileBytes + 1));
    file.close();

    // A budget far larger than the file, so that only the size stops it.
    DecodeMemoryBudget ample(4ll * 1024 * 1024 * 1024);
    reads = GraphicsMagickDecoder::libraryReads();
    EXPECT_TRUE(PageImageCache::decode(path, QSize(), ample).isNull());
    EXPECT_TRUE(PageImageCache::decode(path, QSize()).isNull());
    EXPECT_EQ(ample.peakReservedBytes(), 0) << "refused before the file was read";
    EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads);

    // The decoder refuses such bytes itself, whoever hands them over.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    uchar *mapped = file.map(0, file.size());
    ASSERT_TRUE(mapped);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
    EXPECT_TRUE(GraphicsMagickDecoder::decode(bytes, QSize()).isNull());
    EXPECT_EQ(GraphicsMagickDecoder::libraryReads(), reads);
}

} // namespace
