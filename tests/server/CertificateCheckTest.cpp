/*
 * Checks that a store call over HTTPS fails while the store's certificate is unknown and succeeds
 * once that certificate is added to the trusted ones. The fixture runs a small TLS server inside
 * the test process and points the platform address at it through an environment variable, so a
 * call made through OrvelServerConnection lands there. The server lives on the test's own event
 * loop, which call() keeps turning until a handler reports. SetUp has to start the store before it
 * publishes the address, because the port is not known earlier.
 */
#include "Bundle.h"
#include "OrvelNetworkThread.h"
#include "OrvelServerConnection.h"
#include "OrvelServerError.h"
#include "PlatformError.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QByteArray Success = R"({"resultCode":"100","resultMessage":"ok"})";
const QString Service = QStringLiteral("/Service/Product/ProductService/GetPurchaseList");

// A store on 127.0.0.1 that speaks HTTPS with the test-only certificate of
// tests/fixtures/tls (made for 127.0.0.1 and localhost), answering every
// whole request with `Success`. It runs on the GUI thread, so the client's
// calls must be asynchronous.
class HttpsStore {
public:
    // Returns false if the socket cannot listen. No port is named, so the system picks a free one
    // and origin() is meaningful only after this has succeeded.
    bool start(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        // The server asks no certificate of the client, so a failed handshake in these tests comes
        // from the client's check of the server.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [this] { accept(); });
        QObject::connect(&server, &QSslServer::errorOccurred, &server,
                         [this](QSslSocket *, QAbstractSocket::SocketError) { ++handshakeFailures; });
        return server.listen(QHostAddress::LocalHost);
    }
    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()); }

    // Requests read whole and answered, by their request line.
    QList<QByteArray> answered;
    int handshakeFailures = 0;

private:
    void accept()
    {
        // More than one connection may be queued by the time this runs, so the queue is drained
        // until it gives null.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // Shared because the lambda is copied into the connection as well as called below; the
            // copies must add to the same bytes.
            auto buffer = std::make_shared<QByteArray>();
            const auto serve = [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The body follows the headers; answer once it is all in.
                qint64 length = 0;
                // Splitting at the line feed leaves a carriage return on each line, which
                // trimmed() removes: "Content-Length: 42\r" loses its first 15 characters and
                // gives 42. Without such a header the length stays 0 and the request ends with its
                // headers.
                for (const QByteArray &line : buffer->left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // The 4 is the blank line's "\r\n\r\n". With the headers ending at 200 and a body
                // of 30 bytes, nothing is answered before 234 bytes are in.
                if (buffer->size() < end + 4 + length)
                    return;
                answered.append(buffer->left(buffer->indexOf("\r\n")));
                // Emptied so that a later readyRead does not find the same request and answer it
                // twice.
                buffer->clear();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(Success.size()) + "\r\n\r\n" + Success);
                // Closes after the pending bytes are written, in keeping with the "Connection:
                // close" header.
                socket->disconnectFromHost();
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, serve);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have come with the end of the handshake.
            serve();
        }
    }

    QSslServer server;
};

// What one call ended with: the handler that ran fills its own member. Both stay empty when the
// call timed out.
struct Outcome {
    std::optional<QVariantMap> reply;
    std::shared_ptr<PlatformError> error;
};

// An unreadable file gives empty bytes, from which Qt builds a null certificate or key; the
// assertions in SetUp then name the missing file.
QByteArray fixture(const QString &name)
{
    QFile file(TestEnvironment::fixturesPath() + QStringLiteral("/tls/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CertificateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend in this Qt";
        certificate = QSslCertificate(fixture(QStringLiteral("test-store.crt")), QSsl::Pem);
        const QSslKey key(fixture(QStringLiteral("test-store.key")), QSsl::Ec, QSsl::Pem);
        ASSERT_FALSE(certificate.isNull()) << "tests/fixtures/tls/test-store.crt is missing";
        ASSERT_FALSE(key.isNull()) << "tests/fixtures/tls/test-store.key is missing";
        ASSERT_TRUE(store.start(certificate, key));
        // The platform calls go to the HTTPS store.
        const QByteArray name = Bundle::environmentName(OrvelServerConnection::PlatformAPIServerKey).toLatin1();
        // qgetenv gives an empty array both for an unset and for an empty variable, so the flag is
        // what tells TearDown whether to restore or to remove it.
        savedAddress = qgetenv(name.constData());
        hadAddress = qEnvironmentVariableIsSet(name.constData());
        qputenv(name.constData(), store.origin().toUtf8());
    }
    void TearDown() override
    {
        // The network thread object outlives the test, so a certificate left in it would make a
        // later refusal test pass its handshake.
        OrvelNetworkThread::shared().setAdditionalCaCertificates({});
        const QByteArray name = Bundle::environmentName(OrvelServerConnection::PlatformAPIServerKey).toLatin1();
        if (hadAddress)
            qputenv(name.constData(), savedAddress);
        else
            qunsetenv(name.constData());
    }

    // One store call, asynchronous so that the store can answer.
    Outcome call()
    {
        auto outcome = std::make_shared<Outcome>();
        bool done = false;
        OrvelServerConnection::initWithPOSTService(Service, {{QStringLiteral("storeId"), QStringLiteral("mivo_paxel")}},
                                                   true)
            ->requestWithReplyHandler(
                [outcome, &done](const QVariantMap &reply) {
                    outcome->reply = reply;
                    done = true;
                },
                [outcome, &done](const std::shared_ptr<PlatformError> &error) {
                    outcome->error = error;
                    done = true;
                });
        // Waits by running the event loop, which is what lets the store accept and answer
        // meanwhile. A blocking wait would starve it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000)) << "the call never ended";
        return *outcome;
    }

    // Needs store.answered to be empty beforehand, so clear it after a successful call. An ASSERT
    // here leaves this helper but not the test that called it.
    void expectRefused(const Outcome &outcome)
    {
        EXPECT_FALSE(outcome.reply) << "a certificate nobody vouches for is refused";
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), OrvelServerError::TransportDomain);
        EXPECT_EQ(outcome.error->code(), QNetworkReply::SslHandshakeFailedError);
        EXPECT_TRUE(store.answered.isEmpty()) << "no request went out over the untrusted connection";
    }

    QSslCertificate certificate;
    HttpsStore store;
    QByteArray savedAddress;
    bool hadAddress = false;
};

TEST_F(CertificateCheck, AStoreWithAnUntrustedCertificateIsRefused)
{
    expectRefused(call());
    // The count is of failed connections rather than calls, hence a lower bound.
    EXPECT_GE(store.handshakeFailures, 1);
}

TEST_F(CertificateCheck, AStoreWhoseCertificateIsTrustedIsAnsweredAndRefusedAgainOnceTrustIsWithdrawn)
{
    // A refusal first: the connection it leaves behind must not carry the
    // old trust into the next call.
    expectRefused(call());

    OrvelNetworkThread::shared().setAdditionalCaCertificates({certificate});
    const Outcome accepted = call();
    ASSERT_TRUE(accepted.reply) << (accepted.error ? accepted.error->userInfo().value(OrvelServerError::LocalizedFailureReasonKey)
                                                         .toString()
                                                         .toStdString()
                                                   : "");
    EXPECT_EQ(accepted.reply->value(QStringLiteral("resultCode")).toString(), QStringLiteral("100"));
    // Exactly one: the refused call before it has added nothing. The assertion also guards first()
    // below.
    ASSERT_EQ(store.answered.size(), 1);
    EXPECT_EQ(store.answered.first(), "POST " + Service.toUtf8() + " HTTP/1.1");

    // The empty list replaces the earlier one, which takes the trust back.
    OrvelNetworkThread::shared().setAdditionalCaCertificates({});
    store.answered.clear();
    expectRefused(call());
}

} // namespace
