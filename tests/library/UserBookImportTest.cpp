#include "LibraryTestSupport.h"

#include "DBManager.h"
#include "EpubFixture.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

QString registryPath()
{
    return QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db"));
}

// A JPEG's first bytes: the import looks at names only, the cover check at
// the bytes written.
const QByteArray JpegBytes("\xff\xd8\xff\xe0 page", 10);

class UserBookImportTest : public DataManagerTest {
protected:
    void SetUp() override
    {
        DataManagerTest::SetUp();
        manager().LoadDataAsync(nullptr);
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        UserBookInstallManager::resetSharedInstanceForTests();
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(registryPath());
        ASSERT_TRUE(picked.isValid());
    }
    void TearDown() override
    {
        UserBookInstallManager::resetSharedInstanceForTests();
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(registryPath());
        DataManagerTest::TearDown();
    }

    UserBookInstallManager &importer() { return UserBookInstallManager::sharedInstance(); }
    QString bookFolder() { return manager().m_BookDataPath(); }
    QStringList bookFolderEntries() { return QDir(bookFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    QUrl pick(const QString &name) { return QUrl::fromLocalFile(QDir(picked.path()).filePath(name)); }
    int registryRows() { return SQLManager::sharedManager().loadContents().size(); }
    // The only installed book; fails the test when there is not exactly one.
    std::shared_ptr<CoreBookInfo> onlyBook()
    {
        EXPECT_EQ(manager().m_BookList().size(), 1);
        return manager().m_BookList().isEmpty() ? std::make_shared<CoreBookInfo>() : manager().m_BookList().first();
    }

    QUrl writeEpub(const QString &name, const EpubFixture &book = EpubFixture())
    {
        const QUrl url = pick(name);
        EXPECT_TRUE(book.write(url.toLocalFile()));
        return url;
    }
    QUrl writePdf(const QString &name)
    {
        const QUrl url = pick(name);
        QPdfWriter writer(url.toLocalFile());
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 400, 400), Qt::darkBlue);
        painter.end();
        return url;
    }
    QUrl writeZip(const QString &name, const ZipFixture &zip)
    {
        const QUrl url = pick(name);
        EXPECT_TRUE(zip.write(url.toLocalFile()));
        return url;
    }

    QTemporaryDir picked;
};

TEST_F(UserBookImportTest, EpubIsAddedOnceWithItsCoverAndRegistryRow)
{
    const QUrl url = writeEpub(QStringLiteral("My Book.epub"));
    ASSERT_TRUE(importer().addUserEpubFile(url));

    const auto book = onlyBook();
    EXPECT_EQ(book->storeId, QStringLiteral("user"));
    EXPECT_EQ(book->saleType, 4);
    EXPECT_EQ(book->contentsType, QStringLiteral("EPUB"));
    EXPECT_EQ(book->bookShelfId, manager().GetDefaultBookShlef()->bookshelfId);
    EXPECT_EQ(QFileInfo(book->savePath).path(), bookFolder());
    EXPECT_EQ(QFileInfo(book->savePath).fileName(), QString::number(importer().FolderName()));
    EXPECT_TRUE(QFileInfo(book->savePath + QStringLiteral("/OEBPS/content.opf")).isFile());
    EXPECT_EQ(QFileInfo(book->thumbnailPath).path(), book->savePath);
    EXPECT_TRUE(QFileInfo(book->thumbnailPath).isFile());
    EXPECT_EQ(book->fileSize, QFileInfo(url.toLocalFile()).size());
    EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 1);
    ASSERT_EQ(registryRows(), 1);
    const auto row = SQLManager::sharedManager().loadContents().first();
    EXPECT_EQ(row->ContentPath(), book->savePath);
    EXPECT_EQ(row->ThumbPath(), QStringLiteral("file://") + book->thumbnailPath);
    EXPECT_EQ(row->Uuid(), book->ebookId);

    EXPECT_FALSE(importer().addUserEpubFile(url));
    EXPECT_EQ(manager().m_BookList().size(), 1);
    EXPECT_EQ(registryRows(), 1);
}

TEST_F(UserBookImportTest, EpubWithoutCoverHasNoCoverPath)
{
    EpubFixture book;
    book.files.erase("OEBPS/images/cover.jpg");
    ASSERT_TRUE(importer().addUserEpubFile(writeEpub(QStringLiteral("plain.epub"), book)));
    EXPECT_EQ(onlyBook()->thumbnailPath, QStringLiteral(""));
    ASSERT_EQ(registryRows(), 1);
    EXPECT_EQ(SQLManager::sharedManager().loadContents().first()->ThumbPath(), QStringLiteral(""));
}

TEST_F(UserBookImportTest, EpubTheEngineRefusesAddsNothing)
{
    const QUrl url = pick(QStringLiteral("broken.epub"));
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip at all");
    file.close();
    EXPECT_FALSE(importer().addUserEpubFile(url));
    EXPECT_FALSE(importer().addUserEpubFile(QUrl()));
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(UserBookImportTest, FailedRegistryCommitLeavesNothingUnpacked)
{
    importer();
    SQLManager::sharedManager().m_gDBMgr().setCommitFailsForTests(true);
    EXPECT_FALSE(importer().addUserEpubFile(writeEpub(QStringLiteral("book.epub"))));
    SQLManager::sharedManager().m_gDBMgr().setCommitFailsForTests(false);
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_EQ(registryRows(), 0);
    EXPECT_TRUE(bookFolderEntries().isEmpty());
    EXPECT_TRUE(QDir(JOVUtil::contentDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(UserBookImportTest, PdfIsCopiedUnderItsNameUpToTheFirstFullStop)
{
    ASSERT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("a.b.pdf"))));
    const auto book = onlyBook();
    EXPECT_EQ(book->title, QStringLiteral("a.pdf"));
    EXPECT_EQ(book->contentsType, QStringLiteral("PDF"));
    EXPECT_EQ(book->savePath,
              QDir(bookFolder()).filePath(QString::number(importer().FolderName()) + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(QFileInfo(book->savePath).isFile());
    EXPECT_EQ(book->fileSize, QFileInfo(book->savePath).size());
    // The cover is JPEG data under the name the library expects.
    EXPECT_EQ(book->thumbnailPath,
              QDir(manager().m_AppDataThumbnailPath()).filePath(book->uniqueId + QStringLiteral(".png")));
    QFile cover(book->thumbnailPath);
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cover.read(2) == QByteArray("\xff\xd8", 2));
}

TEST_F(UserBookImportTest, EveryPdfHasAFolderOfItsOwnAndDeletionTakesOnlyItsOwnFile)
{
    // The download folder "content" already holds a file of its own.
    ASSERT_TRUE(QDir(bookFolder()).mkpath(QStringLiteral("content")));
    ASSERT_TRUE(TestEnvironment::writeFile(QDir(bookFolder()).filePath(QStringLiteral("content/staged.epub")), "zip"));
    const QStringList names{QStringLiteral("a.pdf"), QStringLiteral("a.PDF"), QStringLiteral("content.pdf"),
                            QStringLiteral("x.Pdf")};
    QMap<QString, std::shared_ptr<CoreBookInfo>> books;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto before = manager().m_BookList().keys();
        ASSERT_TRUE(importer().addUserPdfFile(writePdf(name)));
        for (const auto &book : manager().m_BookList())
            if (!before.contains(book->uniqueId))
                books.insert(name, book);
        ASSERT_TRUE(books.contains(name));
        const QFileInfo copy(books.value(name)->savePath);
        EXPECT_TRUE(copy.isFile());
        EXPECT_EQ(QFileInfo(copy.path()).path(), bookFolder());
        EXPECT_EQ(QDir(copy.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1)
            << "the copy's folder holds that copy alone";
    }

    for (const QString &gone : {QStringLiteral("a.PDF"), QStringLiteral("content.pdf"), QStringLiteral("x.Pdf")}) {
        SCOPED_TRACE(gone.toStdString());
        const QString path = books.value(gone)->savePath;
        ASSERT_TRUE(manager().DeleteBookData(books.value(gone)));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path())) << "its folder goes with it";
    }
    EXPECT_TRUE(QFileInfo(books.value(QStringLiteral("a.pdf"))->savePath).isFile());
    EXPECT_TRUE(manager().m_BookList().contains(books.value(QStringLiteral("a.pdf"))->uniqueId));
    EXPECT_TRUE(QFileInfo(QDir(bookFolder()).filePath(QStringLiteral("content/staged.epub"))).isFile());
}

TEST_F(UserBookImportTest, SeventeenDigitCodeSurvivesTheDatabase)
{
    ASSERT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("long.pdf"))));
    const auto book = onlyBook();
    // "yyyyMMddhhmmssSSS" does not fit 32 bits; it used to wrap.
    EXPECT_EQ(QString::number(book->ebookCode).size(), 17);
    EXPECT_EQ(book->sellerOrderCd, QString::number(book->ebookCode));
    std::shared_ptr<CoreBookInfo> stored;
    for (const std::shared_ptr<CoreBookInfo> &row : db().LoadBookInfo().value_or(CoreBookInfoList()))
        if (row->uniqueId == book->uniqueId)
            stored = row;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ebookCode, book->ebookCode);
}

TEST_F(UserBookImportTest, PdfWithoutANameGetsAFolderOfItsOwn)
{
    ASSERT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral(".pdf"))));
    const QFileInfo copy(onlyBook()->savePath);
    EXPECT_TRUE(copy.isFile());
    EXPECT_EQ(QFileInfo(copy.path()).path(), bookFolder());
    EXPECT_EQ(copy.suffix(), QStringLiteral("pdf"));
    EXPECT_EQ(bookFolderEntries().size(), 1);
}

TEST_F(UserBookImportTest, PdfCoverOfDataThatIsNoPdfWritesNothing)
{
    const QUrl url = pick(QStringLiteral("fake.pdf"));
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 and nothing else");
    file.close();
    const QString target = QDir(picked.path()).filePath(QStringLiteral("cover.png"));
    EXPECT_FALSE(UserBookInstallManager::ExtractPdfCoverPage(url, target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(UserBookImportTest, ComicTable)
{
    struct Case {
        const char *name;
        const char *file;
        std::function<void(ZipFixture &)> fill;
        const char *cover;  // null: refused
    };
    const Case cases[] = {
        {"a foreign file refuses the archive", "mixed.zip",
         [](ZipFixture &z) { z.add("01.JPG", JpegBytes).add("02.png", JpegBytes).add("readme.txt", "hello"); }, nullptr},
        {"pages ordered without regard to case", "pages.zip",
         [](ZipFixture &z) { z.add("B.jpg", JpegBytes).add("a.png", JpegBytes); }, "a.png"},
        {"upper-case extension is no comic", "pages.ZIP", [](ZipFixture &z) { z.add("a.png", JpegBytes); }, nullptr},
        {"images only in a sub-folder", "nested.zip", [](ZipFixture &z) { z.add("pages/a.png", JpegBytes); }, nullptr},
        {"an entry leaving the folder", "escape.zip",
         [](ZipFixture &z) { z.add("a.png", JpegBytes).add("../x.jpg", JpegBytes); }, nullptr},
        {"a link entry", "link.zip",
         [](ZipFixture &z) { z.add("a.png", JpegBytes).addSymlink("b.jpg", "/etc/passwd"); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList().values())
            manager().DeleteBookData(book);
        ZipFixture zip;
        c.fill(zip);
        const QUrl url = writeZip(QString::fromLatin1(c.file), zip);

        const bool added = importer().addUserCpubFile(url);
        EXPECT_EQ(added, c.cover != nullptr);
        EXPECT_FALSE(QFileInfo::exists(QDir(bookFolder()).filePath(QStringLiteral("../x.jpg"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(bookFolder()).filePath(QStringLiteral("x.jpg"))));
        if (!c.cover) {
            EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
            EXPECT_TRUE(manager().m_BookList().isEmpty());
            continue;
        }
        const auto book = onlyBook();
        EXPECT_EQ(book->contentsType, QStringLiteral("COMIC"));
        EXPECT_EQ(book->title, QStringLiteral("pages"));
        EXPECT_EQ(book->savePath, QDir(bookFolder()).filePath(QString::number(importer().FolderName())));
        EXPECT_EQ(book->thumbnailPath, QDir(book->savePath).filePath(QString::fromLatin1(c.cover)));
        EXPECT_EQ(book->fileSize, QFileInfo(url.toLocalFile()).size());
    }
}

TEST_F(UserBookImportTest, FolderNumbersNeverCollide)
{
    const qint64 first = importer().getFolderName();
    ASSERT_TRUE(QDir().mkpath(QDir(bookFolder()).filePath(QString::number(first))));
    ASSERT_TRUE(QDir().mkpath(QDir(bookFolder()).filePath(QString::number(first + 1))));
    const qint64 second = importer().getFolderName();
    EXPECT_GT(second, first + 1);
    EXPECT_EQ(importer().FolderName(), second);
    // "yyyyMMddhhmmssSSS": seventeen digits, the hour on the 12-hour clock.
    const QString text = QString::number(second);
    ASSERT_EQ(text.size(), 17);
    const int hour = text.mid(8, 2).toInt();
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
}

TEST_F(UserBookImportTest, EpubIntoABookFolderOnAnotherFileSystem)
{
    struct stat engine {};
    struct stat shm {};
    if (::stat(JOVUtil::contentDirectory().toLocal8Bit().constData(), &engine) != 0
        || ::stat("/dev/shm", &shm) != 0 || engine.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system (/dev/shm) beside the engine's folder";
    QTemporaryDir other(QStringLiteral("/dev/shm/orvel-books-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "/dev/shm is not writable";
    ASSERT_TRUE(manager().changeUserBookPath(other.path()));

    ASSERT_TRUE(importer().addUserEpubFile(writeEpub(QStringLiteral("far.epub"))));
    const auto book = onlyBook();
    EXPECT_TRUE(book->savePath.startsWith(other.path() + u'/'));
    EXPECT_TRUE(QFileInfo(book->savePath + QStringLiteral("/OEBPS/content.opf")).isFile());
    EXPECT_TRUE(QFileInfo(book->thumbnailPath).isFile());
    // Nothing of the book stays behind in the engine's folder.
    EXPECT_TRUE(QDir(JOVUtil::contentDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
