/*
 * Checks that the identifier is a fixed text of 64 hex digits made from the machine-id file,
 * differing between two ids and not containing the id. Temporary files stand in for the machine's
 * own, except in the last test, which reads /etc/machine-id.
 */
#include "DeviceIdentity.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each call writes under the same name, so a path from here should be read before the next call.
QString machineIdFile(const QByteArray &contents)
{
    return writeTestFile(QStringLiteral("machine-id"), contents);
}

TEST(DeviceIdentity, IsASaltedHashNeverTheMachineId)
{
    const QByteArray machineId = "0123456789abcdef0123456789abcdef";
    const QString identifier = DeviceIdentity::identifierFromFile(machineIdFile(machineId + "\n"));
    // The store knows the machine by this value: it must not change between versions.
    EXPECT_EQ(identifier, QStringLiteral("ec4b8ebcee4f32903bb243a25921c94e613ce12585fad7c609f60cd78015ae6a"));
    EXPECT_FALSE(identifier.contains(QString::fromLatin1(machineId)));
    // A constant result would pass the checks above; a second id rules that out.
    EXPECT_NE(DeviceIdentity::identifierFromFile(machineIdFile("fedcba9876543210fedcba9876543210")), identifier);
}

TEST(DeviceIdentity, NoMachineIdGivesTheEmptyText)
{
    const QString missing = DeviceIdentity::identifierFromFile(QStringLiteral("/nonexistent/machine-id"));
    EXPECT_TRUE(missing.isEmpty());
    // The result is empty but not null, a difference QString::isEmpty() doesn't show.
    EXPECT_FALSE(missing.isNull());
    // A file of white space counts as having no id, rather than being hashed.
    EXPECT_TRUE(DeviceIdentity::identifierFromFile(machineIdFile(" \n")).isEmpty());
}

TEST(DeviceIdentity, MachineIdentifierIsMadeFromTheMachineId)
{
    const QString machineIdPath = QStringLiteral("/etc/machine-id");
    // Skipped under the same condition that would make the identifier empty.
    if (TestEnvironment::readFile(machineIdPath).trimmed().isEmpty())
        GTEST_SKIP() << "this machine has no /etc/machine-id";
    const QString identifier = DeviceIdentity::identifier();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(identifier).hasMatch())
        << identifier.toStdString();
    EXPECT_EQ(identifier, DeviceIdentity::identifierFromFile(machineIdPath));
}

} // namespace
