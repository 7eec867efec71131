/*
 * Tests how a cover gets from a cached file or a download into a URLImageView, and what the shared
 * loader refuses to keep. A fake store answers the requests, a temporary folder serves as the
 * cover cache, and the tests tell success from failure by the placeholder, the colour in the
 * middle of the image, the files written and the requests received. Reading and downloading finish
 * through the event loop, so each test sets the address, then the path, and pumps events until a
 * condition holds. The last test runs a loader of its own to check the limits of the memory cache.
 */
#include "CoverImageLoader.h"
#include "FakeStore.h"
#include "GeneratedPictures.h"
#include "Images.h"
#include "URLImageView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace GeneratedPictures;

// Pumps events in slices of up to 20 ms until the condition holds or the time is up. The closing
// call to done() decides the result, so a condition that comes true in the last slice still
// counts. A condition that is always false turns this into a plain wait, during which unwanted
// callbacks get their chance to arrive.
bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The colour in the middle of what the view shows.
QColor shown(const URLImageView &view)
{
    // With no image the result is an invalid colour, which equals none of the expected ones, so a
    // comparison fails cleanly instead of reading a pixel that is not there.
    const QImage image = view.image().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

class URLImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The shared loader outlives a single test, so it is reset both before and after each one.
        // The cover folder is set after the reset, on the loader this test will use.
        CoverImageLoader::resetSharedForTests();
        CoverImageLoader::sharedLoader().setCacheFolder(folder.path());
        store.setReply(QStringLiteral("/red.png"), FakeStore::Reply::bytes(filledPng(Qt::red)));
        store.setReply(QStringLiteral("/blue.png"), FakeStore::Reply::bytes(filledPng(Qt::blue)));
        store.setReply(QStringLiteral("/page.html"), FakeStore::Reply::bytes("<html>sorry</html>"));
        // The HTML page served as a success and this one with status 404 cover two separate
        // grounds for refusal: a body that is no picture and a status that reports an error.
        auto missing = FakeStore::Reply::bytes("<html>not here</html>");
        missing.status = 404;
        store.setReply(QStringLiteral("/missing.png"), missing);
        view.resize(40, 60);
    }
    void TearDown() override { CoverImageLoader::resetSharedForTests(); }

    QString cachePath(const QString &name) const { return folder.filePath(name); }
    QString address(const char *path) const { return store.baseUrl() + QLatin1String(path); }
    int requestsFor(const char *path) const
    {
        int count = 0;
        // Compares the whole path, so a request for another picture is not counted.
        for (const auto &request : store.requests())
            count += request.path == QByteArray(path) ? 1 : 0;
        return count;
    }
    static QColor colorOf(Qt::GlobalColor c) { return QColor(c); }
    // A real picture outside the cover folder, for file: addresses.
    QString pictureOnDisk() const
    {
        const QString path = source.filePath(QStringLiteral("red.png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(filledPng(Qt::red));
        return path;
    }
    // A path beside the cover folder, not inside it.
    QString outsidePath() const { return source.filePath(QStringLiteral("outside.png")); }

    // A second temporary directory, apart from the cover folder, so that paths in it count as
    // outside.
    QTemporaryDir source;

    QTemporaryDir folder;
    FakeStore store;
    // Declared last and so destroyed first, before the store and the folders it works with.
    URLImageView view;
};

} // namespace

TEST_F(URLImageViewTest, ACachedFileShowsWithoutARequest)
{
    QFile file(cachePath(QStringLiteral("a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(filledPng(Qt::red));
    file.close();
    view.setImageURL(address("/blue.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("a.png")));
    // The file is there already, yet the placeholder still shows: the read only completes once
    // events are processed, even for a cached cover.
    EXPECT_TRUE(view.showsPlaceholder());
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder(); }));
    EXPECT_EQ(shown(view), colorOf(Qt::red));
    EXPECT_EQ(view.image().size(), QSize(40, 60)); // stretched to the view
    // An address was set, so a request would have been possible; the file on disk made it
    // unnecessary.
    EXPECT_TRUE(store.requests().isEmpty());
}

// On a high-density display a cover is decoded for the screen's pixels: a
// cover decoded at the view's size in points is drawn blurred.
TEST_F(URLImageViewTest, AtDoubleScaleACoverUsesEveryPixelOfTheScreen)
{
    // At a ratio of 1 the view has just 40 by 60 pixels and could not show the difference.
    if (Images::pixelRatio() < 2.0)
        GTEST_SKIP() << "runs as test_controls_scaled, with QT_SCALE_FACTOR=2";
    QFile file(cachePath(QStringLiteral("striped.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Twice the view's 40 by 60 in each direction, so at a ratio of 2 each picture pixel has
    // exactly one screen pixel and no scaling is needed.
    file.write(stripedPng(QSize(80, 120)));
    file.close();
    view.setThumbnailPath(file.fileName());
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder(); }));
    // The size in points stays that of the view; the extra pixels go into the density of the
    // pixmap.
    EXPECT_EQ(view.image().deviceIndependentSize(), QSizeF(40, 60));
    const QImage seen = view.grab().toImage();
    ASSERT_EQ(seen.size(), QSize(80, 120));
    EXPECT_GE(sharpestStep(seen, seen.rect()), 200) << "the cover's stripes were blurred";
}

TEST_F(URLImageViewTest, AMissingFileIsDownloadedOnceAndShown)
{
    // The address goes in first, because giving the path is what starts the work: a view with a
    // path alone already loads its cover.
    view.setImageURL(address("/red.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("a.png")));
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder(); }));
    EXPECT_EQ(shown(view), colorOf(Qt::red));
    EXPECT_TRUE(QFile::exists(cachePath(QStringLiteral("a.png"))));
    EXPECT_EQ(requestsFor("/red.png"), 1);
    // Showing the cover must also leave the view idle, with nothing running and nothing left in
    // its list.
    EXPECT_FALSE(view.bDownloading());
    EXPECT_TRUE(view.downImageList().isEmpty());
}

TEST_F(URLImageViewTest, AViewGivenAnotherBookMidDownloadCachesTheFirstWithoutShowingIt)
{
    view.setImageURL(address("/red.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("first.png")));
    // The first download has to be under way before the view changes its book; otherwise the test
    // would not exercise a switch in the middle of a download.
    ASSERT_TRUE(waitUntil([&] { return view.bDownloading(); }));
    view.setImageURL(address("/blue.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("second.png")));
    // Waiting for the picture alone could end the test too early. The other two conditions make
    // sure that the view has worked off both downloads before the files are checked.
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder() && !view.bDownloading() && view.downImageList().isEmpty(); }));
    EXPECT_TRUE(QFile::exists(cachePath(QStringLiteral("first.png"))));
    EXPECT_EQ(shown(view), colorOf(Qt::blue));
    EXPECT_EQ(view.thumbnailPath(), cachePath(QStringLiteral("second.png")));
}

TEST_F(URLImageViewTest, FailuresWriteNothingAndTheNextCoverStillComes)
{
    struct Case {
        const char *name;
        QString url;
        QString path;
    };
    // Each row fails for a different reason: the status, the content, the scheme of the address,
    // and the target path. In the last row the address itself is good, so only the path can cause
    // the refusal.
    const QList<Case> cases{
        {"404 page", address("/missing.png"), cachePath(QStringLiteral("404.png"))},
        {"200 that is no image", address("/page.html"), cachePath(QStringLiteral("page.png"))},
        {"file address", QUrl::fromLocalFile(pictureOnDisk()).toString(), cachePath(QStringLiteral("file.png"))},
        {"path outside the cover folder", address("/red.png"), outsidePath()},
    };
    CoverImageLoader &loader = CoverImageLoader::sharedLoader();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        URLImageView failing;
        failing.resize(40, 60);
        // The counter runs on across the cases, so each one remembers where it started and waits
        // for a higher value.
        const int answered = loader.answeredDownloads();
        failing.setImageURL(c.url);
        failing.setThumbnailPath(c.path);
        // The missing file is read, then its download is asked for and fails.
        ASSERT_TRUE(waitUntil([&] { return loader.answeredDownloads() > answered; }));
        // The loader's count and the view's own state are separate, so the view is given time to
        // become idle as well.
        ASSERT_TRUE(waitUntil([&] { return !failing.bDownloading() && failing.downImageList().isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_TRUE(failing.showsPlaceholder());
        // The same view still downloads the next cover it is asked for.
        failing.setImageURL(address("/blue.png"));
        // The length of the case name, 8, 20, 12 or 29, makes the file name differ in each round.
        // If two were equal, the later round could find the earlier file in the cache and pass
        // without downloading anything.
        failing.setThumbnailPath(cachePath(QStringLiteral("next-%1.png").arg(QString::fromLatin1(c.name).size())));
        ASSERT_TRUE(waitUntil([&] { return !failing.showsPlaceholder(); }));
        EXPECT_EQ(shown(failing), colorOf(Qt::blue));
    }
    QFile::remove(outsidePath());
}

TEST_F(URLImageViewTest, DownloadsThatMayNotBeKeptAnswerFalseAndWriteNothing)
{
    // A real picture behind a body over the cap: it would decode.
    store.setReply(QStringLiteral("/huge.png"), FakeStore::Reply::bytes(filledPng(Qt::red) + QByteArray(11 * 1024 * 1024, '\0')));
    // A status other than success with a body that would decode, which the
    // network layer does not count as an error: only the status refuses it.
    auto pictureWithError = FakeStore::Reply::bytes(filledPng(Qt::red));
    pictureWithError.status = 300;
    store.setReply(QStringLiteral("/gone.png"), pictureWithError);
    // A header that names a size, and the picture data cut short.
    const QByteArray whole = filledPng(Qt::red);
    // Cuts 8 bytes after the start of the marker: its four letters and four bytes of data remain.
    // The header before it is whole, so the size can be read although the picture cannot be
    // decoded.
    store.setReply(QStringLiteral("/cut.png"), FakeStore::Reply::bytes(whole.left(whole.indexOf("IDAT") + 8)));
    struct Case {
        const char *name;
        QString url;
        QString path;
    };
    const QList<Case> cases{
        {"404 page", address("/missing.png"), cachePath(QStringLiteral("404.png"))},
        {"300 with a picture", address("/gone.png"), cachePath(QStringLiteral("gone.png"))},
        {"200 HTML page", address("/page.html"), cachePath(QStringLiteral("page.png"))},
        {"picture cut after its header", address("/cut.png"), cachePath(QStringLiteral("cut.png"))},
        {"file address", QUrl::fromLocalFile(pictureOnDisk()).toString(), cachePath(QStringLiteral("file.png"))},
        {"ftp address", QStringLiteral("ftp://127.0.0.1/red.png"), cachePath(QStringLiteral("ftp.png"))},
        // Host and path of a picture on disk: only the scheme check refuses it.
        {"file address naming this machine", QStringLiteral("file://localhost") + pictureOnDisk(),
         cachePath(QStringLiteral("localhost.png"))},
        {"path outside the cover folder", address("/red.png"), outsidePath()},
        {"11 MB body", address("/huge.png"), cachePath(QStringLiteral("huge.png"))},
    };
    CoverImageLoader &loader = CoverImageLoader::sharedLoader();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        // Empty until the callback runs, which keeps a refusal, false, apart from no answer at
        // all. The callback holds a reference to this variable, so it is waited for before the
        // round ends.
        std::optional<bool> answer;
        loader.downloadImage(c.url, c.path, &receiver, [&answer](bool ok) { answer = ok; });
        // Three times the usual limit, since the 11 MB body has to pass through here too.
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 15000));
        EXPECT_FALSE(*answer);
        EXPECT_FALSE(QFile::exists(c.path));
    }
    QFile::remove(outsidePath());

    // The same loader keeps a good cover.
    QObject receiver;
    // A counter-check: without one success, a loader that refused everything would pass all the
    // cases above.
    std::optional<bool> answer;
    loader.downloadImage(address("/red.png"), cachePath(QStringLiteral("good.png")), &receiver,
                         [&answer](bool ok) { answer = ok; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(QFile::exists(cachePath(QStringLiteral("good.png"))));
}

TEST_F(URLImageViewTest, AFailureForAnEarlierBookLeavesTheCurrentCover)
{
    QFile file(cachePath(QStringLiteral("cached.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(filledPng(Qt::red));
    file.close();
    view.setImageURL(address("/missing.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("earlier.png")));
    // Makes sure the failing request belongs to the earlier book and is still open when the view
    // moves on.
    ASSERT_TRUE(waitUntil([&] { return view.bDownloading(); }));
    view.setImageURL(QString());
    view.setThumbnailPath(cachePath(QStringLiteral("cached.png")));
    // Waits for both events, the end of the earlier download and the arrival of the cached cover,
    // because they may come in either order. The failure must not bring the placeholder back in
    // either case.
    ASSERT_TRUE(waitUntil([&] { return !view.bDownloading() && !view.showsPlaceholder(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(view), colorOf(Qt::red));
    EXPECT_FALSE(view.showsPlaceholder());
}

TEST_F(URLImageViewTest, ABrokenCacheFileOfAStoreBookIsFetchedAgain)
{
    QFile file(cachePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but does not decode. With an address set, that counts as missing, and the
    // cover is downloaded to the same path.
    file.write("<html>error page</html>");
    file.close();
    view.setImageURL(address("/red.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder(); }));
    EXPECT_EQ(shown(view), colorOf(Qt::red));

    // An imported book's own cover (no address) is never replaced or fetched.
    QFile own(cachePath(QStringLiteral("own.png")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("not an image");
    own.close();
    // The first half of the test made a request of its own, which would spoil the check for none
    // below.
    store.clearRequests();
    URLImageView imported;
    imported.setImageURL(QStringLiteral(""));
    imported.setThumbnailPath(cachePath(QStringLiteral("own.png")));
    // Nothing is meant to happen here, so there is no condition to wait for; the fixed 200 ms
    // gives a wrong request time to show up.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(imported.showsPlaceholder());
    EXPECT_TRUE(store.requests().isEmpty());
    EXPECT_TRUE(QFile::exists(cachePath(QStringLiteral("own.png"))));
}

TEST_F(URLImageViewTest, ANullPathKeepsTheImageAndDestroyedViewsGetNothing)
{
    view.setImageURL(address("/red.png"));
    view.setThumbnailPath(cachePath(QStringLiteral("a.png")));
    ASSERT_TRUE(waitUntil([&] { return !view.showsPlaceholder(); }));
    // A null path empties the stored path but leaves the picture that is already shown.
    view.setThumbnailPath(QString());
    EXPECT_TRUE(view.thumbnailPath().isEmpty());
    EXPECT_EQ(shown(view), colorOf(Qt::red));

    // Views destroyed while their file is read and while their cover
    // downloads: neither is called back, and no cover is written for them.
    CoverImageLoader &loader = CoverImageLoader::sharedLoader();
    const int answered = loader.answeredDownloads();
    auto *reading = new URLImageView;
    reading->setThumbnailPath(cachePath(QStringLiteral("a.png")));
    auto *downloading = new URLImageView;
    downloading->setImageURL(address("/blue.png"));
    downloading->setThumbnailPath(cachePath(QStringLiteral("gone.png")));
    ASSERT_TRUE(waitUntil([&] { return downloading->bDownloading(); }));
    // Taken right before the views are deleted, with no events processed in between, so a callback
    // to either of them afterwards would raise the number.
    const int delivered = loader.deliveredAnswers();
    delete reading;
    delete downloading;
    // The store's answer must have come in before the checks mean anything. Without this wait they
    // would pass simply because the download had not finished.
    ASSERT_TRUE(waitUntil([&] { return loader.answeredDownloads() > answered && loader.runningDownloads() == 0; }));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(loader.deliveredAnswers(), delivered) << "a destroyed view was called back";
    EXPECT_FALSE(QFile::exists(cachePath(QStringLiteral("gone.png")))) << "a cover was written for nobody";
    EXPECT_EQ(shown(view), colorOf(Qt::red));
}

// Whether the view draws anything over the magenta of the place it lies on.
bool drawsAnything(URLImageView &view)
{
    // Grabs the parent and not the view, because only there does the magenta show through wherever
    // the view paints nothing. The view must therefore have a parent and cover all of it for the
    // result to be about the view.
    QWidget *place = view.parentWidget();
    const QImage picture = place->grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) != QColor(Qt::magenta))
                return true;
    return false;
}

TEST_F(URLImageViewTest, ABookWithoutACoverShowsThePlaceholderAndAClearedPlaceNothing)
{
    QWidget place;
    QPalette palette = place.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    place.setPalette(palette);
    place.setAutoFillBackground(true);
    place.resize(40, 60);
    // A volume of a set that the store sends without a cover address: its
    // place shows "no-image", never an empty hole.
    auto *fresh = new URLImageView(&place);
    fresh->resize(40, 60);
    fresh->setImageURL(QString());
    // On a fresh view a null path brings up the placeholder, whereas on a view that already shows
    // a picture it changes nothing visible.
    fresh->setThumbnailPath(QString());
    EXPECT_TRUE(fresh->showsPlaceholder());
    EXPECT_TRUE(drawsAnything(*fresh));

    // A place the row has no cover for is cleared (and hidden by the row).
    fresh->setImage(QPixmap());
    EXPECT_FALSE(fresh->showsPlaceholder());
    EXPECT_FALSE(drawsAnything(*fresh));
}

TEST(CoverImageLoaderTest, TheMemoryCacheKeepsItsBudgetAndDropsReplacedFiles)
{
    CoverImageLoader loader;
    QPixmap cover(1000, 1000);
    cover.fill(Qt::green);
    // The size of one decoded cover in memory. At 32 bits per pixel that is 1000 * 1000 * 4 =
    // 4,000,000 bytes, so the twenty files come to 80,000,000, whatever their PNG size on disk.
    const qint64 one = qint64(cover.width()) * cover.height() * (cover.depth() / 8);
    QTemporaryDir dir;
    QObject receiver;
    // Counts successful reads only, so a single failed one makes the wait below run out.
    int loaded = 0;
    for (int i = 0; i < 20; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
        ASSERT_TRUE(cover.save(path, "PNG"));
        loader.readImage(path, QSize(1000, 1000), &receiver,
                         [&](CoverImageLoader::ReadResult r, const QPixmap &) { loaded += r == CoverImageLoader::ReadResult::Loaded; });
    }
    ASSERT_TRUE(waitUntil([&] { return loaded == 20; }, 20000));
    EXPECT_LE(loader.cacheBytes(), CoverImageLoader::kCacheBudget);
    // The lower bound shows that the cache drops no more than it must: it stays filled to within
    // one cover of the budget.
    EXPECT_GE(loader.cacheBytes(), CoverImageLoader::kCacheBudget - one);
    const QString last = dir.filePath(QStringLiteral("19.png"));
    EXPECT_FALSE(loader.cachedPixmap(last, QSize(1000, 1000)).isNull());
    // The first file asked for has made way for later ones, while the last is still held.
    EXPECT_TRUE(loader.cachedPixmap(dir.filePath(QStringLiteral("0.png")), QSize(1000, 1000)).isNull());
    // The file on disk is unchanged, but its decoded copy must go, so that a replaced file is read
    // afresh.
    loader.invalidatePath(last);
    EXPECT_TRUE(loader.cachedPixmap(last, QSize(1000, 1000)).isNull());
}
