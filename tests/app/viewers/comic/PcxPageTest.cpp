#include "ComicFixture.h"
#include "PageImageCache.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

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

} // namespace
