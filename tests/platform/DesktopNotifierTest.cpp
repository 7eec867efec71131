/*
 * Runs the D-Bus notifier against a fake notification server on a bus of its own, so no desktop is
 * needed and no real notice appears. PrivateBus starts a dbus-daemon and hands out named
 * connections to it; the fake records what arrives and sends signals back. Client and fake share
 * one thread, so a test must run the event loop, through qWaitFor or qWait, before it looks at the
 * recorded calls. The tests are skipped when no daemon can be started.
 */
#include "DBusDesktopNotifier.h"
#include "TestFiles.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A notification server of our own on a private bus: it keeps every Notify
// call and answers with ids counting from 1.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The parts of a Notify call that the tests look at; program name, icon and timeout are
    // dropped.
    struct Call {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // A test that needs other capabilities changes this list before it creates its notifier.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Call> calls;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types and their order make up the D-Bus signature susssasa{sv}i, so an unused
    // parameter can't be removed.
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        calls.append(Call{replacesId, summary, body, actions, hints});
        // A replacement keeps its id, while a new notice takes the number of calls so far. The
        // first gets 1; after one replacement of it, a further new notice would get 3.
        return replacesId ? replacesId : uint(calls.size());
    }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

// A private session bus with no services to activate.
class PrivateBus {
public:
    // Leaves the address empty when the daemon is not installed, does not start or prints nothing;
    // isUp() reports that.
    PrivateBus()
    {
        // With unix:dir the daemon picks the socket's name inside this folder, so the address has
        // to be read back from it.
        const QString socketFolder = TestEnvironment::freshFolder(QStringLiteral("bus"));
        const QString config = writeTestFile(
            QStringLiteral("bus.conf"),
            QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>")
                .arg(socketFolder)
                .toUtf8());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking the daemon stays the child that QProcess knows, so that the destructor
        // can end it. The address goes to descriptor 1, its standard output.
        m_process.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000))
            return;
        // Waits for a whole line, as a first read may bring just part of the address. The wait
        // fails after five seconds without output or when the daemon exits, which ends the loop.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }

    // Closes the connections before the daemon is killed. Qt keeps a connection under its name
    // until it is disconnected, so without this the next test asking for "client" would get the
    // one to the dead bus.
    ~PrivateBus()
    {
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool isUp() const { return !m_address.isEmpty(); }

    // Each name must be used once per bus: for a name already open Qt returns the existing
    // connection.
    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_process;
    QString m_address;
    QStringList m_names;
};

// The body holds &, < and > on purpose, to show whether the notifier escapes it. The identifier is
// the same for each notice, which makes a second post a replacement.
DesktopNotification downloadNotice(const QString &imagePath = QString())
{
    DesktopNotification notice;
    notice.identifier = QStringLiteral("DOWNBOOKLOCALNOTI");
    notice.categoryIdentifier = QStringLiteral("DOWNBOOKLOCALNOTICATEGORY");
    notice.title = QStringLiteral("도서 다운로드 완료");
    notice.body = QStringLiteral("Tom & Jerry <1>");
    notice.userInfo = {{QStringLiteral("ORVEL_NOTI_INFO"), QStringLiteral("downloadbook")}};
    notice.imagePath = imagePath;
    notice.actions = {{QStringLiteral("STOPALARM"), QStringLiteral("알림 중지")}};
    return notice;
}

class DesktopNotifierTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test's body from running.
    void SetUp() override
    {
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not available";
        server = bus.connect(QStringLiteral("notification-server"));
        // The object is registered before the service name, so a client that sees the name also
        // finds the object behind it.
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Members are destroyed in reverse order, so the fake goes first and the bus it was registered
    // on goes last.
    PrivateBus bus;
    QDBusConnection server{QString()};
    FakeNotificationServer fake;
};

TEST_F(DesktopNotifierTest, PostsTheNoticeAndReportsItsActions)
{
    // The contents don't matter, since the test checks just the path that is passed on.
    const QString image = writeTestFile(QStringLiteral("cover.png"), QByteArray("not really a picture"));
    DBusDesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    QStringList responses;
    notifier.setResponseHandler([&](const QString &action, const DesktopNotification &notice) {
        responses << action + QLatin1Char(':') + notice.userInfo.value(QStringLiteral("ORVEL_NOTI_INFO")).toString();
    });

    notifier.post(downloadNotice(image));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls.size() == 1; }, 5000));
    const FakeNotificationServer::Call &call = fake.calls.first();
    // Zero asks the server for a new notice.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("도서 다운로드 완료"));
    EXPECT_EQ(call.body, QStringLiteral("Tom & Jerry <1>")); // the server reads no markup
    // D-Bus carries actions as a flat list of key and label in turn. "default" stands for a click
    // on the notice itself and has an empty label here.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QString(), QStringLiteral("STOPALARM"),
                                         QStringLiteral("알림 중지")}));
    EXPECT_EQ(call.hints.value(QStringLiteral("image-path")).toString(), QUrl::fromLocalFile(image).toString());

    // The signal goes to every listener on the bus, so the notifier has to pick out its own ids;
    // 999 was never given to it.
    emit fake.ActionInvoked(999, QStringLiteral("STOPALARM")); // another program's notice
    emit fake.ActionInvoked(1, QStringLiteral("STOPALARM"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !responses.isEmpty(); }, 5000));
    // Leaves time for a wrong second response to arrive before the list is compared.
    QTest::qWait(50);
    EXPECT_EQ(responses, QStringList{QStringLiteral("STOPALARM:downloadbook")});

    // The same identifier replaces the notice on screen.
    notifier.post(downloadNotice());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls.size() == 2; }, 5000));
    // The fake gave the first notice id 1, and the notifier must remember it under the notice's
    // identifier.
    EXPECT_EQ(fake.calls.at(1).replacesId, 1u);
    EXPECT_FALSE(fake.calls.at(1).hints.contains(QStringLiteral("image-path")));
}

TEST_F(DesktopNotifierTest, EscapesTheBodyForAMarkupServerAndWaitsItsDelay)
{
    // Announced before the notifier exists, so it counts whenever the notifier asks for the
    // capabilities.
    fake.capabilities << QStringLiteral("body-markup");
    DBusDesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    DesktopNotification notice = downloadNotice();
    notice.delaySeconds = 0.3;
    notifier.post(notice);
    // 100 ms is well inside the delay of 300 ms, so a call seen here would have come too early.
    QTest::qWait(100);
    EXPECT_TRUE(fake.calls.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls.size() == 1; }, 5000));
    EXPECT_EQ(fake.calls.first().body, QStringLiteral("Tom &amp; Jerry &lt;1&gt;"));
}

// Covers two ways of having no server: a live bus where nobody owns the notification name, and a
// connection that was never opened.
TEST(DesktopNotifierWithoutServer, DropsNoticesSilently)
{
    PrivateBus bus;
    if (!bus.isUp())
        GTEST_SKIP() << "dbus-daemon is not available";
    DBusDesktopNotifier onEmptyBus(bus.connect(QStringLiteral("lonely")));
    QStringList responses;
    onEmptyBus.setResponseHandler([&](const QString &action, const DesktopNotification &) { responses << action; });
    DBusDesktopNotifier offBus(QDBusConnection(QStringLiteral("never-connected")));
    QElapsedTimer timer;
    timer.start();
    onEmptyBus.post(downloadNotice());
    offBus.post(downloadNotice());
    EXPECT_LT(timer.elapsed(), 1000) << "posting never waits for a server";
    // Lets the failed calls finish, so that the first notice is given up before a server appears.
    QTest::qWait(300);

    // A server that comes up later never sees the dropped notice, and the
    // next notice reaches it.
    FakeNotificationServer fake;
    QDBusConnection server = bus.connect(QStringLiteral("late-server"));
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // Gives a notice that had been queued by mistake the time to reach the new server.
    QTest::qWait(300);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_TRUE(responses.isEmpty());
    DesktopNotification next = downloadNotice();
    next.title = QStringLiteral("다음 알림");
    onEmptyBus.post(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls.size() == 1; }, 5000));
    EXPECT_EQ(fake.calls.first().summary, QStringLiteral("다음 알림"));
    // The fake is a local object, so it is taken off the bus while it still exists.
    server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

} // namespace

#include "DesktopNotifierTest.moc"
