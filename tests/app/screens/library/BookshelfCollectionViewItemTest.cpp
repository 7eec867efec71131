/*
 * Checks what a bookshelf grid item shows for the values set on it. Badge, status picture, covers
 * and check mark are read back through the item's getters, while the title is also painted into an
 * image whose pixels are examined. Each test builds its own item, so no state passes between them,
 * but the order of the setters within a test matters.
 */
#include "BookshelfKCollectionViewItem.h"
#include "LookCheck.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One row of the badge table. The name becomes part of the test's name, so it must be unique and
// free of blanks; image and width are compared only when the badge is visible.
struct BadgeCase {
    const char *name;
    qint64 volumes;
    bool visible;
    const char *image;
    int width;
};

class ItemBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(ItemBadge, PictureAndWidthFollowTheVolumeCount)
{
    BookshelfKCollectionViewItem item;
    item.setBookPackageNumber(GetParam().volumes);
    EXPECT_EQ(item.badgeVisible(), GetParam().visible);
    if (GetParam().visible) {
        EXPECT_EQ(item.badgeImageName(), GetParam().image);
        EXPECT_EQ(item.bookPackageImageWidth(), GetParam().width);
        EXPECT_EQ(item.bookPacageLabel(), QString::number(GetParam().volumes));
    }
}

// The rows cover none, one, two and three digits: 5 gets the circle at 24, while 12 and 150 share
// the ellipse at 32 and 40.
INSTANTIATE_TEST_SUITE_P(
    Volumes, ItemBadge,
    ::testing::Values(BadgeCase{"SingleBook", 0, false, "", 0},
                      BadgeCase{"Five", 5, true, "contents_mylibrary_icon_bookpackage_circle", 24},
                      BadgeCase{"Twelve", 12, true, "contents_mylibrary_icon_bookpackage_ellipse", 32},
                      BadgeCase{"HundredFifty", 150, true, "contents_mylibrary_icon_bookpackage_ellipse", 40}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ItemStatusMark, KindsGiveTheirPictureAt15PointsAndOthersNone)
{
    BookshelfKCollectionViewItem item;
    item.setStatusInfo(1);
    EXPECT_EQ(item.infoImageName(), "contents_mylibrary_icon_booknew");
    EXPECT_EQ(item.imageWidth(), 15);
    item.setStatusInfo(2);
    EXPECT_EQ(item.infoImageName(), "contents_mylibrary_icon_bookmark");
    // Kind 7 follows a valid kind on the same item, so this also checks that the earlier bookmark
    // picture is cleared.
    item.setStatusInfo(7);
    EXPECT_EQ(item.imageWidth(), 0);
    EXPECT_TRUE(item.infoImageName().isEmpty());
}

TEST(ItemCovers, SecondAndThirdAppearOnlyOnceTheirPathsAreGiven)
{
    BookshelfKCollectionViewItem item;
    item.setImageUrl("http://127.0.0.1/1.png");
    item.setImagePath("/covers/1.png");
    item.setImageUrlTwo("http://127.0.0.1/2.png");
    EXPECT_TRUE(item.cover(0).visible);
    // The second cover has its address but no path yet, and the address alone must not show it.
    EXPECT_FALSE(item.cover(1).visible);
    item.setImagePathTwo("/covers/2.png");
    EXPECT_TRUE(item.cover(1).visible);
    EXPECT_FALSE(item.cover(2).visible);

    // A later single book hides the set's other covers.
    item.setImageUrl("");
    item.setImagePath("");
    EXPECT_FALSE(item.cover(0).visible);
    // The second path is still set here; clearing the first cover alone has to hide the second.
    EXPECT_FALSE(item.cover(1).visible);
    EXPECT_FALSE(item.badgeVisible());
}

TEST(ItemCheckMark, ShowsOnlyWhenSelectedInEditMode)
{
    BookshelfKCollectionViewItem item;
    // Selection is set before edit mode, so it has to be remembered until edit mode makes the mark
    // visible.
    item.setSelected(true);
    EXPECT_FALSE(item.editBookSelectedVisible());
    item.setEdited(true);
    EXPECT_TRUE(item.editBookSelectedVisible());
}

} // namespace

namespace {

// The item painted alone, as the grid paints it.
QImage painted(const BookshelfKCollectionViewItem &item, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; one even background lets the contrast check below see
    // only what the item drew.
    image.fill(QColor(0x18, 0x22, 0x2F));
    QPainter painter(&image);
    painter.setFont(QGuiApplication::font());
    item.drawContent(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

TEST(ItemTitle, ALongTitleEndsWithAnEllipsisOnItsLastWholeLine)
{
    BookshelfKCollectionViewItem item;
    const QSize size(198, 270);
    const QString longTitle = QStringLiteral("매우 긴 제목을 가진 책 한 권의 이야기 그리고 그 후속편의 부제목까지 28");
    item.setBookTitleString(longTitle);
    const QImage image = painted(item, size);

    // The title's room lies below the cover; whole lines only, nothing of a cut one.
    const QFont font = QGuiApplication::font(); // the grid's, as it paints
    const QFontMetricsF metrics(font);
    // The room starts at 206 and is 174 wide and 36 high, ending at 242 within the 270 of the
    // item. These numbers must follow the item's layout, or the strip checked below would miss the
    // title.
    const QRectF room(12, 24 + 170 + 12, size.width() - 24, 36);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString shown = BookshelfCollectionViewItem::fittedTitle(longTitle, font, option, room.size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis and any blank before it, what remains must be an unchanged beginning of
    // the title.
    EXPECT_TRUE(longTitle.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
    const int whole = int(room.height() / metrics.lineSpacing());
    ASSERT_GE(whole, 1);
    // With a line spacing of 15, two whole lines fill 30 of the 36, and the strip covers rows 237
    // to 241. With 18 the lines fill the room exactly, the height becomes -1 and the pixel check
    // is skipped.
    const QRect belowWholeLines(int(room.left()), int(room.top() + whole * metrics.lineSpacing()) + 1,
                                int(room.width()), int(room.bottom()) - int(room.top() + whole * metrics.lineSpacing()) - 1);
    if (belowWholeLines.height() > 0) {
        EXPECT_DOUBLE_EQ(LookCheck::drawnContrast(image, belowWholeLines), 1.0) << "a cut line shows below the whole ones";
    }

    // A short title is shown as it is.
    EXPECT_EQ(BookshelfCollectionViewItem::fittedTitle(QStringLiteral("별 29"), font, option, room.size()),
              QStringLiteral("별 29"));
}

} // namespace
