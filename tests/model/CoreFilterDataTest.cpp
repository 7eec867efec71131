/*
 * Checks that the library, purchase and book club filters survive being archived to a QVariantMap,
 * written to a settings file and read back. A fresh filter holds its defaults, while one decoded
 * from a map holds just what the map contains and reads the rest as 0. The expected maps are built
 * with numbers(), and the trip through a file is made by throughSettingsFile.
 */
#include "CoreMyBookClubFilterData.h"
#include "CoreMyLibraryFilterData.h"
#include "CoreMyPurchaseFilterData.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Stores the archive under its key in a settings file of its own and reads
// it back from a second settings object on the same file.
QVariantMap throughSettingsFile(const QString &key, const QVariantMap &archive)
{
    const QString file = TestEnvironment::freshFolder(QStringLiteral("filters")) + QStringLiteral("/defaults.conf");
    {
        // The inner block ends the writer's life before the reader opens the same file, and sync()
        // has written the pending values by then.
        QSettings writer(file, QSettings::IniFormat);
        writer.setValue(key, archive);
        writer.sync();
    }
    QSettings reader(file, QSettings::IniFormat);
    return reader.value(key).toMap();
}

QVariantMap numbers(std::initializer_list<std::pair<const char *, int>> values)
{
    QVariantMap map;
    for (const auto &[key, value] : values)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

TEST(CoreFilterData, FreshRecordsArchiveTheirDefaults)
{
    // Whole maps are compared, so a missing or an extra key fails as well as a wrong value. The
    // expiry direction is in none of the three archives.
    EXPECT_EQ(CoreMyLibraryFilterData().encodeWithCoder(),
              numbers({{"ContentType", 0}, {"ReadingType", 0}, {"PurchaseType", 0}, {"OrderType", 0},
                       {"DownloadOrderType", 1}, {"LastestReadOrderType", 1}, {"TitleOrderType", 0},
                       {"AuthorOrderType", 0}}));
    EXPECT_EQ(CoreMyPurchaseFilterData().encodeWithCoder(),
              numbers({{"ContentType", 0}, {"PurchaseType", 0}, {"DownloadType", 0}, {"LastOrderType", 2},
                       {"TitleOrderType", 0}, {"AuthorOrderType", 0}, {"OrderDateOrderType", 1}}));
    EXPECT_EQ(CoreMyBookClubFilterData().encodeWithCoder(),
              numbers({{"ContentType", 0}, {"SelectedType", 1}, {"DownloadType", 0}, {"LastOrderType", 3},
                       {"TitleOrderType", 0}, {"AuthorOrderType", 0}, {"PubDateOrderType", 0},
                       {"RegDateOrderType", 1}}));
}

TEST(CoreFilterData, PurchaseFilterRoundTripsThroughASettingsFile)
{
    CoreMyPurchaseFilterData original;
    original.setContentType(2);
    original.setLastOrderType(3);
    // Set to a value other than 0 so that its loss can be seen: the archive has 7 keys without it,
    // and the decoded filter reads 0.
    original.setExpiredDateOrderType(1);

    const QVariantMap stored = throughSettingsFile(CoreMyPurchaseFilterData::defaultsKey(), original.encodeWithCoder());
    EXPECT_EQ(stored.size(), 7);
    EXPECT_FALSE(stored.contains(QStringLiteral("ExpiredDateOrderType")));

    const CoreMyPurchaseFilterData decoded(stored);
    EXPECT_EQ(decoded.ContentType(), 2);
    EXPECT_EQ(decoded.LastOrderType(), 3);
    // Never set in this test. The default of 1 comes back because a fresh filter archives its
    // defaults along with the changed values.
    EXPECT_EQ(decoded.OrderDateOrderType(), 1);
    EXPECT_EQ(decoded.encodeWithCoder(), original.encodeWithCoder());
    // The getter's 0 alone cannot tell an absent value from a stored 0, so hasValue is asked too.
    EXPECT_FALSE(decoded.hasValue(QStringLiteral("ExpiredDateOrderType")));
    EXPECT_EQ(decoded.ExpiredDateOrderType(), 0);
}

TEST(CoreFilterData, LibraryExpiryDirectionIsNeverArchived)
{
    CoreMyLibraryFilterData original;
    EXPECT_FALSE(original.hasValue(QStringLiteral("ExpiredDateOrderType")));
    original.setExpiredDateOrderType(1);
    original.setReadingType(2);
    const CoreMyLibraryFilterData decoded(
        throughSettingsFile(CoreMyLibraryFilterData::defaultsKey(), original.encodeWithCoder()));
    EXPECT_EQ(decoded.ReadingType(), 2);
    EXPECT_EQ(decoded.DownloadOrderType(), 1);
    EXPECT_FALSE(decoded.hasValue(QStringLiteral("ExpiredDateOrderType")));
    EXPECT_EQ(decoded.ExpiredDateOrderType(), 0);
}

TEST(CoreFilterData, MissingKeysReadAsZeroNotAsTheDefaults)
{
    // An archive written before the selection filter existed, and one whose
    // key differs from the field name in the case of its first letter.
    const CoreMyBookClubFilterData old(throughSettingsFile(
        CoreMyBookClubFilterData::defaultsKey(), numbers({{"LastOrderType", 1}, {"regDateOrderType", 1}})));
    EXPECT_EQ(old.LastOrderType(), 1);
    // A fresh book club filter has SelectedType 1, but decoding does not fill in defaults, so an
    // old archive changes the selection to 0.
    EXPECT_EQ(old.SelectedType(), 0);
    // Keys are matched with their case: the archive's "regDateOrderType" is not found, and the
    // next check shows that encoding does not pass it on either.
    EXPECT_EQ(old.RegDateOrderType(), 0);
    EXPECT_EQ(old.encodeWithCoder(), numbers({{"LastOrderType", 1}}));
}

TEST(CoreFilterData, DefaultsKeys)
{
    // Filters are stored and found under these texts, so changing one would leave filters saved
    // earlier unread.
    EXPECT_EQ(CoreMyLibraryFilterData::defaultsKey(), QStringLiteral("MyLibraryFilterData"));
    EXPECT_EQ(CoreMyPurchaseFilterData::defaultsKey(), QStringLiteral("MyPurchaseFilterData"));
    EXPECT_EQ(CoreMyBookClubFilterData::defaultsKey(), QStringLiteral("MyBookClubFilterData"));
}

} // namespace
