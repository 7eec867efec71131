/*
 * Checks that an image found by name is drawn at its own or a requested size, and that an unknown
 * name gives null results instead of a placeholder.
 */
#include "Images.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Images, NamedImageIsDrawnAtItsOwnOrAGivenSize)
{
    EXPECT_TRUE(Images::path(QStringLiteral("popup_icon_caution")).endsWith(QStringLiteral(".svg")));

    const QPixmap own = Images::named(QStringLiteral("popup_icon_caution"));
    ASSERT_FALSE(own.isNull());
    // Compared in device-independent units, so the test also holds on a screen with a scale
    // factor.
    EXPECT_EQ(own.deviceIndependentSize().toSize(), QSize(40, 40));

    const QPixmap small = Images::named(QStringLiteral("popup_icon_caution"), QSize(20, 20));
    EXPECT_EQ(small.deviceIndependentSize().toSize(), QSize(20, 20));
    // Drawn, not blank: the triangle covers the lower middle.
    const QImage image = own.toImage();
    // Fractions of the real pixel size find the same spot at any scale; at 40 by 40 it is (10,
    // 30).
    EXPECT_GT(qAlpha(image.pixel(image.width() / 4, image.height() * 3 / 4)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    EXPECT_FALSE(Images::icon(QStringLiteral("popup_icon_caution")).isNull());
}

TEST(Images, UnknownNameGivesNothing)
{
    EXPECT_TRUE(Images::path(QStringLiteral("no_such_image")).isNull());
    EXPECT_TRUE(Images::named(QStringLiteral("no_such_image")).isNull());
    EXPECT_TRUE(Images::icon(QStringLiteral("no_such_image")).isNull());
}

} // namespace
