#pragma once

#include "OrvelTraceInfo.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// Fixtures of the message tests: the golden request bodies and the store
// replies under tests/fixtures/server, and a computer whose facts are fixed.
namespace MessageFixtures {

// A golden request body, "requests/<name>.json".
QJsonObject requestBody(const QString &name);
// A store reply, "replies/<name>.json", cleaned as the transport cleans it.
QVariantMap reply(const QString &name);
// A dictionary as the JSON object it is sent as.
QJsonObject asJson(const QVariantMap &dictionary);
// The trace of the golden bodies.
std::shared_ptr<OrvelTraceInfo> fixedTrace();

// Fixes this computer's identifier, name and model for the test.
class FixedComputerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace MessageFixtures
