/*
 * Hands hand-built HTTP replies straight to a connection's reply handlers, with no network, and
 * checks the verdict: a cleaned map, or an error with its domain, code and text. The platform
 * table goes through handleResponse and the store table through handleResponseFromPAXEL, and both
 * are judged by expectRule. The last argument of the connection factories decides where an error
 * goes: true gives it to the caller, false to the shared alert service. The remaining tests cover
 * the cleaning of nulls, that alert and the lookup of status texts.
 */
#include "AlertService.h"
#include "Localized.h"
#include "OrvelServerConnection.h"
#include "OrvelServerError.h"
#include "OrvelServerStatusHandler.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A row with succeeds set leaves domain, code and description unread. In a failing row a null
// description ({}) skips the text check, while QStringLiteral("") demands an empty text.
struct RuleCase {
    const char *name;
    OrvelHttpReply reply;
    bool succeeds;
    QString domain;
    int code;
    QString description;
};

OrvelHttpReply http(int status, const QByteArray &body)
{
    return {status, body, nullptr};
}

std::shared_ptr<PlatformError> transportFailure()
{
    return OrvelServerError::transport(1, QStringLiteral("Connection refused"));
}

// A failed ASSERT leaves this function only, so the caller's loop still runs its remaining rows.
void expectRule(const std::optional<QVariantMap> &result, const std::shared_ptr<PlatformError> &error,
                const RuleCase &c)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(result.has_value(), c.succeeds);
    if (c.succeeds) {
        EXPECT_EQ(error, nullptr);
        return;
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), c.domain);
    EXPECT_EQ(error->code(), c.code);
    if (!c.description.isNull()) {
        EXPECT_EQ(error->userInfo().value(PlatformError::LocalizedDescriptionKey).toString(), c.description);
    }
}

QString unknownText()
{
    return Localized::string(QStringLiteral("unknownError"));
}

} // namespace

TEST(ReplyRulesTest, PlatformRulesFirstMatchWins)
{
    using namespace OrvelServerError;
    const std::shared_ptr<PlatformError> refused = transportFailure();
    // The body with code 100 under HTTP 201 still fails, because the status decides before the
    // body. The code -3.9 is cut towards zero to -3, not rounded to -4.
    const RuleCase cases[] = {
        {"positive code", http(200, R"({"resultCode":"100","x":1})"), true, {}, 0, {}},
        {"code 0 is no error", http(200, R"({"resultCode":0})"), true, {}, 0, {}},
        {"negative text code, null message", http(200, R"({"resultCode":"-7","resultMessage":null})"), false,
         ServerDomain, -7, QStringLiteral("")},
        {"negative number code", http(200, R"({"resultCode":-3.9,"resultMessage":"거절"})"), false, ServerDomain, -3,
         QStringLiteral("거절")},
        {"no result code", http(200, R"({"resultMessage":"x"})"), false, ServerDomain, -99999, unknownText()},
        {"top level not an object", http(200, "[1,2]"), false, ServerDomain, -99999, unknownText()},
        {"HTTP 201 with a valid body", http(201, R"({"resultCode":"100"})"), false, ConnectionDomain, 201, {}},
        {"HTTP 404", http(404, ""), false, ConnectionDomain, 404, statusText(404)},
        {"not JSON", http(200, "<html>"), false, JSONDomain, QJsonParseError::IllegalValue, {}},
        {"transport failure", {0, {}, refused}, false, TransportDomain, 1, {}},
    };
    const auto connection = OrvelServerConnection::initWithPOSTService(QStringLiteral("/x"), {}, true);
    for (const RuleCase &c : cases) {
        // A new error for each row, so that none is left over from the row before. expectRule
        // takes it by reference and reads it after handleResponse has filled it, whichever
        // argument is evaluated first.
        std::shared_ptr<PlatformError> error;
        expectRule(connection->handleResponse(c.reply, &error), error, c);
    }
}

TEST(ReplyRulesTest, StoreRulesLookAtResultBeforeSuccess)
{
    using namespace OrvelServerError;
    // result is looked at first: "false" there fails the reply even with success true. Without
    // either flag the reply fails, although its resultCode of 100 would satisfy the platform
    // rules.
    const RuleCase cases[] = {
        {"result false wins over success", http(200, R"({"result":"false","resultMsg":"x","success":true})"), false,
         ServerDomain, -1, QStringLiteral("x")},
        {"success 1", http(200, R"({"success":1})"), true, {}, 0, {}},
        {"success false", http(200, R"({"success":false,"message":"만료"})"), false, ServerDomain, -1,
         QStringLiteral("만료")},
        {"result true text", http(200, R"({"result":"true"})"), true, {}, 0, {}},
        {"null result reads false", http(200, R"({"result":null})"), false, ServerDomain, -1, QStringLiteral("")},
        {"neither flag", http(200, R"({"resultCode":"100"})"), false, StoreConnectionDomain, -99999, unknownText()},
        {"HTTP 500", http(500, R"({"result":"true"})"), false, StoreConnectionDomain, 500, statusText(500)},
    };
    const auto connection = OrvelServerConnection::initWithPOSTServiceToPAXEL(QStringLiteral("/x"), {}, true);
    for (const RuleCase &c : cases) {
        std::shared_ptr<PlatformError> error;
        const auto result = connection->handleResponseFromPAXEL(c.reply, &error);
        expectRule(result, error, c);
        // A refusal by either flag carries RESULT "false", also when success was the flag that
        // failed or result was null.
        if (!c.succeeds && c.code == -1) {
            EXPECT_EQ(error->userInfo().value(QStringLiteral("RESULT")).toString(), "false") << c.name;
        }
    }
}

TEST(ReplyRulesTest, NullsBecomeEmptyTextInObjectsAndLeaveLists)
{
    const auto connection = OrvelServerConnection::initWithPOSTService(QStringLiteral("/x"), {}, true);
    // The list [null,[null]] becomes [[]]: its null goes, and the inner list stays although it is
    // emptied.
    const auto result = connection->handleResponse(
        http(200, R"({"resultCode":"1","a":null,"b":[1,null,{"c":null,"d":[null,[null]]}]})"), nullptr);
    ASSERT_TRUE(result);
    const QJsonObject cleaned = QJsonObject::fromVariantMap(*result);
    const QJsonObject expected = QJsonDocument::fromJson(R"({"resultCode":"1","a":"","b":[1,{"c":"","d":[[]]}]})").object();
    EXPECT_EQ(cleaned, expected);
}

TEST(ReplyRulesTest, UnhandledErrorsGoToTheSheetNotTheCaller)
{
    ScriptedAlertService alerts;
    AlertService::setShared(&alerts);
    const auto connection = OrvelServerConnection::initWithPOSTService(QStringLiteral("/x"), {}, false);
    std::shared_ptr<PlatformError> error;
    EXPECT_FALSE(connection->handleResponse(http(200, R"({"resultCode":"-5","resultMessage":"잠긴 계정"})"), &error));
    EXPECT_EQ(error, nullptr);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, "잠긴 계정");

    // A server error shows its own message as the headline. A transport failure shows a fixed
    // headline and moves its own text to the informative line.
    EXPECT_FALSE(connection->handleResponse({0, {}, transportFailure()}, &error));
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.last().messageText, Localized::string(QStringLiteral("networkConnectionFailed")));
    EXPECT_EQ(alerts.shown.last().informativeText, "Connection refused");
    AlertService::setShared(nullptr);
}

TEST(ReplyRulesTest, StatusMessagesFollowTheirKeys)
{
    EXPECT_EQ(OrvelServerStatusHandler::messageForStatusCode(-99999), unknownText());
    EXPECT_EQ(OrvelServerStatusHandler::messageForStatusCode(-101), Localized::string(QStringLiteral("accountIDError")));
    // A lookup that returned the key itself would satisfy the comparison above on both sides; this
    // line rules that out.
    EXPECT_NE(OrvelServerStatusHandler::messageForStatusCode(-101), QStringLiteral("accountIDError"));
}
