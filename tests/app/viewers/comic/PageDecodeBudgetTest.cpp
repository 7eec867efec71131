#include "DecodeMemoryBudget.h"
#include "PageImageCache.h"
#include "TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Pages Qt's own readers decode hold their pixels in the same budget as the
// second decoder's: the full image, and the scaled one when one is asked for.
TEST(PageDecodeBudget, QtDecodesHoldTheirPixelsInTheSharedBudget)
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("budget-png")) + QStringLiteral("/page.png");
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::darkCyan);
    ASSERT_TRUE(page.save(path, "PNG"));
    const qint64 full = 400 * 300 * 4;

    struct Case {
        QSize asked;
        QSize decoded;
    };
    const Case cases[] = {{QSize(), QSize(400, 300)}, {QSize(200, 150), QSize(200, 150)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.width());
        DecodeMemoryBudget tooSmall(full - 1);
        EXPECT_TRUE(PageImageCache::decode(path, c.asked, tooSmall).isNull());
        EXPECT_EQ(tooSmall.peakReservedBytes(), 0);

        DecodeMemoryBudget ample(64ll * 1024 * 1024);
        EXPECT_EQ(PageImageCache::decode(path, c.asked, ample).size(), c.decoded);
        EXPECT_GE(ample.peakReservedBytes(), full + qint64(c.decoded == page.size() ? 0 : 200 * 150 * 4));
        EXPECT_EQ(ample.reservedBytes(), 0) << "given back after the decode";
    }
}

} // namespace
