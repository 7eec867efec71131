/*
 * Checks that texts are found by key across more than one table, and that a missing key comes back
 * as its own text.
 */
#include "Localized.h"

#include <gtest/gtest.h>

namespace {

TEST(Localized, LooksKeysUpInEveryTable)
{
    EXPECT_EQ(Localized::string(QStringLiteral("appTitle")), QStringLiteral("PAXEL eBook"));
    EXPECT_TRUE(Localized::contains(QStringLiteral("RemainDayFormat"))); // from a second table
    // Compares with the key, since that is what a failed lookup returns.
    EXPECT_NE(Localized::string(QStringLiteral("RemainDayFormat")), QStringLiteral("RemainDayFormat"));
}

TEST(Localized, MissingKeyGivesTheKey)
{
    EXPECT_FALSE(Localized::contains(QStringLiteral("NoSuchTextKey")));
    EXPECT_EQ(Localized::string(QStringLiteral("NoSuchTextKey")), QStringLiteral("NoSuchTextKey"));
}

} // namespace
