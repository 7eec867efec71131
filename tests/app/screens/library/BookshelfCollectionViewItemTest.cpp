#include "BookshelfKCollectionViewItem.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_FALSE(item.cover(1).visible);
    item.setImagePathTwo("/covers/2.png");
    EXPECT_TRUE(item.cover(1).visible);
    EXPECT_FALSE(item.cover(2).visible);

    // A later single book hides the set's other covers.
    item.setImageUrl("");
    item.setImagePath("");
    EXPECT_FALSE(item.cover(0).visible);
    EXPECT_FALSE(item.cover(1).visible);
    EXPECT_FALSE(item.badgeVisible());
}

TEST(ItemCheckMark, ShowsOnlyWhenSelectedInEditMode)
{
    BookshelfKCollectionViewItem item;
    item.setSelected(true);
    EXPECT_FALSE(item.editBookSelectedVisible());
    item.setEdited(true);
    EXPECT_TRUE(item.editBookSelectedVisible());
}

} // namespace
