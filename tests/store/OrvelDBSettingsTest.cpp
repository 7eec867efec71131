/*
 * Checks how the application database keeps its version, its general settings, the store accounts
 * and the reading settings. Tests save through db() and read back with the matching load call,
 * while run() and countOf() reach the tables directly to empty them or count their rows. Every
 * test starts in a fresh database folder, so it must first save the rows it relies on. An emptied
 * table is no failure to the load calls: the version comes back as a null string, the settings as
 * a record of zero values and the accounts as an empty list.
 */
#include "OrvelDBTestSupport.h"

namespace {

using OrvelDBSettings = OrvelDBTest;

// The two sync dates are fixed and differ in both day and time, so a test notices when one is
// stored in place of the other. isRegistered is left alone here, because the load is what works it
// out.
CoreUserInfo account(const QString &storeId, const QString &userId, const QString &userNo)
{
    CoreUserInfo user;
    user.storeId = storeId;
    user.userId = userId;
    user.userNo = userNo;
    user.PurchaseSyncDate = QStringLiteral("2021-03-04 05:06:07");
    user.BookClubSyncDate = QStringLiteral("2021-03-05 06:07:08");
    return user;
}

TEST_F(OrvelDBSettings, VersionIsStoredInTheOneApplicationRow)
{
    EXPECT_TRUE(db().SaveAppDBVersion(QStringLiteral("1.0.1.22001")));
    EXPECT_EQ(db().LoadAppDBVersion(), QStringLiteral("1.0.1.22001"));
    EXPECT_EQ(countOf(QStringLiteral("ApplicationVer")), 1);
    run(QStringLiteral("delete from ApplicationVer"));
    EXPECT_TRUE(db().LoadAppDBVersion().isNull());
    // The table is empty at this point, so this save has to add a row; merely updating the
    // existing one would leave nothing to load.
    EXPECT_TRUE(db().SaveAppDBVersion(QStringLiteral("2.0.0001")));
    EXPECT_EQ(db().LoadAppDBVersion(), QStringLiteral("2.0.0001"));
}

TEST_F(OrvelDBSettings, SettingsRowRoundTripsAndAnEmptyTableGivesZeroValues)
{
    CoreDefaultInfo info;
    // Apostrophes, double quotes and Korean letters would break or garble the statement if the
    // paths were not passed to SQLite properly.
    info.defaultSavePath = QStringLiteral("/home/reader/책 '폴더'");
    info.nowSavePath = QStringLiteral("/media/\"books\"");
    info.currentAnnotationColor = QStringLiteral("#228b22");
    info.epubShowInfoType = 2;
    // Only the EPUB and comic flags are set. The PDF flag between them must load as false, which
    // catches values read from a neighbouring column.
    info.isEpubApplyGlobalConfig = true;
    info.isComicApplyGlobalConfig = true;
    ASSERT_TRUE(db().SaveAppInfo(info));
    EXPECT_EQ(countOf(QStringLiteral("ApplicationInfo")), 1);
    const auto loaded = db().LoadAppInfo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->defaultSavePath, info.defaultSavePath);
    EXPECT_EQ(loaded->nowSavePath, info.nowSavePath);
    EXPECT_EQ(loaded->currentAnnotationColor, info.currentAnnotationColor);
    EXPECT_EQ(loaded->epubShowInfoType, 2);
    EXPECT_TRUE(loaded->isEpubApplyGlobalConfig);
    EXPECT_FALSE(loaded->isPdfApplyGlobalConfig);
    EXPECT_TRUE(loaded->isComicApplyGlobalConfig);
    EXPECT_FALSE(loaded->isSyncLastReadInfo);

    EXPECT_TRUE(db().SaveCurrentAnnotationColor(QStringLiteral("#4169e1")));
    EXPECT_EQ(db().LoadAppInfo()->currentAnnotationColor, QStringLiteral("#4169e1"));

    run(QStringLiteral("delete from ApplicationInfo"));
    const auto empty = db().LoadAppInfo();
    // Even without a row the load gives an object to read from, so the checks below may
    // dereference it.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->defaultSavePath.isNull());
    EXPECT_FALSE(empty->isSyncLastReadInfo);
    // Saving the colour alone changes an existing row and never adds one: with none there it
    // returns false and the count stays 0.
    EXPECT_FALSE(db().SaveCurrentAnnotationColor(QStringLiteral("#4169e1")));
    EXPECT_EQ(countOf(QStringLiteral("ApplicationInfo")), 0);
}

TEST_F(OrvelDBSettings, AccountsAreUpsertedByStoreAndSignedInWithAUserNumber)
{
    ASSERT_TRUE(db().SaveUserInfo(account(QStringLiteral("mivo_paxel"), QStringLiteral("reader'01"),
                                          QStringLiteral("U100"))));
    // An account with no user number is still stored as a row, but loads as not registered,
    // whereas U100 above makes its account registered.
    ASSERT_TRUE(db().SaveUserInfo(account(QStringLiteral("user"), QStringLiteral(""), QStringLiteral(""))));
    const auto users = db().LoadUserInfo();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2);
    EXPECT_EQ(users->at(0)->storeId, QStringLiteral("mivo_paxel"));
    EXPECT_EQ(users->at(0)->userId, QStringLiteral("reader'01"));
    EXPECT_EQ(users->at(0)->PurchaseSyncDate, QStringLiteral("2021-03-04 05:06:07"));
    EXPECT_EQ(users->at(0)->BookClubSyncDate, QStringLiteral("2021-03-05 06:07:08"));
    EXPECT_TRUE(users->at(0)->isRegistered);
    EXPECT_FALSE(users->at(1)->isRegistered);
    run(QStringLiteral("delete from UserInfo"));
    const auto none = db().LoadUserInfo();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(OrvelDBSettings, SignOutEmptiesTheAccountButKeepsTheBookClubDate)
{
    // No row has this store yet, so there is nothing to sign out and the call reports false.
    EXPECT_FALSE(db().SignOut(QStringLiteral("elsewhere")));
    ASSERT_TRUE(db().SaveUserInfo(account(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                          QStringLiteral("U100"))));
    EXPECT_TRUE(db().SignOut(QStringLiteral("mivo_paxel")));
    const auto user = db().LoadUserInfo()->first();
    // Qt treats a null and an empty string as equal, so these comparisons accept either form.
    EXPECT_EQ(user->userId, QStringLiteral(""));
    EXPECT_EQ(user->userNo, QStringLiteral(""));
    EXPECT_EQ(user->PurchaseSyncDate, QStringLiteral(""));
    // The row itself stays, and this date is the one value of the four that signing out leaves in
    // place.
    EXPECT_EQ(user->BookClubSyncDate, QStringLiteral("2021-03-05 06:07:08"));
    EXPECT_FALSE(user->isRegistered);
}

TEST_F(OrvelDBSettings, SyncDatesChangeOnlyTheRowOfTheVeryAccount)
{
    ASSERT_TRUE(db().SaveUserInfo(account(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"),
                                          QStringLiteral("U100"))));
    CoreUserInfo user = account(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U100"));
    user.PurchaseSyncDate = QStringLiteral("2022-01-01 00:00:00");
    user.BookClubSyncDate = QStringLiteral("2022-02-02 00:00:00");
    // Each call writes one of the two dates, so both are needed to bring the row up to date.
    EXPECT_TRUE(db().UpdateLastSyncDate(user));
    EXPECT_TRUE(db().UpdateBookClubLastSyncDate(user));
    auto stored = db().LoadUserInfo()->first();
    EXPECT_EQ(stored->PurchaseSyncDate, QStringLiteral("2022-01-01 00:00:00"));
    EXPECT_EQ(stored->BookClubSyncDate, QStringLiteral("2022-02-02 00:00:00"));

    // Another account of the same store changes nothing, and says so.
    CoreUserInfo other = account(QStringLiteral("mivo_paxel"), QStringLiteral("someone"), QStringLiteral("U200"));
    EXPECT_FALSE(db().UpdateLastSyncDate(other));
    EXPECT_FALSE(db().UpdateBookClubLastSyncDate(other));
    // With an unknown store as well, no row can match, and the result is again false.
    other.storeId = QStringLiteral("elsewhere");
    EXPECT_FALSE(db().UpdateLastSyncDate(other));
    // Read again, since the earlier object holds the values from before the refused updates and
    // could not show a change.
    stored = db().LoadUserInfo()->first();
    EXPECT_EQ(stored->PurchaseSyncDate, QStringLiteral("2022-01-01 00:00:00"));
}

TEST_F(OrvelDBSettings, DeleteTempDataEmptiesEveryReadingSetting)
{
    // The result is the last deletion's, that of the whole table.
    EXPECT_TRUE(db().DeleteTempData());
    // Three different ids, two plain format names and one with a store prefix, show that the
    // deletion spares no kind of key.
    for (const char *key : {"EPUB", "PDF", "mivo_paxel_E110"}) {
        CoreBookConfig config;
        config.uniqueId = QString::fromLatin1(key);
        ASSERT_TRUE(db().SaveBookConfig(config));
    }
    EXPECT_TRUE(db().DeleteTempData());
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), 0);
}

} // namespace
