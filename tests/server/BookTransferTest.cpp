/*
 * Runs downloads through the shared network thread and checks that a failed one leaves nothing in
 * the target folder. The helper transfer() starts a download and waits for its result, and
 * entriesOf() lists what is in the folder afterwards. The first test uses addresses that are not
 * fetched from the web, the second a small local server that sends too little. That server works
 * on the test's own event loop, so it can answer only while transfer() waits.
 */
#include "OrvelNetworkThread.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The callback fills a local optional while qWaitFor keeps events running. After 15 seconds
// without a result the optional comes back empty, so callers test it before they read it.
std::optional<OrvelNetworkThread::TransferResult> transfer(const QUrl &url, const QString &target)
{
    std::optional<OrvelNetworkThread::TransferResult> outcome;
    OrvelNetworkThread::shared().startDownload(url, target, nullptr,
                                               [&outcome](const OrvelNetworkThread::TransferResult &r) { outcome = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000)) << "the transfer never ended";
    return outcome;
}

// Hidden entries are listed too, so a partial file under a dotted name would be noticed. "." and
// ".." are left out, or no folder would ever be empty.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(BookTransfer, OnlyWebAddressesAreFetched)
{
    const QString source = TestEnvironment::freshFolder(QStringLiteral("transfer-source"));
    // The file exists and can be read, so a failure comes from the kind of address and not from a
    // missing source. Qt's network classes can serve file, qrc and data addresses themselves, so
    // the refusal has to be made explicitly.
    ASSERT_TRUE(TestEnvironment::writeFile(source + QStringLiteral("/book.epub"), "a whole book"));
    const QUrl cases[] = {
        QUrl::fromLocalFile(source + QStringLiteral("/book.epub")),
        QUrl(QStringLiteral("qrc:/images/no-image.png")),
        QUrl(QStringLiteral("data:application/epub+zip,a%20whole%20book")),
    };
    for (const QUrl &url : cases) {
        SCOPED_TRACE(url.scheme().toStdString());
        // A new folder for each address, so that anything found in it comes from this transfer.
        const QString folder = TestEnvironment::freshFolder(QStringLiteral("transfer-refused"));
        const auto outcome = transfer(url, folder + QStringLiteral("/staged.epub"));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok);
        EXPECT_EQ(outcome->errorText, QStringLiteral("unsupported download address"));
        EXPECT_EQ(outcome->received, 0);
        EXPECT_TRUE(entriesOf(folder).isEmpty());
    }
}

// A server that announces more bytes than it sends, then ends the
// connection in good order.
TEST(BookTransfer, AShortBodyNeverGetsTheStagingName)
{
    QTcpServer server;
    // No port is named, so the system picks a free one, which serverPort() gives for the address
    // below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        // One newConnection signal may stand for several waiting connections, so all of them are
        // taken.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // Announces 100 bytes and sends 60.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100\r\n"
                              "Connection: close\r\n\r\n"
                              + QByteArray(60, 'b'));
                // disconnectFromHost sends what is still buffered before it closes, so all 60
                // bytes arrive and the client sees a normal end, not a broken connection.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("transfer-short"));
    const QString target = folder + QStringLiteral("/staged.epub");
    const auto outcome = transfer(QUrl(QStringLiteral("http://127.0.0.1:%1/book.epub").arg(server.serverPort())), target);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok);
    // Counts the bytes that arrived, not the announced length.
    EXPECT_EQ(outcome->received, 60);
    EXPECT_FALSE(QFile::exists(target));
    // Goes further than the check of the target: a partial file under another name has to be gone
    // as well.
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}
