/*
 * Stores settings through the shared UserDefaults object and checks both what reaches the disk and
 * how values are read back. To see the disk, storedValue goes round that object: it takes the
 * bytes of the settings file, puts them into a copy and opens the copy with QSettings. The tests
 * share one defaults object, so the fixture resets it after each of them.
 */
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, which a reset at the end of the test body would not.
    void TearDown() override { UserDefaults::resetForTests(); }

    // The value as the next run of the program would find it on disk. Any
    // QSettings on the same file would share (and, when it goes, write) this
    // process's unwritten changes, so the file's bytes are read from a copy.
    static QVariant storedValue(const QString &key)
    {
        // Organisation folder, then application name with ".conf": the place where QSettings keeps
        // a user's settings on Unix.
        const QByteArray stored = TestEnvironment::readFile(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
            + QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName()
            + QStringLiteral(".conf"));
        // A missing or empty file reads as an absent key, the same invalid QVariant that QSettings
        // gives for an unknown one.
        if (stored.isEmpty())
            return QVariant();
        const QString copy = writeTestFile(QStringLiteral("defaults.conf"), stored);
        return QSettings(copy, QSettings::IniFormat).value(key);
    }
};

TEST_F(UserDefaultsTest, EverySetIsWrittenThrough)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(1, QStringLiteral("NeedFullSyncPurchase"));
    defaults.setBool(false, QStringLiteral("DownloadAlarm"));
    defaults.setObject(QVariantMap{{QStringLiteral("sortType"), 2}}, QStringLiteral("MyLibraryFilterData"));

    // Read with no sync call before it, so setInteger itself must have written the file. An INI
    // file holds the number as text, hence the conversion.
    EXPECT_EQ(storedValue(QStringLiteral("NeedFullSyncPurchase")).toLongLong(), 1);
    EXPECT_FALSE(storedValue(QStringLiteral("DownloadAlarm")).toBool());
    EXPECT_EQ(storedValue(QStringLiteral("MyLibraryFilterData")).toMap().value(QStringLiteral("sortType")).toInt(), 2);

    defaults.removeObjectForKey(QStringLiteral("NeedFullSyncPurchase"));
    // Checked with isValid, because a stored 0 would convert to the same number as a removed key.
    EXPECT_FALSE(storedValue(QStringLiteral("NeedFullSyncPurchase")).isValid());
}

TEST_F(UserDefaultsTest, AbsentKeysAreEmptyAndTextsReadAsNumbers)
{
    auto &defaults = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("missing")).isNull());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("missing")), 0);
    // A missing integer reads as 0, so only hasKey tells it from a stored 0.
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("missing")));

    defaults.setObject(QStringLiteral("12abc"), QStringLiteral("text"));
    // Texts are converted on reading: the leading digits count and the rest is ignored.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("text")), 12);
    defaults.setObject(QStringLiteral("YES"), QStringLiteral("flag"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flag")));
}

} // namespace
