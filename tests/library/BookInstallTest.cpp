/*
 * Tests the way from a downloaded file to a book on the shelf. The first half writes a PDF or an
 * archive, has BookFileInstaller put it into a fresh folder, and compares the code, the path and
 * what is left on disk. The second half gives purchase records to BookInstallManager, whose
 * configBook turns them into books, sets and shelf entries. The last test joins the two: it
 * installs several files, files only some of them, restarts, and expects just the unfiled folders
 * to be gone. The filing tests work on the signed-in account and default shelf that their fixture
 * prepares.
 */
#include "BookFileInstaller.h"
#include "BookInstallManager.h"
#include "ComicFixture.h"
#include "CoreBookShelfItem.h"
#include "PdfFixture.h"
#include "StoreTestSupport.h"
#include "TestEnvironment.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

// Page images are drawn once the application object exists.
QByteArray png()
{
    return ComicFixture::pageImage(1, QSize(40, 60), "png");
}

QByteArray jpeg()
{
    return ComicFixture::pageImage(2, QSize(40, 60), "jpg");
}

// Takes the fixture by const reference, so a chain of add calls on a temporary can be passed
// directly.
bool writeZip(const QString &path, const ZipFixture &zip)
{
    return zip.write(path);
}

// One row of the installer test. Code 0 stands for success; with another code savePath is not
// looked at.
struct InstallCase {
    const char *name;
    const char *fileType;
    // A function instead of ready bytes, so page images are drawn while the test runs and not
    // while the cases are being registered. Returning false stops the test before the installer is
    // called.
    std::function<bool(const QString &path)> write;
    qint64 code;
    // Where the book lands, relative to the fresh folder: "." for the folder
    // itself, a sub-folder's name, or "*.pdf" for a PDF file in it.
    const char *savePath;
};

class BookFileInstallTest : public ::testing::TestWithParam<InstallCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(books.isValid());
        ASSERT_TRUE(downloads.isValid());
    }
    QStringList bookFolderEntries() const
    {
        // Hidden entries count too, so a leftover marker or temporary file cannot escape the check
        // that a failure leaves nothing behind.
        return QDir(books.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Kept apart from the downloads, so that everything found here was put there by the installer.
    QTemporaryDir books;
    QTemporaryDir downloads;
};

TEST_P(BookFileInstallTest, DownloadedFileBecomesABookOrNothing)
{
    const InstallCase &c = GetParam();
    // The name tells nothing about the type, so that has to come from the fileType argument or the
    // content. A PDF must still end up with the suffix ".pdf".
    const QString downloaded = QDir(downloads.path()).filePath(QStringLiteral("staged.bin"));
    ASSERT_TRUE(c.write(downloaded));
    // Read before installing, because the file may no longer be at this place after a success.
    const QByteArray original = TestEnvironment::readFile(downloaded);

    const BookFileInstaller::Result result =
        BookFileInstaller::install(downloaded, QString::fromLatin1(c.fileType), books.path());
    EXPECT_EQ(result.code, c.code);
    if (c.code != 0) {
        // A failure removes what it made and leaves the download alone.
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
        EXPECT_EQ(TestEnvironment::readFile(downloaded), original);
        return;
    }
    // One fresh folder named by the time, "yyyyMMddHHmmssSSS".
    const QStringList entries = bookFolderEntries();
    ASSERT_EQ(entries.size(), 1);
    // Four digits for the year, five pairs from month to seconds and three for milliseconds make
    // 17.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$")).match(entries.first()).hasMatch()) << entries.first().toStdString();
    const QString fresh = QDir(books.path()).filePath(entries.first());
    const QString expected = QString::fromLatin1(c.savePath);
    // The file's name is left open here: only its folder, its suffix and its unchanged bytes are
    // checked.
    if (expected == QLatin1String("*.pdf")) {
        EXPECT_EQ(QFileInfo(result.path).path(), fresh);
        EXPECT_TRUE(result.path.endsWith(QStringLiteral(".pdf")));
        EXPECT_EQ(TestEnvironment::readFile(result.path), original);
    } else {
        // With "." the book is the fresh folder itself; with "vol1" it is the sub-folder of that
        // name inside it.
        EXPECT_EQ(result.path, expected == QLatin1String(".") ? fresh : QDir(fresh).filePath(expected));
        EXPECT_TRUE(QFileInfo(result.path).isDir());
    }
}

// The last argument names each test after its case, so a case name must be unique and made of
// letters and digits. NotABook is expected where the content has the wrong form, UnpackError where
// the archive itself cannot be accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookFileInstallTest,
    ::testing::Values(
        InstallCase{"PdfMovesIntoAFolderOfItsOwn", "PDF",
                    [](const QString &path) { return PdfFixture::standard().write(path); }, 0, "*.pdf"},
        InstallCase{"PdfWithoutItsSignatureIsNoBook", "PDF",
                    [](const QString &path) { return TestEnvironment::writeFile(path, "<html>not a pdf</html>"); },
                    BookFileInstaller::NotABook, ""},
        InstallCase{"ComicPagesAtTheTop", "CPUB",
                    [](const QString &path) {
                        // A file that is no image may lie beside the pages without spoiling the
                        // book.
                        return writeZip(path, ZipFixture().add("p1.png", png()).add("p2.jpg", jpeg()).add("info.txt", "x"));
                    },
                    0, "."},
        InstallCase{"ComicInItsOnlySubFolder", "CPUB",
                    [](const QString &path) {
                        // With all pages in one sub-folder, the saved path points to that
                        // sub-folder and not to the folder above it.
                        return writeZip(path, ZipFixture().add("vol1/p1.png", png()).add("vol1/p2.png", png()));
                    },
                    0, "vol1"},
        InstallCase{"ZipIsInstalledAsAComic", "ZIP",
                    [](const QString &path) { return writeZip(path, ZipFixture().add("P1.JPG", jpeg())); }, 0, "."},
        InstallCase{"ComicWithoutPageImages", "CPUB",
                    [](const QString &path) { return writeZip(path, ZipFixture().add("readme.txt", "words")); },
                    BookFileInstaller::NotABook, ""},
        InstallCase{"ComicPagesInTwoSubFolders", "CPUB",
                    [](const QString &path) {
                        // Neither folder can stand for the whole book, so the archive is refused,
                        // and whatever was unpacked has to be gone again.
                        return writeZip(path, ZipFixture().add("a/p1.png", png()).add("b/p2.png", png()));
                    },
                    BookFileInstaller::NotABook, ""},
        InstallCase{"ComicThatIsNoArchive", "CPUB",
                    [](const QString &path) { return TestEnvironment::writeFile(path, "not a zip at all"); },
                    BookFileInstaller::UnpackError, ""},
        InstallCase{"ComicWithALinkEntry", "CPUB",
                    [](const QString &path) {
                        // One link entry fails the whole archive, even though the page before it
                        // is good.
                        return writeZip(path, ZipFixture().add("p1.png", png()).addSymlink("p2.png", "/etc/passwd"));
                    },
                    BookFileInstaller::UnpackError, ""},
        InstallCase{"ComicEntryClimbingOut", "CPUB",
                    [](const QString &path) {
                        // Unpacked as named, the second page would land one level above its target
                        // folder. The whole archive fails and the good first page is not kept.
                        return writeZip(path, ZipFixture().add("p1.png", png()).add("../p2.png", png()));
                    },
                    BookFileInstaller::UnpackError, ""}),
    [](const ::testing::TestParamInfo<InstallCase> &info) { return std::string(info.param.name); });

// Filing a downloaded volume of a set: the set's book is made once, put on
// the default shelf, and holds its volumes; the volumes themselves are not
// shelved on their own.
class SetFilingTest : public StoreDataManagerTest {
protected:
    // The base set-up comes first, since signing in needs its manager. The default shelf is
    // required before filing starts, as the tests read it without a null check.
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        ASSERT_TRUE(manager().GetDefaultBookShlef());
    }
    void TearDown() override
    {
        // The installer is dropped while the manager still exists, and the next test starts with a
        // new one.
        BookInstallManager::resetSharedInstanceForTests();
        StoreDataManagerTest::TearDown();
    }
    BookInstallManager &installer() { return BookInstallManager::sharedInstance(); }
    // Links both ways: the record names its set in parentCode, and the set lists the record as a
    // child. The set must therefore have its uniqueId already.
    std::shared_ptr<CorePurchaseInfo> volume(const std::shared_ptr<CorePurchaseInfo> &set, const QString &id)
    {
        auto record = purchase(id);
        record->parentCode = set->uniqueId;
        record->productCode = 10;
        set->setChildItem(record);
        return record;
    }
};

TEST_F(SetFilingTest, VolumesOfAPurchasedSetShareOneShelvedSet)
{
    auto set = purchase(QStringLiteral("S1"));
    makeSet(*set, 1);
    set->title = QStringLiteral("전집");
    // configBook is given only the volume, so the set's title and type have to be found through
    // this list by the volume's parentCode "S1".
    manager().m_PurchaseList().insert(set->uniqueId, set);
    const auto first = volume(set, QStringLiteral("S1-v1"));
    const auto second = volume(set, QStringLiteral("S1-v2"));

    // No such folder is created here; the path is simply taken over as the book's savePath.
    const auto firstBook = installer().configBook(first, QStringLiteral("/books/1"));
    const auto secondBook = installer().configBook(second, QStringLiteral("/books/2"));
    ASSERT_TRUE(firstBook);
    ASSERT_TRUE(secondBook);
    EXPECT_EQ(first->cellType, CorePurchaseInfo::Installed);
    EXPECT_EQ(secondBook->savePath, QStringLiteral("/books/2"));

    // The set's book is kept under the id of the purchased set, which is how the second volume can
    // find the one made for the first.
    const auto parent = manager().m_BookList().value(QStringLiteral("S1"));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->productType, 1);
    EXPECT_EQ(parent->title, QStringLiteral("전집"));
    ASSERT_EQ(parent->setEbookList.size(), 2);
    EXPECT_EQ(parent->setEbookList.at(0)->uniqueId, QStringLiteral("S1-v1"));
    EXPECT_EQ(parent->setEbookList.at(1)->uniqueId, QStringLiteral("S1-v2"));
    // A volume carries the shelf id of its set, although the shelf's own list does not contain it.
    for (const auto &book : {firstBook, secondBook}) {
        EXPECT_EQ(book->parentCode, QStringLiteral("S1"));
        EXPECT_EQ(book->bookShelfId, parent->bookShelfId);
    }
    const auto &shelf = manager().GetDefaultBookShlef();
    EXPECT_EQ(parent->bookShelfId, shelf->bookshelfId);
    // Two volumes were filed, but the set may be on the shelf just once.
    EXPECT_EQ(shelf->bookList.count(parent), 1);
    EXPECT_FALSE(shelf->bookList.contains(firstBook));
    // The set and both volumes are stored.
    EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 3);

    // Filing a volume again links it no second time.
    ASSERT_TRUE(installer().configBook(first, QStringLiteral("/books/1")));
    EXPECT_EQ(parent->setEbookList.size(), 2);
}

TEST_F(SetFilingTest, SeriesVolumeJoinsItsSeriesOrStandsAlone)
{
    auto series = purchase(QStringLiteral("SER-44"));
    makeSet(*series, 2);
    series->seriesCode = 44;
    // This volume gets no parentCode from the test; the shared seriesCode 44 is what ties it to
    // the entry in the series list.
    manager().m_arrPurchaseSeriesList().append(series);

    auto volumeOfSeries = purchase(QStringLiteral("SER-44-v1"));
    volumeOfSeries->seriesCode = 44;
    volumeOfSeries->productCode = 0;
    ASSERT_TRUE(installer().configBook(volumeOfSeries, QStringLiteral("/books/s1")));
    const auto parent = manager().m_BookList().value(QStringLiteral("SER-44"));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->productType, 2);
    ASSERT_EQ(parent->setEbookList.size(), 1);
    EXPECT_EQ(parent->setEbookList.first()->uniqueId, QStringLiteral("SER-44-v1"));
    EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.contains(parent));

    // A series the lists do not know: the volume goes on the shelf itself.
    auto stray = purchase(QStringLiteral("SER-99-v1"));
    // The series list holds only 44, so 99 finds no parent.
    stray->seriesCode = 99;
    stray->productCode = 0;
    const auto strayBook = installer().configBook(stray, QStringLiteral("/books/s2"));
    ASSERT_TRUE(strayBook);
    EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.contains(strayBook));
    EXPECT_EQ(countOf(QStringLiteral("BookInfo"), QStringLiteral("uniqueId = 'SER-99-v1'")), 1);
}

// The record belongs to U-other while U-77 is signed in. Filing must return null, add no book and
// leave the record's state short of Installed.
TEST_F(SetFilingTest, ABookOfAnAccountNoLongerSignedInIsNotFiled)
{
    auto record = purchase(QStringLiteral("gone"));
    record->userNo = QStringLiteral("U-other");
    EXPECT_FALSE(installer().configBook(record, QStringLiteral("/books/x")));
    EXPECT_FALSE(manager().m_BookList().contains(QStringLiteral("gone")));
    EXPECT_NE(record->cellType, CorePurchaseInfo::Installed);
}

// A run that ends between unpacking a download and filing it (the process
// killed, the machine down) leaves a book folder that no book uses: the next
// start removes it, and keeps every filed book's folder.
TEST_F(SetFilingTest, ADownloadCutShortBeforeFilingLeavesNoFolderAfterARestart)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    // Installs into the manager's own data folder, because that is the one cleaned at the next
    // start.
    const QString books = manager().m_BookDataPath();
    // Covers both path forms: a PDF's result is a file in the fresh folder, a comic's here is the
    // sub-folder "vol1".
    const struct {
        const char *uniqueId;
        const char *fileType;
        std::function<bool(const QString &)> write;
    } cases[] = {
        {"cut-pdf", "PDF", [](const QString &path) { return PdfFixture::standard().write(path); }},
        {"cut-comic", "CPUB",
         [](const QString &path) { return writeZip(path, ZipFixture().add("vol1/p1.png", png()).add("vol1/p2.png", png())); }},
    };
    QStringList cutShort;
    QStringList filed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uniqueId);
        // Each type is installed twice, once left unfiled and once filed, which gives two folders
        // of either sort. A new download is written for each pass because installing may use up
        // the file.
        for (const bool file : {false, true}) {
            const QString downloaded = QDir(downloads.path()).filePath(QStringLiteral("%1-%2").arg(c.uniqueId).arg(file));
            ASSERT_TRUE(c.write(downloaded));
            const BookFileInstaller::Result result =
                BookFileInstaller::install(downloaded, QString::fromLatin1(c.fileType), books);
            ASSERT_EQ(result.code, 0);
            // Reduces the result to its top folder: a path like "20240101120000123/vol1", taken
            // relative to the data folder, gives "20240101120000123". Checking only "vol1" would
            // miss an empty outer folder left behind.
            const QString folder = QDir(books).filePath(QDir(books).relativeFilePath(result.path).section(u'/', 0, 0));
            // Leaving out configBook stands in for the run that ended too early.
            if (!file) {
                cutShort.append(folder);
                continue;
            }
            auto record = purchase(QStringLiteral("%1-filed").arg(c.uniqueId));
            record->contentsType = QString::fromLatin1(c.fileType);
            ASSERT_TRUE(installer().configBook(record, result.path));
            filed.append(folder);
        }
    }

    restart();
    // The folders are checked right after this call, so loading and cleaning must be finished when
    // it returns.
    manager().LoadDataAsync(nullptr);
    for (const QString &folder : std::as_const(cutShort))
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << " was left behind";
    for (const QString &folder : std::as_const(filed)) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString() << " of a filed book was removed";
        // A filed book's folder must also hold no file, hidden or not, with "unfinished" in its
        // name.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("unfinished")).isEmpty());
    }
    // Only the two filed books come back from the database; the unfiled ones were never recorded.
    EXPECT_EQ(manager().m_BookList().size(), 2);
}

} // namespace
