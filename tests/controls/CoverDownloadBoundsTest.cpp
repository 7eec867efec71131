// Cover downloads against hostile servers and pictures: an endless or
// oversized body, a server that sends a byte a second, and bodies whose
// pixel size takes far more memory and time than a cover needs.
#include "CoverImageLoader.h"
#include "FakeStore.h"
#include "GeneratedPictures.h"
#include "Images.h"
#include "ResourceMeters.h"
#include "URLImageView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace GeneratedPictures;

using namespace ResourceMeters;

// The longest the GUI thread may go without serving a timer while covers
// arrive and decode.
constexpr qint64 kStallBoundMs = 100 * kBuildSlowdown;

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A complete RGB PNG of one colour at any pixel size, deflated row by row:
// 5,700 × 5,700 pixels come to about 100 KB.
QByteArray plainPng(const QSize &size, const QColor &color)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((value >> (24 - 8 * i)) & 0xff);
        return out;
    };
    const auto chunk = [&bigEndian](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(quint32(data.size())) + typed +
               bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    };
    const QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height())) +
                              QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, not interlaced

    QByteArray row(1 + 3 * size.width(), '\0'); // filter byte "none", then the pixels
    for (int x = 0; x < size.width(); ++x) {
        row[1 + 3 * x] = char(color.red());
        row[2 + 3 * x] = char(color.green());
        row[3 + 3 * x] = char(color.blue());
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray compressed;
    char out[64 * 1024];
    const auto pump = [&](int flush) {
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, int(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (int y = 0; y < size.height(); ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        pump(Z_NO_FLUSH);
    }
    stream.avail_in = 0;
    pump(Z_FINISH);
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", QByteArray());
}

// What one hostile download costs: the growth of peak memory (-1 where it
// cannot be measured), the time taken and the GUI thread's longest wait.
struct DownloadCost {
    DownloadCost() { clock.start(); }
    qint64 memoryGrowth() const
    {
        const qint64 peak = peakMemory();
        return measured && peak > 0 && before > 0 ? peak - before : -1;
    }
    const bool measured = resetPeakMemory();
    const qint64 before = peakMemory();
    QElapsedTimer clock;
    GuiStallMeter meter;
};

class CoverDownloadBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CoverImageLoader::resetSharedForTests();
        CoverImageLoader::sharedLoader().setCacheFolder(folder.path());
        loader.setCacheFolder(folder.path());
        store.setReply(QStringLiteral("/red.png"), FakeStore::Reply::bytes(filledPng(Qt::red)));
    }
    void TearDown() override { CoverImageLoader::resetSharedForTests(); }

    QString cachePath(const QString &name) const { return folder.filePath(name); }
    QString address(const QString &path) const { return store.baseUrl() + path; }

    // Asks the loader for one cover and waits for its answer.
    std::optional<bool> download(const QString &url, const QString &path, int waitMs = 15000)
    {
        QObject receiver;
        std::optional<bool> answer;
        loader.downloadImage(url, path, &receiver, [&answer](bool ok) { answer = ok; });
        waitUntil([&] { return answer.has_value(); }, waitMs);
        return answer;
    }

    QTemporaryDir folder;
    FakeStore store;
    CoverImageLoader loader;
};

} // namespace

TEST_F(CoverDownloadBoundsTest, OversizedBodiesAreCutOffWhileTheyArriveInBoundedMemory)
{
    // A picture followed by endless bytes: it would decode if it were kept.
    FakeStore::Reply flood = FakeStore::Reply::bytes(filledPng(Qt::red));
    flood.streamed = false;
    flood.flood = true;
    FakeStore::Reply announced = FakeStore::Reply::bytes(filledPng(Qt::red));
    announced.streamed = false;
    announced.repeatedSize = 512LL * 1024 * 1024;
    FakeStore::Reply moved = FakeStore::Reply::bytes({});
    moved.streamed = false;
    moved.status = 302;
    moved.location = address(QStringLiteral("/flood.png")).toUtf8();
    store.setReply(QStringLiteral("/flood.png"), flood);
    store.setReply(QStringLiteral("/announced.png"), announced);
    store.setReply(QStringLiteral("/moved.png"), moved);

    struct Case {
        const char *name;
        QString path;
        QByteArray lastRequested;
    };
    const QList<Case> cases{
        {"endless chunked body", QStringLiteral("/flood.png"), "/flood.png"},
        {"endless body behind a redirect", QStringLiteral("/moved.png"), "/flood.png"},
        {"512 MB announced and sent", QStringLiteral("/announced.png"), "/announced.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = cachePath(QStringLiteral("flood.png"));
        const DownloadCost cost;
        const std::optional<bool> answer = download(address(c.path), target);
        EXPECT_LT(cost.meter.longestGapMs(), kStallBoundMs) << "the GUI thread was held up";
        ASSERT_TRUE(answer.has_value()) << "the body must be cut off while it arrives";
        EXPECT_FALSE(*answer);
        EXPECT_LT(cost.clock.elapsed(), 10000);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(store.requests().last().path, c.lastRequested);
        // The cap, the network layer's read-ahead and the buffers' growth;
        // a body read ahead unchecked takes hundreds of megabytes.
        EXPECT_LT(cost.memoryGrowth(), 4 * CoverImageLoader::kMaxBody)
            << "grew by " << cost.memoryGrowth() / 1048576 << " MB";
    }
    // The loader still fetches a good cover afterwards.
    EXPECT_EQ(download(address(QStringLiteral("/red.png")), cachePath(QStringLiteral("good.png"))), true);
}

TEST_F(CoverDownloadBoundsTest, ASlowServerMeetsItsDeadlineAndFreesItsSlot)
{
    ASSERT_EQ(CoverImageLoader::kMaxDownloads, 4);
    // A byte a second: never idle long enough for an inactivity limit.
    FakeStore::Reply slow = FakeStore::Reply::bytes(filledPng(Qt::blue));
    slow.chunkBytes = 1;
    slow.chunkDelayMs = 1000;
    loader.setTransferDeadline(1500);

    QObject receiver;
    QList<std::optional<bool>> slowAnswers(CoverImageLoader::kMaxDownloads);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < CoverImageLoader::kMaxDownloads; ++i) {
        const QString name = QStringLiteral("/slow-%1.png").arg(i);
        store.setReply(name, slow);
        loader.downloadImage(address(name), cachePath(name.mid(1)), &receiver,
                             [&slowAnswers, i](bool ok) { slowAnswers[i] = ok; });
    }
    // Queued behind four slow ones, which hold every slot.
    std::optional<bool> good;
    loader.downloadImage(address(QStringLiteral("/red.png")), cachePath(QStringLiteral("good.png")), &receiver,
                         [&good](bool ok) { good = ok; });
    ASSERT_TRUE(waitUntil([&] { return good.has_value(); }, 10000)) << "a cover behind slow servers never came";
    EXPECT_TRUE(*good);
    EXPECT_TRUE(QFile::exists(cachePath(QStringLiteral("good.png"))));
    EXPECT_GE(clock.elapsed(), 1400) << "the slow ones were ended before their deadline";
    // The good cover takes the first freed slot: it may arrive before the
    // last slow download's end has been answered.
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(slowAnswers.cbegin(), slowAnswers.cend(), [](const auto &a) { return a.has_value(); }); },
        5000))
        << "a slow download was never ended";
    for (int i = 0; i < CoverImageLoader::kMaxDownloads; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(slowAnswers[i].has_value());
        EXPECT_FALSE(*slowAnswers[i]);
        EXPECT_FALSE(QFile::exists(cachePath(QStringLiteral("slow-%1.png").arg(i))));
    }
    EXPECT_EQ(loader.runningDownloads(), 0);
}

TEST_F(CoverDownloadBoundsTest, LargePicturesDecodeOffTheGuiThreadAtTheSizeShownOrAreRefused)
{
    // 20 megapixels: within the cap, shown scaled to the view. 5,700²
    // (32.5 megapixels): refused from its header.
    const QSize within(4000, 5000);
    const QSize beyond(5700, 5700);
    ASSERT_LE(qint64(within.width()) * within.height(), CoverImageLoader::kMaxCoverPixels);
    ASSERT_GT(qint64(beyond.width()) * beyond.height(), CoverImageLoader::kMaxCoverPixels);
    store.setReply(QStringLiteral("/within.png"), FakeStore::Reply::bytes(plainPng(within, Qt::red)));
    const QByteArray beyondBody = plainPng(beyond, Qt::green);
    ASSERT_LT(beyondBody.size(), 200 * 1024);
    store.setReply(QStringLiteral("/beyond.png"), FakeStore::Reply::bytes(beyondBody));

    CoverImageLoader &shared = CoverImageLoader::sharedLoader();
    std::vector<std::unique_ptr<URLImageView>> views;
    GuiStallMeter meter;
    for (int i = 0; i < 8; ++i) {
        auto view = std::make_unique<URLImageView>();
        view->resize(40, 60);
        view->setImageURL(address(i % 2 ? QStringLiteral("/beyond.png") : QStringLiteral("/within.png")));
        view->setThumbnailPath(cachePath(QStringLiteral("cover-%1.png").arg(i)));
        views.push_back(std::move(view));
    }
    const auto settled = [&] {
        for (int i = 0; i < 8; ++i) {
            const URLImageView &view = *views[size_t(i)];
            if (view.bDownloading() || !view.downImageList().isEmpty() || (i % 2 == 0 && view.showsPlaceholder()))
                return false;
        }
        return shared.answeredDownloads() >= 8;
    };
    ASSERT_TRUE(waitUntil(settled, 60000));
    EXPECT_LT(meter.longestGapMs(), kStallBoundMs) << "the GUI thread was held up";

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const URLImageView &view = *views[size_t(i)];
        const bool fits = i % 2 == 0;
        EXPECT_EQ(view.showsPlaceholder(), !fits);
        EXPECT_EQ(QFile::exists(cachePath(QStringLiteral("cover-%1.png").arg(i))), fits);
        if (fits) {
            const QImage shown = view.image().toImage();
            EXPECT_EQ(shown.size(), QSize(40, 60));
            EXPECT_EQ(shown.pixelColor(20, 30), QColor(Qt::red));
        }
    }

    // A cover file already on disk with a size over the cap is not decoded
    // either: an imported book's cover (no address) shows the placeholder.
    const QString own = cachePath(QStringLiteral("own.png"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(beyondBody);
    file.close();
    std::optional<CoverImageLoader::ReadResult> read;
    QObject receiver;
    shared.readImage(own, QSize(40, 60), &receiver,
                     [&read](CoverImageLoader::ReadResult result, const QPixmap &) { read = result; });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 10000));
    EXPECT_EQ(*read, CoverImageLoader::ReadResult::Undecodable);

    // A JPEG that size (a high-resolution scan making a comic's cover) is
    // decoded at an eighth of each side, well within the cap: it is shown.
    QImage scan(beyond, QImage::Format_Grayscale8);
    scan.fill(200);
    const QString ownScan = cachePath(QStringLiteral("own-scan.jpg"));
    ASSERT_TRUE(scan.save(ownScan, "JPEG"));
    scan = QImage();
    read.reset();
    QPixmap shownScan;
    shared.readImage(ownScan, QSize(40, 60), &receiver,
                     [&read, &shownScan](CoverImageLoader::ReadResult result, const QPixmap &pixmap) {
                         read = result;
                         shownScan = pixmap;
                     });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 10000));
    EXPECT_EQ(*read, CoverImageLoader::ReadResult::Loaded);
    EXPECT_EQ(shownScan.toImage().size(), Images::devicePixels(QSize(40, 60)));
}

// A cover sent gzip-compressed that inflates to 1 GiB of a picture and
// zeros, about 1 MB on the wire. Inflated, it held its slot until the
// transfer's deadline and the GUI thread while it was unpacked; taken as
// sent, it is no picture and is refused at once, and its slot serves the
// next cover.
TEST_F(CoverDownloadBoundsTest, ACompressedBodyIsTakenAsSentAndRefusedAtOnce)
{
    constexpr int kBombMegabytes = 1024;
    // A picture, then zeros, deflated a megabyte at a time.
    const QByteArray picture = filledPng(Qt::red);
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray bomb;
    QByteArray out(256 * 1024, '\0');
    const auto feed = [&](const QByteArray &in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            bomb.append(out.constData(), out.size() - int(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(picture, Z_NO_FLUSH);
    for (int i = 0; i < kBombMegabytes; ++i)
        feed(zeros, i + 1 == kBombMegabytes ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&stream);

    FakeStore::Reply reply = FakeStore::Reply::json(bomb);
    reply.contentType = "image/png";
    reply.compressed = true;
    store.setReply(QStringLiteral("/bomb.png"), reply);

    const QString target = cachePath(QStringLiteral("bomb.png"));
    const DownloadCost cost;
    const std::optional<bool> answer = download(address(QStringLiteral("/bomb.png")), target, 40000);
    ASSERT_TRUE(answer.has_value()) << "the slot was held past " << cost.clock.elapsed() << " ms";
    EXPECT_FALSE(*answer);
    EXPECT_LT(cost.clock.elapsed(), 3000) << "refused only at the deadline";
    EXPECT_LT(cost.meter.longestGapMs(), kStallBoundMs) << "the GUI thread was held up";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(loader.runningDownloads(), 0);
    EXPECT_LT(cost.memoryGrowth(), 4 * CoverImageLoader::kMaxBody) << "grew by " << cost.memoryGrowth() / 1048576 << " MB";
    EXPECT_EQ(download(address(QStringLiteral("/red.png")), cachePath(QStringLiteral("good.png"))), true);
}
