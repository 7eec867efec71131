/*
 * Writes small archives to disk, unpacks them with JOVUnZip and checks the result code together
 * with what did and did not reach the disk. A test sets up a Workspace, lets ZipFixture write the
 * archive there, sets limits if it needs other than the defaults, and calls unzipFile; some change
 * bytes of the written archive in between to get headers or data that the fixture does not produce
 * itself. Limits belong to the JOVUnZip object and hold for its later calls. For many refusals the
 * destination must also be empty, which shows that the whole directory of the archive is judged
 * before the first entry is written.
 */
#include "JOVUnZip.h"
#include "ZipExtractor.h"
#include "ZipFixture.h"

#include "NotificationCenter.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// A work folder holding the archive, the destination and a neighbour
// folder that nothing may touch.
struct Workspace {
    // Creates the two folders but not the archive, which is just a path until a fixture writes it.
    // Loops build a new Workspace under the same name each round and depend on freshFolder for a
    // clean start.
    explicit Workspace(const QString &name)
        : root(TestEnvironment::freshFolder(name))
        , archive(root + QStringLiteral("/archive.zip"))
        , destination(root + QStringLiteral("/dest"))
        , outside(root + QStringLiteral("/outside"))
    {
        QDir().mkpath(destination);
        QDir().mkpath(outside);
    }
    // Hidden and system entries are included, so a stray dot file or a dangling link in the root
    // is listed as well. The names come back sorted, which lets callers compare against a fixed
    // list.
    QStringList rootItems() const
    {
        return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Members are initialised in the order of this line, and the other three are built from root,
    // so root has to stay first.
    QString root, archive, destination, outside;
};

} // namespace

TEST(JOVUnZipTest, ExtractsFilesAndFoldersWithTheirDates)
{
    Workspace work(QStringLiteral("unzip-ok"));
    // META-INF has a folder entry of its own, marked by the trailing slash. OEBPS/deep/er has
    // none, so the extractor must create those folders itself when it reaches the file in them.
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
    // Zip times carry no time zone, and this QDateTime is in local time, so the comparison holds
    // wherever the test runs.
    EXPECT_EQ(QFileInfo(work.destination + QStringLiteral("/mimetype")).lastModified(),
              QDateTime(QDate(2020, 5, 6), QTime(7, 8, 8)));  // zip dates have two-second steps
}

TEST(JOVUnZipTest, PostsProgressForEveryEntry)
{
    Workspace work(QStringLiteral("unzip-progress"));
    ZipFixture().add("a.txt", "a").add("b/", "").add("b/c.txt", "c").write(work.archive);
    QList<QVariantMap> posted;
    // The address of this variable identifies the observer when it is added and removed; its value
    // is not used.
    int marker = 0;
    NotificationCenter::defaultCenter().addObserver(&marker, JOVUnZip::CallbackNotification, nullptr,
                                                    [&](const Notification &n) { posted << n.objectAs<QVariantMap>(); });
    JOVUnZip unzip;
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    // The callback refers to the local list, so the registration must not outlive it.
    NotificationCenter::defaultCenter().removeObserver(&marker);
    // Three entries give four posts, with current running 0, 1, 2, 3 against a total of 3. The
    // last one, where current equals total, reports the end, and the folder entry b/ counts like a
    // file.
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
    // An empty path on either side has its own code. A path that is given but leads to no file is
    // an ordinary failure, as the third call shows.
    EXPECT_EQ(unzip.unzipFile(QString(), work.destination), JOVUnZip::MissingPath);
    EXPECT_EQ(unzip.unzipFile(work.archive, QString()), JOVUnZip::MissingPath);
    EXPECT_EQ(unzip.unzipFile(work.root + QStringLiteral("/none.zip"), work.destination), JOVUnZip::Failed);

    QFile text(work.archive);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);

    ASSERT_TRUE(ZipFixture().write(work.archive));  // no entries
    // A well-formed archive without entries is an error, not a success with nothing to do. The
    // code does not fit a signed 32-bit integer, so it is compared as qint64 and stays positive.
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
}

TEST(JOVUnZipTest, BadChecksumFailsTheExtraction)
{
    Workspace work(QStringLiteral("unzip-crc"));
    // Stored entries keep their text readable in the archive, which the patch below needs in order
    // to find it.
    ZipFixture().addStored("first.txt", "fine").addStored("page.txt", "HELLO_CHECKSUM").write(work.archive);
    // One letter changes and the length stays the same, so offsets and sizes still agree and the
    // checksum is the sole thing that does not.
    ASSERT_TRUE(ZipFixture::patch(work.archive, "HELLO_CHECKSUM", "HELLO_CHECKSUN"));
    JOVUnZip unzip;
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
}

TEST(JOVUnZipTest, RefusesEntriesThatCouldWriteOutsideTheDestination)
{
    struct Case {
        const char *what;
        ZipFixture zip;
        // Text in the entry name that is overwritten with NUL bytes once the archive is written.
        // Empty for cases that need no such change.
        QByteArray nulMarker;
    };
    // The target of the absolute case lies outside any workspace. It is removed first, so that a
    // file left by an earlier run cannot fail the check at the end.
    const QString absolute = QDir::tempPath() + QStringLiteral("/orvel-absolute-entry.txt");
    QFile::remove(absolute);
    // The names leave the folder in different ways. "a/../../outside" enters a, goes up twice and
    // so ends one level above the destination, which a check of the first component alone would
    // miss. The link case has harmless names, but its second entry would be written through the
    // link made by the first.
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
            // The replacement has as many bytes as the marker, so the name lengths in the headers
            // stay right. Read as a C string, the patched name ends at evil.txt although the full
            // name ends in .png.
            ASSERT_TRUE(ZipFixture::patch(work.archive, c.nulMarker, QByteArray(c.nulMarker.size(), '\0')));
        }
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << c.what;
        EXPECT_TRUE(QDir(work.outside).isEmpty()) << c.what;
        // Compares the whole content of the root, so a file dropped beside the destination is
        // noticed under whatever name.
        EXPECT_EQ(work.rootItems(), (QStringList{QStringLiteral("archive.zip"), QStringLiteral("dest"),
                                                 QStringLiteral("outside")}))
            << c.what;
        EXPECT_FALSE(QFileInfo(work.destination + QStringLiteral("/link")).isSymLink()) << c.what;
        // Covers the cut-off form of the NUL name, which would land inside the destination and
        // escape the checks on the outside folder.
        EXPECT_FALSE(QFileInfo::exists(work.destination + QStringLiteral("/evil.txt"))) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(absolute));
}

TEST(JOVUnZipTest, RefusesLinkDeviceAndPipeEntriesOnTheirOwn)
{
    // Each archive holds a single entry, so the refusal has to come from the kind of that entry
    // and not from a second one that makes use of it.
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
    // At most 10 entries and 100000 bytes in total. The declared sizes add up to 200001, so the
    // archive is over the limit even though small.txt is not.
    unzip.setLimits({10, 100000});
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);
    // Checking the total while unpacking would have left small.txt behind.
    EXPECT_TRUE(QDir(work.destination).isEmpty());
}

TEST(JOVUnZipTest, NeverWritesThroughALinkAlreadyAtTheTarget)
{
    Workspace work(QStringLiteral("unzip-link-target"));
    QFile secret(work.outside + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("keep");
    secret.close();
    // The name the archive will write to is already taken by a link to a file outside. Opening it
    // for writing in the usual way would follow the link and overwrite that file.
    QFile::link(secret.fileName(), work.destination + QStringLiteral("/a.txt"));
    ZipFixture().add("a.txt", "new").write(work.archive);
    JOVUnZip unzip;
    // The extraction succeeds, since a link in the place of the file is replaced by a regular file
    // rather than followed.
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(secret.fileName()), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(work.destination + QStringLiteral("/a.txt")).isSymLink());
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/a.txt")), QByteArray("new"));

    // A linked folder on the way is not entered.
    QFile::link(work.outside, work.destination + QStringLiteral("/sub"));
    // The same archive path is written again and the destination keeps a.txt from the first run. A
    // link in the place of a parent folder is handled differently from one in the place of the
    // file: the extraction fails.
    ZipFixture().add("sub/evil.txt", "evil").write(work.archive);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed);
    EXPECT_FALSE(QFileInfo::exists(work.outside + QStringLiteral("/evil.txt")));
}

TEST(JOVUnZipTest, CapsTheEntryCountAndTheUnpackedSize)
{
    Workspace work(QStringLiteral("unzip-bomb"));
    JOVUnZip unzip;
    // Three entries at most; the archive below has four, and its size is far under the byte limit,
    // so the count alone decides.
    unzip.setLimits({3, 100000});
    ZipFixture().add("1", "1").add("2", "2").add("3", "3").add("4", "4").write(work.archive);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
    EXPECT_TRUE(QDir(work.destination).isEmpty());

    // Highly compressible data whose unpacked size passes the cap.
    ZipFixture().add("small.txt", "x").add("bomb.bin", QByteArray(400000, '\0')).write(work.archive);
    // Confirms that the archive is tiny, so a check of the packed size would not have stopped it.
    EXPECT_LT(QFileInfo(work.archive).size(), 5000);
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), qint64(0xC112000E));
    EXPECT_LE(QFileInfo(work.destination + QStringLiteral("/bomb.bin")).size(), 100000);

    // The same archive holds 400001 unpacked bytes and goes through once the limit is 500000. This
    // shows that the refusal above came from the byte cap and not from a fault in the archive.
    unzip.setLimits({10, 500000});
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
}

TEST(JOVUnZipTest, RefusesBombsAndOddNamesBeforeWritingAnything)
{
    struct Case {
        const char *what;
        // Writes the archive to the given path and tells whether that worked. A function rather
        // than a fixture, because one case has to alter the file after it is written.
        std::function<bool(const QString &)> make;
    };
    const QByteArray page(3000, 'x');
    // The byte E9 followed by a dot is not valid UTF-8. C0 AF is an overlong form that a lenient
    // decoder reads as a slash, which would turn one name into a folder and a file. The literal is
    // split there because the b after it would otherwise be read as another hex digit.
    const Case cases[] = {
        {"name that is not UTF-8",
         [](const QString &path) { return ZipFixture().add("ok.txt", "ok").add("caf\xe9.txt", "latin-1").write(path); }},
        {"overlong UTF-8 for a slash",
         [](const QString &path) { return ZipFixture().add("ok.txt", "ok").add("a\xc0\xaf" "b.txt", "x").write(path); }},
        {"overlapping entries",
         [&](const QString &path) {
             // The three pages are written as a normal archive first and then made to overlap, so
             // the same content without that step can serve as the counterpart below.
             return ZipFixture().add("a.txt", page).add("b.txt", page).add("c.txt", page).write(path)
                 && ZipFixture::overlapEntries(path);
         }},
        {"large entry packed too well",
         [](const QString &path) {
             // Four MiB of zeros in one entry, far above what ordinary content reaches in packing.
             // The plain entry before it must not be written either.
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
    // The multiplication scatters the line numbers so that neighbouring lines differ and the text
    // packs like prose instead of like one repeated line. The numbers repeat only after 100003
    // lines, more than the roughly 62000 needed for 2 MiB.
    for (int i = 0; text.size() < (2 << 20); ++i)
        text += "<p>Line " + QByteArray::number(i * 7919 % 100003) + " of the chapter.</p>\n";
    ZipFixture().add("a.txt", page).add("b.txt", page).add("c.txt", page).add("big.xhtml", text).write(work.archive);
    JOVUnZip unzip;
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/c.txt")), page);
}

TEST(JOVUnZipTest, NamesInTheKoreanCodePageUnpackUnderTheirUtf8Names)
{
    // As Korean Windows' own zip writes them: CP949, not marked as UTF-8.
    Workspace work(QStringLiteral("unzip-cp949"));
    // The first name is CP949 for a folder and a file and has to be converted. The third is marked
    // as coming from Windows too, but its bytes are valid UTF-8 and must be kept, so UTF-8 has to
    // be tried before the code page.
    ASSERT_TRUE(ZipFixture()
                    .addFromWindows("\xb8\xb8\xc8\xad/\xb0\xa1 01.jpg", "page one")
                    .addFromWindows("readme.txt", "ascii stays")
                    .addFromWindows("\xea\xb0\x80.txt", "utf-8 stays")
                    .write(work.archive));
    JOVUnZip unzip;
    ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/만화/가 01.jpg")), QByteArray("page one"));
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/readme.txt")), QByteArray("ascii stays"));
    EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/가.txt")), QByteArray("utf-8 stays"));

    // Converted names are checked like any other: no way out of the folder.
    Workspace escape(QStringLiteral("unzip-cp949-escape"));
    // The leading dots are plain ASCII and survive the conversion, so converting a name must not
    // bypass the path checks. The entry ok.txt before it shows that nothing is unpacked ahead of
    // the refusal.
    ASSERT_TRUE(ZipFixture().addFromWindows("ok.txt", "ok").addFromWindows("../\xb0\xa1.txt", "out").write(escape.archive));
    EXPECT_EQ(unzip.unzipFile(escape.archive, escape.destination), JOVUnZip::Failed);
    EXPECT_TRUE(QDir(escape.destination).isEmpty());
    EXPECT_EQ(escape.rootItems(), (QStringList{QStringLiteral("archive.zip"), QStringLiteral("dest"), QStringLiteral("outside")}));

    // The same bytes from a Unix archive name no file there: refused.
    Workspace fromUnix(QStringLiteral("unzip-cp949-unix"));
    ASSERT_TRUE(ZipFixture().add("ok.txt", "ok").add("\xb0\xa1.txt", "x").write(fromUnix.archive));
    EXPECT_EQ(unzip.unzipFile(fromUnix.archive, fromUnix.destination), JOVUnZip::Failed);
    EXPECT_TRUE(QDir(fromUnix.destination).isEmpty());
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

    // The default limits let the same archive through, so the reserve was the reason for the
    // refusal.
    unzip.setLimits(JOVUnZip::Limits());
    EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), 0);
}

TEST(JOVUnZipTest, RefusesABombOfManySmallEntriesBeforeWritingAnything)
{
    // Every entry stays at or below the size from which a single entry's
    // ratio is judged; only the archive as a whole gives the bomb away.
    struct Case {
        const char *what;
        int entries;
        int entryBytes;
    };
    // Both cases unpack to 256 MiB: 2048 times 128 KiB and 256 times 1 MiB. Packed into less than
    // 600 KiB, that is a ratio above 400, against 100 allowed for the archive as a whole.
    const Case cases[] = {
        {"thousands of small entries", 2048, 128 << 10},
        {"entries of 1 MiB", 256, 1 << 20},
    };
    for (const Case &c : cases) {
        Workspace work(QStringLiteral("unzip-many-small"));
        ASSERT_TRUE(ZipFixture()
                        .addStored("mimetype", "application/epub+zip")
                        .addCopies("OEBPS/page", c.entries, QByteArray(c.entryBytes, '\0'))
                        .write(work.archive))
            << c.what;
        // 256 MiB packed into a few hundred KB.
        EXPECT_LT(QFileInfo(work.archive).size(), 600 << 10) << c.what;
        // Counts progress posts. An extraction that starts posts at least one, so zero separates a
        // refusal up front from one that came midway and was cleaned up.
        int posted = 0;
        int marker = 0;
        NotificationCenter::defaultCenter().addObserver(&marker, JOVUnZip::CallbackNotification, nullptr,
                                                        [&](const Notification &) { ++posted; });
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << c.what;
        NotificationCenter::defaultCenter().removeObserver(&marker);
        // Refused while the directory was read: not one entry was started.
        EXPECT_EQ(posted, 0) << c.what;
        EXPECT_TRUE(QDir(work.destination).isEmpty()) << c.what;
    }
}

// The total cap itself: a 100 MB archive, which its ratio would let unpack
// to far more, may unpack to exactly 1 GiB, and so may a larger one.
TEST(JOVUnZipTest, NoArchiveUnpacksPastOneGibibyte)
{
    constexpr qint64 OneGibibyte = qint64(1) << 30;
    const JOVUnZip::Limits limits;
    // At the default ratio of 100, these 100 million bytes would be allowed 10 billion, so the
    // total cap of 1073741824 takes over.
    EXPECT_EQ(ZipExtractor::allowedBytes(limits, 100ll * 1000 * 1000), OneGibibyte);
    // The cap holds even below the size of the archive itself.
    EXPECT_EQ(ZipExtractor::allowedBytes(limits, 3 * OneGibibyte), OneGibibyte);
}

TEST(JOVUnZipTest, TheWholeArchiveRatioHasAFloorAndGivesWayToTheTotalCap)
{
    Workspace work(QStringLiteral("unzip-ratio"));
    QByteArray text;
    // Scattered numbers keep the text from packing too well, so the ratio measured below is a
    // modest one.
    for (int i = 0; text.size() < (300 << 10); ++i)
        text += "<p>Line " + QByteArray::number(i * 7919 % 100003) + " of the chapter.</p>\n";
    ASSERT_TRUE(ZipFixture().add("a.xhtml", text).add("b.xhtml", text.left(90000)).add("c.css", "p{}").write(work.archive));
    const qint64 packed = QFileInfo(work.archive).size();
    // The parts are the full text, its first 90000 bytes and the three bytes of "p{}".
    const qint64 unpacked = text.size() + 90000 + 3;
    // Division rounded up: with 250 bytes unpacked from 100 packed it gives (250 + 99) / 100 = 3,
    // which allows 300, while 2 would allow just 200.
    const qint64 ratio = (unpacked + packed - 1) / packed;  // the least ratio that lets it through
    // The cases use ratio - 1 as a real limit. Above 2 it stays at least 2, well clear of 0, which
    // turns the ratio check off.
    ASSERT_GT(ratio, 2);

    struct Case {
        const char *what;
        qint64 maxArchiveRatio;
        qint64 floor;
        qint64 maxTotal;
        bool unpacks;
    };
    // The allowance is the larger of ratio times packed size and the floor, cut to the total cap.
    // With ratio 1 the floor decides, and one byte less than the unpacked size is enough to
    // refuse. In the last case ratio and floor would both let the archive through, and the cap
    // refuses it.
    const Case cases[] = {
        {"ratio just enough", ratio, 0, JOVUnZip::MaxBookBytes, true},
        {"ratio one short", ratio - 1, 0, JOVUnZip::MaxBookBytes, false},
        {"within the floor", 1, unpacked, JOVUnZip::MaxBookBytes, true},
        {"floor one byte short", 1, unpacked - 1, JOVUnZip::MaxBookBytes, false},
        {"ratio turned off", 0, 0, JOVUnZip::MaxBookBytes, true},
        {"total cap below the ratio's allowance", 1000, unpacked, unpacked - 1, false},
    };
    for (const Case &c : cases) {
        // The archive is written once for all cases, so just the destination is emptied between
        // rounds. Files from a successful round would otherwise break the emptiness check of the
        // next refusal.
        QDir(work.destination).removeRecursively();
        QDir().mkpath(work.destination);
        JOVUnZip::Limits limits;
        limits.maxArchiveRatio = c.maxArchiveRatio;
        limits.archiveRatioFloorBytes = c.floor;
        limits.maxTotalBytes = c.maxTotal;
        JOVUnZip unzip;
        unzip.setLimits(limits);
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), c.unpacks ? JOVUnZip::Success : JOVUnZip::Failed)
            << c.what;
        if (c.unpacks) {
            EXPECT_EQ(TestEnvironment::readFile(work.destination + QStringLiteral("/a.xhtml")), text) << c.what;
        } else {
            EXPECT_TRUE(QDir(work.destination).isEmpty()) << c.what;
        }
    }
}

TEST(JOVUnZipTest, ArchivesJustWithinTheBookLimitsUnpack)
{
    // Pictures barely pack: 1 MiB of them carries as much text (here zeros,
    // packing a thousand times) as the ratio allows beside them. With 105
    // pages of text the archive unpacks to about 95 times its size, with 115
    // to about 103 times.
    QByteArray picture(1 << 20, '\0');
    // A fixed seed gives the same bytes on each run, so the packed sizes and the ratios built on
    // them do not vary.
    QRandomGenerator random(7);
    // fillRange counts in 32-bit numbers, so the 1048576 bytes are filled by 262144 of them.
    random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    const QByteArray page(1 << 20, '\0');
    static_assert(JOVUnZip::MaxArchiveRatio == 100, "the page counts below are set for this ratio");
    struct Case {
        const char *what;
        std::function<ZipFixture()> make;
        // Zero skips the check of the ratio for cases decided by something else.
        qint64 unpackedBytes;  // set where the case stands close to the ratio
        bool unpacks;
    };
    // The last two cases stand at 16 MiB less one byte and 16 MiB plus one byte, on either side of
    // the default floor. Zeros pack far beyond the ratio, so the floor alone lets the first of
    // them through.
    const Case cases[] = {
        {"pictures above the floor",
         [&] {
             ZipFixture zip;
             // Each picture is the same random block rotated by i bytes, which gives 24 different
             // files without filling 24 blocks. Together they are above the floor, but stored data
             // has a ratio of about one.
             for (int i = 0; i < 24; ++i)
                 zip.addStored("p" + QByteArray::number(i) + ".jpg", picture.mid(i) + picture.left(i));
             return zip;
         },
         0, true},
        {"pictures and text just under the ratio",
         [&] { return ZipFixture().addStored("p.jpg", picture).addCopies("t", 105, page); },
         picture.size() + 105 * page.size(), true},
        {"pictures and text just over the ratio",
         [&] { return ZipFixture().addStored("p.jpg", picture).addCopies("t", 115, page); },
         picture.size() + 115 * page.size(), false},
        {"text just within the floor",
         [&] { return ZipFixture().addCopies("t", 15, page).add("last", page.left(page.size() - 1)); },
         0, true},
        {"text one byte over the floor", [&] { return ZipFixture().addCopies("t", 16, page).add("last", "x"); },
         0, false},
    };
    for (const Case &c : cases) {
        Workspace work(QStringLiteral("unzip-book-limits"));
        ASSERT_TRUE(c.make().write(work.archive)) << c.what;
        const qint64 packed = QFileInfo(work.archive).size();
        if (c.unpackedBytes > 0) {
            const double ratio = double(c.unpackedBytes) / double(packed);
            // Tests the fixture before the extractor: the measured ratio must lie on the side of
            // the limit that the case claims.
            EXPECT_EQ(ratio <= double(JOVUnZip::MaxArchiveRatio), c.unpacks) << c.what << ": " << ratio;
            // The case also has to stay within a tenth of the limit. If the zeros packed worse
            // than assumed, the ratio would drop and the case would no longer test the boundary.
            EXPECT_GT(ratio, 0.9 * double(JOVUnZip::MaxArchiveRatio)) << c.what << ": " << ratio;
        }
        JOVUnZip unzip;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), c.unpacks ? JOVUnZip::Success : JOVUnZip::Failed)
            << c.what;
        if (!c.unpacks) {
            EXPECT_TRUE(QDir(work.destination).isEmpty()) << c.what;
        }
    }
}

TEST(JOVUnZipTest, AnEntryWhoseDataDisagreesWithItsDeclaredSizeFails)
{
    // Changes the unpacked size that both headers of the archive's only
    // entry declare.
    const auto redeclare = [](const QString &path, qint32 change) {
        QByteArray bytes = TestEnvironment::readFile(path);
        const auto shift = [&](qsizetype at) {
            quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at);
            // A change of -1 becomes the largest 32-bit value, and the unsigned sum wraps around
            // to one less: 1400 turns into 1399.
            qToLittleEndian<quint32>(size + quint32(change), bytes.data() + at);
        };
        // The first match of each signature is enough because the archive has a single entry.
        const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        if (local < 0 || central < 0)
            return false;
        // In the zip format the unpacked size lies 22 bytes into a local header and 24 bytes into
        // a central one. The packed size in front of it is left as it is.
        shift(local + 22);
        shift(central + 24);
        return TestEnvironment::writeFile(path, bytes);
    };
    // The sentence has 35 characters, so the entry is 1400 bytes long.
    const QByteArray data = QByteArray("A chapter that ends where it ends. ").repeated(40);
    struct Case {
        const char *what;
        bool stored;
        qint32 change;
    };
    // A packed entry shows the mismatch when its stream ends before or after the declared size.
    // For a stored entry the packed and unpacked sizes, equal before, now differ by one.
    const Case cases[] = {
        {"packed, declared one byte longer", false, 1},
        {"packed, declared one byte shorter", false, -1},
        {"stored, declared one byte longer", true, 1},
        {"stored, declared one byte shorter", true, -1},
    };
    for (const Case &c : cases) {
        Workspace work(QStringLiteral("unzip-declared-size"));
        ZipFixture zip;
        (c.stored ? zip.addStored("a.txt", data) : zip.add("a.txt", data));
        ASSERT_TRUE(zip.write(work.archive)) << c.what;
        JOVUnZip unzip;
        // The untouched archive has to unpack first, so that the later failure can be put down to
        // the changed size. The second run finds a.txt already in place.
        ASSERT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Success) << c.what;
        ASSERT_TRUE(redeclare(work.archive, c.change)) << c.what;
        EXPECT_EQ(unzip.unzipFile(work.archive, work.destination), JOVUnZip::Failed) << c.what;
    }
}
