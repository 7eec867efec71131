/*
 * Checks the parts that requests and responses have in common: the device and trace blocks of a
 * request, how a subclass adds to them, and when a response counts as a success. The fixture
 * replaces the machine facts with fixed functions for identifier, name and model, in that order,
 * so the expected JSON does not depend on the computer. Those functions are static state and are
 * reset after each fixture test.
 */
#include "Bundle.h"
#include "OrvelDevice.h"
#include "OrvelRequest.h"
#include "OrvelResponse.h"
#include "OrvelTraceInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class MessageRootsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OrvelComObject::setFactSources({
            [] { return QStringLiteral("3f2a-device"); },
            [] { return QStringLiteral("Reading Room"); },
            [] { return QStringLiteral("ThinkCentre M70q"); },
        });
    }
    void TearDown() override { OrvelComObject::setFactSources({}); }
};

// A request of our own kind, as the message classes build them.
class CouponRequest : public OrvelRequest {
public:
    // The parent's map has to be taken first: inserting afterwards overwrites an equal key, so
    // "trace" turns from an object into the text "replaced".
    QVariantMap dictionary() const override
    {
        QVariantMap result = OrvelRequest::dictionary();
        result.insert(QStringLiteral("couponNo"), QStringLiteral("A-1"));
        result.insert(QStringLiteral("trace"), QStringLiteral("replaced"));
        return result;
    }
    QString methodName() const override { return QStringLiteral("RequestOrvelCouponRegist"); }
};

QJsonObject asJson(const QVariantMap &dictionary)
{
    return QJsonObject::fromVariantMap(dictionary);
}

} // namespace

TEST_F(MessageRootsTest, PlainRequestSerialisesToDeviceAndTraceOnly)
{
    const QJsonObject body = asJson(OrvelRequest().dictionary());
    // QJsonObject gives its keys in sorted order, so the expected lists are alphabetical and say
    // nothing about the order of insertion.
    EXPECT_EQ(body.keys(), (QStringList{"deviceInfo", "trace"}));

    const QJsonObject device = body["deviceInfo"].toObject();
    EXPECT_EQ(device, QJsonObject({{"deviceId", "3f2a-device"}, {"deviceName", "Reading Room"}, {"deviceType", "MAC_PAXEL"}}));

    const QJsonObject trace = body["trace"].toObject();
    EXPECT_EQ(trace.keys(), (QStringList{"applicationVersion", "deviceModel", "osVersion", "packageName"}));
    EXPECT_EQ(trace["applicationVersion"].toString(), Bundle::versionText());
    EXPECT_EQ(trace["deviceModel"].toString(), "ThinkCentre M70q");
    EXPECT_EQ(trace["packageName"].toString(), Bundle::bundleIdentifier());
    // The system version comes from the real machine, so it can only be checked for being there.
    EXPECT_FALSE(trace["osVersion"].toString().isEmpty());
    EXPECT_EQ(OrvelRequest().methodName(), "");
}

TEST_F(MessageRootsTest, SubclassKeysFollowTheParentsAndReplaceInheritedOnes)
{
    const QJsonObject body = asJson(CouponRequest().dictionary());
    EXPECT_EQ(body.keys(), (QStringList{"couponNo", "deviceInfo", "trace"}));
    EXPECT_EQ(body["trace"].toString(), "replaced");
    EXPECT_EQ(body["deviceInfo"].toObject()["deviceType"].toString(), "MAC_PAXEL");
}

TEST_F(MessageRootsTest, MissingMachineFactsGiveTheirFallbacks)
{
    // An empty identifier, no name source and a null model. The identifier goes out as it is,
    // while the model gets a fallback text.
    OrvelComObject::setFactSources({[] { return QStringLiteral(""); }, nullptr, [] { return QString(); }});
    const QJsonObject body = asJson(OrvelRequest().dictionary());
    // The identifier is still sent, empty.
    EXPECT_TRUE(body["deviceInfo"].toObject().contains("deviceId"));
    EXPECT_EQ(body["deviceInfo"].toObject()["deviceId"].toString(), "");
    EXPECT_EQ(body["trace"].toObject()["deviceModel"].toString(), "Unknown model");
}

TEST_F(MessageRootsTest, ValuesAreTakenWhenTheRequestIsMade)
{
    OrvelRequest request;
    // Changed after the request was built: the device keeps the identifier read at construction,
    // so "later" must not show up.
    OrvelComObject::setFactSources({[] { return QStringLiteral("later"); }, nullptr, nullptr});
    EXPECT_EQ(request.device()->deviceId(), "3f2a-device");

    auto trace = std::make_shared<OrvelTraceInfo>();
    trace->setApplicationVersion(QStringLiteral("2.0.5012"));
    request.setTrace(trace);
    EXPECT_EQ(asJson(request.dictionary())["trace"].toObject()["applicationVersion"].toString(), "2.0.5012");
}

TEST_F(MessageRootsTest, DeviceGivenValuesAndDefaultsForMissingOnes)
{
    const OrvelDevice given(QStringLiteral("PC"), QStringLiteral("old-id"), QStringLiteral("Study"));
    EXPECT_EQ(asJson(given.dictionary())["deviceInfo"].toObject(),
              QJsonObject({{"deviceId", "old-id"}, {"deviceName", "Study"}, {"deviceType", "PC"}}));

    // Braces are needed here; with parentheses the line would declare a function. A null QString
    // asks for the default, which for identifier and name is the fixed machine fact.
    const OrvelDevice missing{QString(), QString(), QString()};
    EXPECT_EQ(missing.deviceType(), "MAC_PAXEL");
    EXPECT_EQ(missing.deviceId(), "3f2a-device");
    EXPECT_EQ(missing.deviceName(), "Reading Room");

    // Empty is a value of its own, not a missing one.
    EXPECT_EQ(OrvelDevice(QStringLiteral(""), QStringLiteral(""), QStringLiteral("")).deviceType(), "");
}

// The build is padded to three digits and joined without a separator: "1.0.0" and build 1 give
// "1.0.0" followed by "001".
TEST_F(MessageRootsTest, ApplicationVersionIsShortVersionAndThreeDigitBuild)
{
    // Version 1.0.0, build 1 (the build's own numbers).
    EXPECT_EQ(OrvelComObject::appVersion(), QStringLiteral("1.0.0001"));
}

// The cases show that a leading integer decides: " +7 done" counts as 7 despite the space, sign
// and trailing words. Text without a number, such as "ok", and an empty or null code are no
// success.
TEST(OrvelResponseTest, SuccessIsAResultCodeAboveZero)
{
    const struct {
        QString code;
        bool success;
    } cases[] = {
        {QStringLiteral("100"), true}, {QStringLiteral("1"), true},     {QStringLiteral(" +7 done"), true},
        {QStringLiteral("0"), false},  {QStringLiteral("-1"), false},   {QStringLiteral(""), false},
        {QString(), false},            {QStringLiteral("ok"), false},
    };
    for (const auto &c : cases) {
        OrvelResponse response;
        response.setResultCode(c.code);
        EXPECT_EQ(response.isSuccess(), c.success) << c.code.toStdString();
    }
}
