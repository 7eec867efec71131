/*
 * Drives the database into failures of opening and saving, and checks that the reader gets one
 * alert and the log one line for a condition. The fixture puts a scripted alert service in place
 * of the shared one, so that alerts can be counted, while a message handler collects the warnings.
 * What has already been told outlives a single database object, so it is reset around every test,
 * and again before each folder that cannot be opened.
 */
#include "AlertService.h"
#include "BookRecordFields.h"
#include "OrvelDBAlert.h"
#include "OrvelDBTestSupport.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QMutex>
#include <QStringList>

namespace {

// Every warning the program logs while it lives.
class WarningLog {
public:
    WarningLog()
    {
        // Registered before the handler goes in, so that the first message already finds its log.
        current() = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        // The earlier handler returns before the pointer is cleared, so later messages go to it
        // and not to a handler without a log.
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    // Hands out a copy taken under the lock, so a test can filter it while other threads go on
    // logging.
    QStringList lines() const
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }

private:
    // A Qt message handler is a plain function with no context argument, so it reaches the live
    // object through this static pointer. That allows one log at a time.
    static WarningLog *&current()
    {
        static WarningLog *log = nullptr;
        return log;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Nothing is passed on to the earlier handler while the log lives; messages other than
        // warnings are dropped.
        if (WarningLog *log = current(); log && type == QtWarningMsg) {
            QMutexLocker locker(&log->m_lock);
            log->m_lines.append(message);
        }
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};

class OrvelDBAlerts : public OrvelDBTest {
protected:
    void SetUp() override
    {
        // The reset follows the base set-up, so a condition reported during it cannot use up the
        // alert a test waits for.
        OrvelDBTest::SetUp();
        OrvelDBAlert::resetForTests();
        AlertService::setShared(&alerts);
    }
    void TearDown() override
    {
        // Cleared while `alerts` still exists, so the shared service does not point at a destroyed
        // member.
        AlertService::setShared(nullptr);
        OrvelDBAlert::resetForTests();
        OrvelDBTest::TearDown();
    }

    // The alerts whose informative text names the folder.
    int alertsNaming(const QString &folder) const
    {
        const QString shown = QDir::toNativeSeparators(folder);
        return int(std::count_if(alerts.shown.begin(), alerts.shown.end(),
                                 [&](const AlertRequest &r) { return r.informativeText.contains(shown); }));
    }

    ScriptedAlertService alerts;
    // Built with the fixture object, before SetUp runs, so warnings logged while the database is
    // set up are collected too.
    WarningLog warnings;
};

TEST_F(OrvelDBAlerts, ADatabaseFolderThatCannotBeOpenedIsToldOnceWithTheFolderNamed)
{
    // Folders no one can create a file in, root included.
    const QString root = TestEnvironment::freshFolder(QStringLiteral("unopenable"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/plain-file"), "not a folder"));
    struct Case {
        const char *name;
        QString folder;
    };
    const Case cases[] = {
        {"the folder's path is a regular file", root + QStringLiteral("/plain-file")},
        {"a folder under /proc", QStringLiteral("/proc/orvel-no-such-folder/databases")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelDBAlert::resetForTests();
        alerts.shown.clear();
        // The folder has to be set before `reopen`, which is what makes the new database try it.
        manager.databaseFolder = c.folder;
        OrvelDB &opened = reopen();
        EXPECT_FALSE(opened.m_bOpen());
        EXPECT_FALSE(opened.LoadUserInfo());
        EXPECT_FALSE(opened.SaveAppDBVersion(QStringLiteral("1.0.1.22001")));
        // The failed opening, the load and the save together raise one alert. The assertion stops
        // the test here if there is none, since `first()` needs an element.
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alertsNaming(c.folder), 1);
        EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("서재를 열 수 없습니다"));
        // One line in the log names the folder and what SQLite said.
        const QStringList logged = warnings.lines().filter(QDir::toNativeSeparators(c.folder));
        ASSERT_EQ(logged.size(), 1) << warnings.lines().join(u'\n').toStdString();
        EXPECT_TRUE(logged.first().contains(QStringLiteral("unable to open database file"))) << logged.first().toStdString();

        // Opening again in the same run says nothing more.
        EXPECT_FALSE(reopen().m_bOpen());
        EXPECT_EQ(alerts.shown.size(), 1);
        // The log is not emptied between the cases; filtering by folder keeps the lines of one
        // case out of the other's count.
        EXPECT_EQ(warnings.lines().filter(QDir::toNativeSeparators(c.folder)).size(), 1);
    }
}

TEST_F(OrvelDBAlerts, SavesThatFailOnAFullDiskAreToldOnceAndOtherFailuresNever)
{
    ASSERT_TRUE(db().m_bOpen());
    // Failures that are not the disk's stay silent: an account that is not
    // stored, a book-club list with nothing in it.
    EXPECT_FALSE(db().SignOut(QStringLiteral("no-such-store")));
    EXPECT_FALSE(db().SaveNewBookClubInfo({}));
    EXPECT_TRUE(alerts.shown.isEmpty());

    // The file may not grow by a page: every save that needs one fails as on
    // a full disk.
    const QList<QVariantMap> pages = rowsOf(QStringLiteral("PRAGMA page_count"));
    ASSERT_EQ(pages.size(), 1);
    run(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.first().value(QStringLiteral("page_count")).toInt()));
    // In UTF-8 each of these characters takes three bytes, 600,000 in all, so the text cannot be
    // squeezed into the room left in the present pages.
    const QString large(200000, u'가');
    auto book = BookRecordFields::book(QStringLiteral("B-1"));
    book->title = large;
    auto purchase = BookRecordFields::purchase(QStringLiteral("P-1"));
    purchase->title = large;
    CoreUserInfo user;
    user.storeId = QStringLiteral("mivo_paxel");
    user.userId = large;
    // Four failures over three kinds of record, the last repeating the first: neither another
    // table nor another try may raise a second alert.
    EXPECT_FALSE(db().SaveBookInfo(*book));
    EXPECT_FALSE(db().SaveNewPurchaseInfo({{purchase->uniqueId, purchase}}));
    EXPECT_FALSE(db().SaveUserInfo(user));
    EXPECT_FALSE(db().SaveBookInfo(*book));

    ASSERT_EQ(alerts.shown.size(), 1) << "one alert for the condition, not one per save";
    EXPECT_EQ(alertsNaming(manager.databaseFolder), 1);
    EXPECT_EQ(alerts.shown.first().messageText, QStringLiteral("서재를 저장할 수 없습니다"));
    const QStringList logged = warnings.lines().filter(QDir::toNativeSeparators(manager.databaseFolder));
    ASSERT_EQ(logged.size(), 1) << warnings.lines().join(u'\n').toStdString();
    EXPECT_TRUE(logged.first().contains(QStringLiteral("database or disk is full"))) << logged.first().toStdString();
    // Nothing the reader typed reaches the log.
    for (const QString &line : warnings.lines())
        EXPECT_FALSE(line.contains(large.left(16)));

    // Reading goes on.
    EXPECT_TRUE(db().LoadUserInfo());
}

TEST_F(OrvelDBAlerts, AnAlertFoundWhileHeldWaitsUntilReleased)
{
    // Reports made between `hold` and `release` are kept back, and the same condition reported
    // twice in that time comes out as a single alert.
    OrvelDBAlert::hold();
    OrvelDBAlert::report(OrvelDBAlert::Condition::CannotOpen, QStringLiteral("/data/databases"),
                         QStringLiteral("unable to open database file"));
    OrvelDBAlert::report(OrvelDBAlert::Condition::CannotOpen, QStringLiteral("/data/databases"),
                         QStringLiteral("unable to open database file"));
    EXPECT_TRUE(alerts.shown.isEmpty());
    OrvelDBAlert::release();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alertsNaming(QStringLiteral("/data/databases")), 1);
    // Once released, a new condition is shown at once.
    OrvelDBAlert::report(OrvelDBAlert::Condition::CannotSave, QStringLiteral("/data/databases"),
                         QStringLiteral("database or disk is full"));
    EXPECT_EQ(alerts.shown.size(), 2);
}

} // namespace
