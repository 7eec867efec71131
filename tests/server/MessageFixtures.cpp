/*
 * Loads JSON fixtures for the message tests and pins the machine facts that go into a request.
 * Replies pass through the connection's own null clean-up, so the tests see them as the message
 * classes would, while request bodies are returned as parsed.
 */
#include "MessageFixtures.h"

#include "OrvelComObject.h"
#include "OrvelServerConnection.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>

namespace MessageFixtures {

namespace {

// A missing or malformed file is recorded as a test failure but does not stop the test; the caller
// then gets an empty object.
QJsonObject fixtureObject(const QString &relativePath)
{
    QFile file(TestEnvironment::fixturesPath() + QStringLiteral("/server/") + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << relativePath.toStdString();
    return document.object();
}

} // namespace

QJsonObject requestBody(const QString &name)
{
    return fixtureObject(QStringLiteral("requests/") + name + QStringLiteral(".json"));
}

QVariantMap reply(const QString &name)
{
    const QVariantMap parsed = fixtureObject(QStringLiteral("replies/") + name + QStringLiteral(".json")).toVariantMap();
    return OrvelServerConnection::checkNullDictionary(parsed);
}

QJsonObject asJson(const QVariantMap &dictionary)
{
    return QJsonObject::fromVariantMap(dictionary);
}

// The device model equals the one FixedComputerTest supplies, so bodies built either way agree on
// it.
std::shared_ptr<OrvelTraceInfo> fixedTrace()
{
    auto trace = std::make_shared<OrvelTraceInfo>();
    trace->setApplicationVersion(QStringLiteral("2.0.5012"));
    trace->setDeviceModel(QStringLiteral("ThinkCentre M70q"));
    trace->setOsVersion(QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    trace->setPackageName(QStringLiteral("com.example.orvel"));
    return trace;
}

void FixedComputerTest::SetUp()
{
    OrvelComObject::setFactSources({
        [] { return QStringLiteral("3f2a-device"); },
        [] { return QStringLiteral("Reading Room"); },
        [] { return QStringLiteral("ThinkCentre M70q"); },
    });
}

void FixedComputerTest::TearDown()
{
    // The sources are static state, so they are reset to keep fixed facts out of other tests.
    OrvelComObject::setFactSources({});
}

} // namespace MessageFixtures
