#include "JOVUnZip.h"
#include "ZipFixture.h"

#include "NotificationCenter.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// A work folder holding the archive, the destination and a neighbour
// folder that nothing may touch.
struct Workspace {
    explicit Workspace(const QString &name)
        : root(TestEnvironment::freshFolder(name))
        , archive(root + QStringLiteral("/archive.zip"))
        , destination(root + QStringLiteral("/dest"))
        , outside(root + QStringLiteral("/outside"))
    {
        QDir().mkpath(destination);
        QDir().mkpath(outside);
    }
    QStringList rootItems() const
    {
        return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString root, archive, destination, outside;
};

} // namespace

TEST(JOVUnZipTest, ExtractsFilesAndFoldersWithTheirDates)
{
    Workspace work(QStringLiteral("unzip-ok"));
    ZipFixture()
        .addStored("mimetype", "application/epub+zip")
        .add("META-INF/", "")
        .add("META-INF/container.xml", "<container/>")
        .add("OEBPS/deep/er/file.txt", QByteArray(20000, 'x'))
        .write(work.archive);
    JOVUnZip unzip;
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/mimetype")), QByteArray("application/epub+zip"));
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/OEBPS/deep/er/file.txt")), QByteArray(20000, 'x'));
    EXPECT_TRUE(QFileInfo(work.destination + QStringLiteral("/META-INF")).isDir());
    EXPECT_EQ(QFileInfo(work.destination + QStringLiteral("/mimetype")).lastModified(),
              QDateTime(QDate(2020, 5, 6), QTime(7, 8, 8)));  // zip dates have two-second steps
}

TEST(JOVUnZipTest, PostsProgressForEveryEntry)
{
    Workspace work(QStringLiteral("unzip-progress"));
    ZipFixture().add("a.txt", "a").add("b/", "").add("b/c.txt", "c").write(work.archive);
    QList<QVariantMap> posted;
    int marker = 0;
    NotificationCenter::defaultCenter().addObserver(&marker, JOVUnZip::CallbackNotification, nullptr,
                                                    [&](const Notification &n) { posted << n.objectAs<QVariantMap>(); });
    JOVUnZip unzip;
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    NotificationCenter::defaultCenter().removeObserver(&marker);
    ASSERT_EQ(posted.size(), 4);
    for (int i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted.at(i).value(QStringLiteral("current")).toInt(), i);
        EXPECT_EQ(posted.at(i).value(QStringLiteral("total")).toInt(), 3);
        EXPECT_EQ(posted.at(i).value(QStringLiteral("step")).toInt(), 101);
    }
}

TEST(JOVUnZipTest, MissingPathsAndUnreadableArchives)
{
    Workspace work(QStringLiteral("unzip-bad"));
    JOVUnZip unzip;
    EXPECT_EQ(unzip.unzipFile(QString(), work.destination), JOVUnZip::MissingPath);
    EXPECT_EQ(unzip.unzipFile(work.archive, QString()), JOVUnZip::MissingPath);
    EXPECT_EQ(unzip.unzipFile(work.root + QStringLiteral("/none.zip"), work.destination), JOVUnZip::Failed);

    QFile text(work.archive);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);

    ASSERT_TRUE(ZipFixture().write(work.archive));  // no entries
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
}

TEST(JOVUnZipTest, BadChecksumFailsTheExtraction)
{
    Workspace work(QStringLiteral("unzip-crc"));
    ZipFixture().addStored("first.txt", "fine").addStored("page.txt", "HELLO_CHECKSUM").write(work.archive);
    ASSERT_TRUE(ZipFixture::patch(work.archive, "HELLO_CHECKSUM", "HELLO_CHECKSUN"));
    JOVUnZip unzip;
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
}

TEST(JOVUnZipTest, RefusesEntriesThatCouldWriteOutsideTheDestination)
{
    struct Case {
        const char *what;
        ZipFixture zip;
        QByteArray nulMarker;
    };
    const QString absolute = QDir::tempPath() + QStringLiteral("/orvel-absolute-entry.txt");
    QFile::remove(absolute);
    Case cases[] = {
        {"parent folder", ZipFixture().add("ok.txt", "ok").add("../outside/evil.txt", "evil"), {}},
        {"parent deeper", ZipFixture().add("a/../../outside/evil.txt", "evil"), {}},
        {"bare parent", ZipFixture().add("..", "evil"), {}},
        {"absolute", ZipFixture().add(absolute.toUtf8(), "evil"), {}},
        {"backslash", ZipFixture().add("..\\outside\\evil.txt", "evil"), {}},
        {"link", ZipFixture().addSymlink("link", "../outside").add("link/evil.txt", "evil"), {}},
        {"NUL", ZipFixture().add("evil.txt@@@@.png", "evil"), "@@@@"},
    };
    for (Case &c : cases) {
        Workspace work(QStringLiteral("unzip-slip"));
        ASSERT_TRUE(c.zip.write(work.archive)) << c.what;
        if (!c.nulMarker.isEmpty()) {
            ASSERT_TRUE(ZipFixture::patch(work.archive, c.nulMarker, QByteArray(c.nulMarker.size(), '\0')));
        }
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << c.what;
        EXPECT_TRUE(QDir(work.outside).isEmpty()) << c.what;
        EXPECT_EQ(work.rootItems(), (QStringList{QStringLiteral("archive.zip"), QStringLiteral("dest"),
                                                 QStringLiteral("outside")}))
            << c.what;
        EXPECT_FALSE(QFileInfo(work.destination + QStringLiteral("/link")).isSymLink()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(work.destination + QStringLiteral("/evil.txt"))) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(absolute));
}

TEST(JOVUnZipTest, RefusesLinkDeviceAndPipeEntriesOnTheirOwn)
{
    const std::pair<const char *, ZipFixture> cases[] = {
        {"a lone link", ZipFixture().addSymlink("link", "../outside")},
        {"a pipe", ZipFixture().addOfType("pipe", S_IFIFO)},
        {"a character device", ZipFixture().addOfType("null", S_IFCHR, "1,3")},
        {"a block device", ZipFixture().addOfType("disk", S_IFBLK, "8,0")},
    };
    for (const auto &[what, zip] : cases) {
        Workspace work(QStringLiteral("unzip-kind"));
        ASSERT_TRUE(zip.write(work.archive)) << what;
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << what;
        EXPECT_TRUE(QDir(work.destination).isEmpty()) << what;
    }
}

TEST(JOVUnZipTest, TheDeclaredTotalIsCheckedBeforeTheFirstByteIsWritten)
{
    Workspace work(QStringLiteral("unzip-declared"));
    // The small entry comes first: it alone would fit.
    ZipFixture().add("small.txt", "x").add("over.bin", QByteArray(200000, 'z')).write(work.archive);
    JOVUnZip unzip;
    unzip.setLimits({10, 100000});
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);
    EXPECT_TRUE(QDir(work.destination).isEmpty());
}

TEST(JOVUnZipTest, NeverWritesThroughALinkAlreadyAtTheTarget)
{
    Workspace work(QStringLiteral("unzip-link-target"));
    QFile secret(work.outside + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("keep");
    secret.close();
    QFile::link(secret.fileName(), work.destination + QStringLiteral("/a.txt"));
    ZipFixture().add("a.txt", "new").write(work.archive);
    JOVUnZip unzip;
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(secret.fileName()), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(work.destination + QStringLiteral("/a.txt")).isSymLink());
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/a.txt")), QByteArray("new"));

    // A linked folder on the way is not entered.
    QFile::link(work.outside, work.destination + QStringLiteral("/sub"));
    ZipFixture().add("sub/evil.txt", "evil").write(work.archive);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);
    EXPECT_FALSE(QFileInfo::exists(work.outside + QStringLiteral("/evil.txt")));
}

TEST(JOVUnZipTest, CapsTheEntryCountAndTheUnpackedSize)
{
    Workspace work(QStringLiteral("unzip-bomb"));
    JOVUnZip unzip;
    unzip.setLimits({3, 100000});
    ZipFixture().add("1", "1").add("2", "2").add("3", "3").add("4", "4").write(work.archive);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
    EXPECT_TRUE(QDir(work.destination).isEmpty());

    // Highly compressible data whose unpacked size passes the cap.
    ZipFixture().add("small.txt", "x").add("bomb.bin", QByteArray(400000, '\0')).write(work.archive);
    EXPECT_LT(QFileInfo(work.archive).size(), 5000);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
    EXPECT_LE(QFileInfo(work.destination + QStringLiteral("/bomb.bin")).size(), 100000);

    unzip.setLimits({10, 500000});
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
}

TEST(JOVUnZipTest, RefusesBombsAndOddNamesBeforeWritingAnything)
{
    struct Case {
        const char *what;
        std::function<bool(const QString &)> make;
    };
    const QByteArray page(3000, 'x');
    const Case cases[] = {
        {"name that is not UTF-8",
         [](const QString &path) { return ZipFixture().add("ok.txt", "ok").add("caf\xe9.txt", "latin-1").write(path); }},
        {"overlong UTF-8 for a slash",
         [](const QString &path) { return ZipFixture().add("ok.txt", "ok").add("a\xc0\xaf" "b.txt", "x").write(path); }},
        {"overlapping entries",
         [&](const QString &path) {
             return ZipFixture().add("a.txt", page).add("b.txt", page).add("c.txt", page).write(path)
                 && ZipFixture::overlapEntries(path);
         }},
        {"large entry packed too well",
         [](const QString &path) {
             return ZipFixture().add("ok.txt", "ok").add("zeros.bin", QByteArray(4 << 20, '\0')).write(path);
         }},
    };
    for (const Case &c : cases) {
        Workspace work(QStringLiteral("unzip-refused"));
        ASSERT_TRUE(c.make(work.archive)) << c.what;
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << c.what;
        EXPECT_TRUE(QDir(work.destination).isEmpty()) << c.what;
    }

    // Without the overlap the same three entries unpack; a large entry that
    // packs like text does too.
    Workspace work(QStringLiteral("unzip-fine"));
    QByteArray text;
    for (int i = 0; text.size() < (2 << 20); ++i)
        text += "<p>Line " + QByteArray::number(i * 7919 % 100003) + " of the chapter.</p>\n";
    ZipFixture().add("a.txt", page).add("b.txt", page).add("c.txt", page).add("big.xhtml", text).write(work.archive);
    JOVUnZip unzip;
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/c.txt")), page);
}

TEST(JOVUnZipTest, StopsBeforeTheDiskWouldBeNearlyFull)
{
    Workspace work(QStringLiteral("unzip-disk"));
    ZipFixture().add("a.txt", "a").add("b.txt", QByteArray(5000, 'b')).write(work.archive);
    JOVUnZip unzip;
    JOVUnZip::Limits limits;
    // A reserve larger than any disk: no room is left for even a byte.
    limits.diskReserveBytes = qint64(1) << 60;
    unzip.setLimits(limits);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);
    EXPECT_TRUE(QDir(work.destination).isEmpty());

    unzip.setLimits(JOVUnZip::Limits());
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
}
