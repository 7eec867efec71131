/*
 * Checks the version text and the order in which a configuration value is looked up: environment
 * variable first, then the file named by ORVEL_CONFIG_FILE, then the built-in value. The tests
 * steer the lookup through the process environment, which outlives a single test, so the fixture
 * clears it after each one.
 */
#include "Bundle.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

const QString kUpdateKey = QStringLiteral("Orvel Update Server");

class BundleTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so an override from one test can't decide the next one's
    // lookup.
    void TearDown() override
    {
        qunsetenv("ORVEL_CONFIG_FILE");
        qunsetenv("ORVEL_INFO_CFBUNDLENAME");
        qunsetenv("ORVEL_INFO_ORVEL_UPDATE_SERVER");
    }

    static QString writeConfig(const QByteArray &contents)
    {
        return writeTestFile(QStringLiteral("Info.ini"), contents);
    }
};

TEST_F(BundleTest, VersionTextPadsTheBuildNumberToThreeDigits)
{
    // The build's own numbers: version 1.0.0, build 1.
    EXPECT_EQ(Bundle::shortVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(Bundle::buildNumber(), 1);
    // The padded build number follows the version with no separator: "1.0.0" and "001" give
    // "1.0.0001".
    EXPECT_EQ(Bundle::versionText(), QStringLiteral("1.0.0001"));
}

TEST_F(BundleTest, EnvironmentBeatsConfigurationFileBeatsCompiledDefaults)
{
    EXPECT_EQ(Bundle::infoValue(QStringLiteral("CFBundleName")), QStringLiteral("PAXEL_eBook"));
    EXPECT_TRUE(Bundle::infoValue(QStringLiteral("NoSuchKey")).isNull());

    qputenv("ORVEL_CONFIG_FILE",
            writeConfig("CFBundleName=FromFile\nOrvel Update Server=https://update.example.test/check\n").toUtf8());
    EXPECT_EQ(Bundle::infoValue(QStringLiteral("CFBundleName")), QStringLiteral("FromFile"));
    EXPECT_EQ(Bundle::infoValue(kUpdateKey), QStringLiteral("https://update.example.test/check"));

    // The variable's name is the key in capitals, with underscores for spaces, after the prefix
    // ORVEL_INFO_.
    EXPECT_EQ(Bundle::environmentName(kUpdateKey), QStringLiteral("ORVEL_INFO_ORVEL_UPDATE_SERVER"));
    qputenv("ORVEL_INFO_ORVEL_UPDATE_SERVER", "http://127.0.0.1:8080/update");
    qputenv("ORVEL_INFO_CFBUNDLENAME", "FromEnvironment");
    // The file is still configured here, so these values show the environment winning over it.
    EXPECT_EQ(Bundle::infoValue(kUpdateKey), QStringLiteral("http://127.0.0.1:8080/update"));
    EXPECT_EQ(Bundle::infoValue(QStringLiteral("CFBundleName")), QStringLiteral("FromEnvironment"));
}

TEST_F(BundleTest, ConfiguredValueWithCommasStaysOneText)
{
    // Qt's INI reader turns an unquoted comma into a list separator, which would break this
    // address in two.
    qputenv("ORVEL_CONFIG_FILE", writeConfig("Orvel Update Server=https://a.test/x?a=1,2\n").toUtf8());
    EXPECT_EQ(Bundle::infoValue(kUpdateKey), QStringLiteral("https://a.test/x?a=1,2"));
}

} // namespace
