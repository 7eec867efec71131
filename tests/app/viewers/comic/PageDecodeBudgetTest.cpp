#include "DecodeMemoryBudget.h"
#include "PageImageCache.h"
#include "TestEnvironment.h"

#include <QImage>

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

} // namespace
