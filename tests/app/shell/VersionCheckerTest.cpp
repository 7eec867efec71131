/*
 * Runs the version check against the fake store and looks at what it leaves behind: the version in
 * the database, the filter entry in UserDefaults, the update notices and the request's query.
 * `check` drives one whole run and hands back the notices. It waits for the first update request
 * on record, so earlier ones must be cleared before it is called again. The last test needs no
 * server and works on real folders and a symbolic link.
 */
#include "ShellTestSupport.h"

#include "CoreBookInfo.h"
#include "OrvelServerConnection.h"
#include "UserDefaults.h"
#include "VersionChecker.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString UpdatePath = QStringLiteral("/update.xml");

class VersionCheckerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Leads the checker to a path the fake store answers, where requestsTo can find what was
        // sent.
        store.overrideInfoKey(OrvelServerConnection::UpdateServerKey, UpdatePath);
    }
    // Runs the check and waits until the update reply has been handled.
    QStringList check(const QString &versionText, const QString &shortVersion)
    {
        QStringList notices;
        VersionChecker checker(versionText, shortVersion);
        checker.setUpdateNoticeHandler(
            [&notices](const QString &version, const QString &url) { notices << version + u'|' + url; });
        checker.checkVersion();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !requestsTo(UpdatePath).isEmpty(); }, 10000));
        // The wait above ends when the request is on record, not when its reply has been dealt
        // with. Rows that expect no notice prove something only if the reply has been handled by
        // now.
        QTest::qWait(300);
        settle();
        return notices;
    }
    static QByteArray update(const char *result, const char *version)
    {
        // The values go into the XML without escaping, so they must be plain text.
        return QByteArray("<UPDATE><RESULT>") + result + "</RESULT><VERSION>" + version
               + "</VERSION><PATH>https://update.orvel.example/PAXEL.dmg</PATH></UPDATE>";
    }
};

TEST_F(VersionCheckerTest, VersionAndUpdateTable)
{
    struct Case {
        const char *name;
        const char *stored;  // null: nothing stored
        const char *current;
        const char *shortVersion;
        int status;
        const char *result;
        const char *replyVersion;
        bool filterRemoved;
        bool notice;
    };
    // A notice needs a good status, result 1 and a version above the short one; the last three
    // rows each break one of these. Since 1.0.10 counts as newer than 1.0.9, the parts are
    // compared as numbers: as text, 1.0.10 would sort first. The filter goes only when a stored
    // version differs from the current one, so a first run keeps it.
    const Case cases[] = {
        {"first run", nullptr, "1.0.1007", "1.0.1", 200, "0", "1.0.1", false, false},
        {"same version", "1.0.1007", "1.0.1007", "1.0.1", 200, "0", "1.0.1", false, false},
        {"new build", "1.0.1007", "1.0.1008", "1.0.1", 200, "0", "1.0.1", true, false},
        {"newer reply", "1.0.9001", "1.0.9001", "1.0.9", 200, "1", "1.0.10", false, true},
        {"equal reply", "1.0.9001", "1.0.9001", "1.0.9", 200, "1", "1.0.9", false, false},
        {"no update", "1.0.9001", "1.0.9001", "1.0.9", 200, "0", "1.0.10", false, false},
        {"server error", "1.0.9001", "1.0.9001", "1.0.9", 500, "1", "1.0.10", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's request would end the wait in check() at once and spoil the count of
        // exactly one below.
        store.clearRequests();
        store.setReply(UpdatePath, FakeStore::Reply::xml(update(c.result, c.replyVersion), c.status));
        if (c.stored)
            ASSERT_TRUE(db().SaveAppDBVersion(QString::fromLatin1(c.stored)));
        else
            run(QStringLiteral("delete from ApplicationVer"));
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("filters"), VersionChecker::BookClubFilterKey);

        const QStringList notices = check(QString::fromLatin1(c.current), QString::fromLatin1(c.shortVersion));

        // The current version is stored in the row with status 500 too, so saving it does not hang
        // on the server's answer.
        EXPECT_EQ(db().LoadAppDBVersion(), QString::fromLatin1(c.current));
        EXPECT_EQ(UserDefaults::standardUserDefaults().hasKey(VersionChecker::BookClubFilterKey), !c.filterRemoved);
        EXPECT_EQ(notices, c.notice ? QStringList{QString::fromLatin1(c.replyVersion)
                                                  + QStringLiteral("|https://update.orvel.example/PAXEL.dmg")}
                                    : QStringList());
        const QList<FakeStore::Request> sent = requestsTo(UpdatePath);
        ASSERT_EQ(sent.size(), 1);
        // The query carries the full build, such as 1.0.1007, and not the short version.
        EXPECT_TRUE(sent.first().target.endsWith("old=" + QByteArray(c.current))) << sent.first().target.toStdString();
    }
}

TEST_F(VersionCheckerTest, TheQueryListsSignedInAccountsEncoded)
{
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("a&b"), QStringLiteral("U-77"));
    signIn(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral("B-1"));
    signIn(QStringLiteral("zz"), QStringLiteral("z"), QStringLiteral("Z-1"))->isRegistered = false;
    check(QStringLiteral("1.0.1007"), QStringLiteral("1.0.1"));
    const QByteArray target = requestsTo(UpdatePath).first().target;
    // The accounts come in order of their store id, not of signing in, each pair closed by a
    // semicolon. The & in a&b must be sent as %26, or it would split the query, and zz is left out
    // because it is not registered.
    EXPECT_TRUE(target.endsWith("?usrid=books:b01;mivo_paxel:a%26b;&old=1.0.1007")) << target.toStdString();
}

TEST_F(VersionCheckerTest, ViewerCacheFoldersGoButNeverThroughALink)
{
    const QString root = TestEnvironment::freshFolder(QStringLiteral("jov"));
    const QString bookFolder = root + QStringLiteral("/book");
    const QString outside = root + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(bookFolder + QStringLiteral("/.jov_view")));
    ASSERT_TRUE(TestEnvironment::writeFile(bookFolder + QStringLiteral("/.jov_view/b.0.jpg"), "jpg"));
    ASSERT_TRUE(TestEnvironment::writeFile(bookFolder + QStringLiteral("/page.jpg"), "page"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(TestEnvironment::writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString linkedBook = root + QStringLiteral("/linked");
    ASSERT_TRUE(QDir().mkpath(linkedBook));
    // This book's cache folder is a link to a folder elsewhere: a removal that followed it would
    // take keep.txt along.
    ASSERT_TRUE(QFile::link(outside, linkedBook + QStringLiteral("/.jov_view")));

    auto real = book(QStringLiteral("real"), QStringLiteral("0"));
    real->savePath = bookFolder;
    auto linked = book(QStringLiteral("linked"), QStringLiteral("0"));
    linked->savePath = linkedBook;
    auto unsaved = book(QStringLiteral("unsaved"), QStringLiteral("0"));
    unsaved->savePath = QStringLiteral("");
    for (const auto &b : {real, linked, unsaved})
        manager().m_BookList().insert(b->uniqueId, b);

    VersionChecker().deleteViewerCacheFolderAll();

    EXPECT_FALSE(QFileInfo::exists(bookFolder + QStringLiteral("/.jov_view")));
    EXPECT_TRUE(QFileInfo::exists(bookFolder + QStringLiteral("/page.jpg")));
    // isSymLink looks at the link itself, while exists() follows it. This line shows that the link
    // is gone, the next that its target was left alone.
    EXPECT_FALSE(QFileInfo(linkedBook + QStringLiteral("/.jov_view")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    // A null path is refused with false.
    EXPECT_FALSE(VersionChecker::deleteViewerCacheFolder(QString()));
}

} // namespace
