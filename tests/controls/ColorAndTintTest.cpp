/*
 * Turns hex numbers into colours and tints small generated images with them, then compares pixels.
 * The tint acts as a multiplication: white takes on the colour, black stays black, and alpha
 * passes through. An invalid colour leaves the image as it was, and an unknown image name yields a
 * null pixmap.
 */
#include "ColorPalette.h"
#include "ImageTint.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char *name;
    quint32 value;
    qreal alpha;
    int red, green, blue;
};

class ColorWithHexValue : public ::testing::TestWithParam<HexCase> {};

// The second case sets bits above the low 24: 0xAB1091F4 must give the same 16, 145, 244 as
// 0x1091F4, with alpha taken from the separate argument.
TEST_P(ColorWithHexValue, TakesTheThreeLowBytes)
{
    const HexCase c = GetParam();
    const QColor color = colorWithHexValue(c.value, c.alpha);
    EXPECT_EQ(color.red(), c.red);
    EXPECT_EQ(color.green(), c.green);
    EXPECT_EQ(color.blue(), c.blue);
    // QColor keeps its channels as 16-bit integers, so an alpha of 0.1 comes back only
    // approximately.
    EXPECT_NEAR(color.alphaF(), c.alpha, 1e-3);
    EXPECT_NEAR(color.greenF(), c.green / 255.0, 1e-4);
    EXPECT_EQ(OrvelCGColor(color), color);
}

INSTANTIATE_TEST_SUITE_P(Values, ColorWithHexValue,
                         ::testing::Values(HexCase{"hoverBlue", 0x1091F4, 1.0, 16, 145, 244},
                                           HexCase{"aboveTwentyFourBits", 0xAB1091F4, 1.0, 16, 145, 244},
                                           HexCase{"halfTransparentBlack", 0x000000, 0.5, 0, 0, 0},
                                           HexCase{"white", 0xFFFFFF, 0.1, 255, 255, 255}),
                         [](const auto &info) { return std::string(info.param.name); });

QImage solid(QColor color, QSize size = QSize(4, 4))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ImageTint, WhiteTurnsBluishAndAlphaStays)
{
    QImage image = solid(Qt::white);
    image.setPixelColor(1, 1, QColor(255, 255, 255, 128));
    const QImage tinted = rw_imageTintedWithColor(image, colorWithHexValue(0x1091F4, 1.0))
                              .convertToFormat(QImage::Format_ARGB32);
    const QColor pixel = tinted.pixelColor(0, 0);
    EXPECT_EQ(pixel.alpha(), 255);
    EXPECT_GE(pixel.blue(), pixel.green());
    // White times 0x1091F4 gives about 16 for red and 244 for blue, so a gap of 100 leaves ample
    // room for rounding.
    EXPECT_GT(pixel.blue(), pixel.red() + 100);
    EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 128);
    EXPECT_EQ(tinted.size(), image.size());
}

TEST(ImageTint, BlackStaysBlackAndNoColourGivesTheSameImage)
{
    const QImage black = solid(Qt::black);
    const QColor out = rw_imageTintedWithColor(black, colorWithHexValue(0x1091F4, 1.0)).pixelColor(2, 2);
    // QColor::rgb() puts 0xFF in the top byte; without the mask, black would compare as
    // 0xFF000000.
    EXPECT_EQ((quint32(out.rgb()) & 0xFFFFFF), 0u) << "a dark pixel multiplies to black";

    const QImage image = solid(QColor(10, 200, 30, 200));
    const QImage copy = rw_imageTintedWithColor(image, QColor());
    EXPECT_EQ(copy, image);
}

TEST(ImageTint, NamedImageIsTintedAndMissingOneGivesNothing)
{
    const QPixmap tinted = tintedNamedImage(QStringLiteral("popup_button_yes_normal"), QSize(74, 28),
                                            colorWithHexValue(0x1091F4, 1.0));
    EXPECT_FALSE(tinted.isNull());
    EXPECT_TRUE(tintedNamedImage(QStringLiteral("no_such_image"), QSize(10, 10), Qt::red).isNull());
}

} // namespace
