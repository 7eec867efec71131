/*
 * Imports readers' own EPUB, PDF and comic files through UserBookInstallManager and checks the
 * traces a book leaves: the library record, its database row, the engine's registry row, the book
 * folder and the cover. Most tests write a small file into a temporary folder, import it directly
 * or through the worker, and compare those places; a refused, cancelled or failed import must
 * leave them empty. PDF covers are drawn after the import returns, so tests wait for them before
 * reading covers or deleting books. Hostile files, time limits, helper processes and interrupted
 * runs are covered too, with plain tests for PdfCoverRender and ImportSource.
 */
#include "LibraryTestSupport.h"

#include "DBManager.h"
#include "EpubFixture.h"
#include "HostilePdfs.h"
#include "ImportSource.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "PdfCoverRender.h"
#include "PdfFixture.h"
#include "PipeRelease.h"
#include "ResourceMeters.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"
#include "ZipFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <limits>

#include <csignal>

#include <sys/stat.h>

namespace {

// The fixture removes this file around each test, so the registry's row count starts from zero.
QString registryPath()
{
    return QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db"));
}

// A small picture in JPEG: a comic's pages must be pictures that read.
QByteArray jpegPage()
{
    // Encoded once and then shared. The tests also store these JPEG bytes under .png names, and
    // such a page is accepted, so the content decides whether a page reads as a picture.
    static const QByteArray bytes = [] {
        QImage image(12, 18, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return jpeg;
    }();
    return bytes;
}

// How long an import may hold the GUI thread on the hostile files below;
// the real ones take a few milliseconds.
constexpr int ImportBoundMs = 2000;

// A PDF written object by object (object 1 the catalog, 2 the page tree),
// for files the fixture builder would not make.
QByteArray rawPdf(const QList<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The table at the end lists where each object begins, so the position is noted before the
        // object is appended. The header takes nine bytes, which puts object 1 at offset 9.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 heads the list of free objects, so the count is one more than the number of objects:
    // four objects give "0 5".
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // The format demands entries of exactly twenty bytes, which is why offsets are padded to ten
    // digits and a space stands before the line end. Offset 9 becomes "0000000009 00000 n ".
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray pdfStream(const QByteArray &data, const QByteArray &entries = QByteArray())
{
    // The length covers the data alone; the line break before "endstream" is not part of it.
    return "<< /Length " + QByteArray::number(data.size()) + ' ' + entries + " >>\nstream\n" + data + "\nendstream";
}

// One page of 23,170 points square, filled: at one pixel per point that is
// 537 megapixels, 2 GB of bitmap.
QByteArray hugePagePdf()
{
    // The blue fill covers the whole page, so the middle pixel of a correctly drawn cover must be
    // blue as well.
    return rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 23170 23170] /Contents 4 0 R >>",
                   pdfStream("0 0 1 rg 0 0 23170 23170 re f")});
}

// A small page showing one image that declares 60,000 x 60,000 pixels and
// holds a few bytes: drawing it reads 3.6 billion pixels, a minute's work
// with no point at which the renderer can be asked to stop.
QByteArray hugeImagePdf()
{
    // The matrix stretches the image over the whole 200-point page, so the renderer has to go
    // through it to draw anything. Only the declared size is huge: the stream behind it holds 64
    // bytes.
    return rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                   "/Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
                   pdfStream("q 200 0 0 200 0 0 cm /Im1 Do Q"),
                   pdfStream(QByteArray(64, '\x80'), "/Type /XObject /Subtype /Image /Width 60000 /Height 60000 "
                                                    "/ColorSpace /DeviceGray /BitsPerComponent 8")});
}

// A page of many small fills, deflated: a few hundred kilobytes that keep a
// renderer busy for seconds, one drawing operation after another.
QByteArray manyOperationsPdf(int operations)
{
    QByteArray content;
    content.reserve(qsizetype(operations) * 24);
    for (int i = 0; i < operations; ++i)
        content += "0 0 1 rg 10 10 180 180 re f\n";
    const QByteArray deflated = qCompress(content, 9).mid(4);  // the zlib stream without Qt's length
    return rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                   pdfStream(deflated, "/Filter /FlateDecode")});
}

// Runs the GUI thread's events until no PDF cover is being drawn.
bool waitForCovers(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // The count is looked at before the deadline, so a cover finished during the last round still
    // gives true. The short sleep keeps the loop from spinning while no events are pending.
    while (UserBookInstallManager::pdfCoversInProgress() > 0) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}


// Whether the process runs and is not merely waiting to be reaped.
bool processRuns(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = status.readAll();
    // The line reads "pid (name) state ...", and the name may itself contain brackets, so the last
    // closing one is sought. In "812 (helper) S 1" it stands at index 11 and the state at 13.
    const qsizetype end = line.lastIndexOf(')');
    // Z is a process that has ended but was not yet reaped, X a dead one; neither counts as
    // running.
    return end > 0 && line.size() > end + 2 && line.at(end + 2) != 'Z' && line.at(end + 2) != 'X';
}

constexpr qint64 MemoryBoundBytes = qint64(300) * 1024 * 1024;
// The bound grows with the slowdown factor of the build, so an instrumented build is not failed
// for being slow.
constexpr qint64 GuiStallBoundMs = 100 * ResourceMeters::kBuildSlowdown;

// Fixture with a loaded library, a fresh importer, an empty registry and a temporary folder that
// plays the place the reader picks files from. Its writers make the files, and its checks look at
// all the places where an import can leave something.
class UserBookImportTest : public DataManagerTest {
protected:
    void SetUp() override
    {
        DataManagerTest::SetUp();
        // Loading comes first because it provides the default shelf that imported books are put
        // on; without that shelf an import is refused.
        manager().LoadDataAsync(nullptr);
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        UserBookInstallManager::resetSharedInstanceForTests();
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(registryPath());
        ASSERT_TRUE(picked.isValid());
    }
    void TearDown() override
    {
        // Covers finish through the events of this thread, so they are drained before the importer
        // and the managers behind them are reset.
        EXPECT_TRUE(waitForCovers(30000)) << "a cover was still being drawn";
        // The limit is set through a static method and would otherwise carry over from a test that
        // shortened it.
        UserBookInstallManager::setCoverTimeLimitForTests(0);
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
        // An empty record instead of null lets the checks after a failed count report their own
        // failures rather than crash the run.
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
        // The PDF is complete only once the painter has ended, so this comes before the address is
        // handed out.
        painter.end();
        return url;
    }
    QUrl writeZip(const QString &name, const ZipFixture &zip)
    {
        const QUrl url = pick(name);
        EXPECT_TRUE(zip.write(url.toLocalFile()));
        return url;
    }
    // A small book of `kind` under `name`: an EPUB, a one-page PDF or a
    // comic of two pages.
    QUrl writeBook(UserBookInstallManager::Kind kind, const QString &name)
    {
        switch (kind) {
        case UserBookInstallManager::Kind::Epub:
            return writeEpub(name);
        case UserBookInstallManager::Kind::Pdf:
            return writePdf(name);
        case UserBookInstallManager::Kind::Comic:
            // Leaves the switch so that the comic is built below.
            break;
        }
        ZipFixture comic;
        comic.add("a.png", jpegPage()).add("b.png", jpegPage());
        return writeZip(name, comic);
    }
    QUrl writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QUrl url = pick(name);
        QFile file(url.toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // The file is closed when it goes out of scope here, so its bytes are written out before
        // the caller imports it.
        return url;
    }
    // Imports through the worker, as the settings hub does, and runs the
    // GUI thread's events until the answer.
    UserBookInstallManager::Refusal importLater(UserBookInstallManager::Kind kind, const QUrl &url,
                                                const UserBookInstallManager::CancelFlag &cancel = nullptr,
                                                const std::function<void()> &meanwhile = nullptr)
    {
        bool done = false;
        // Starts as a failure, so an answer that does not come cannot be taken for success.
        auto answer = UserBookInstallManager::Refusal::Failed;
        importer().importFileLater(kind, url, cancel, [&](UserBookInstallManager::Refusal refusal) {
            answer = refusal;
            done = true;
        });
        // Runs after the import is handed over but before this helper processes any event. A
        // cancel flag set here is therefore up before the answer can be delivered by the loop
        // below.
        if (meanwhile)
            meanwhile();
        const QDeadlineTimer deadline(60000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(done) << "the import never answered";
        return answer;
    }
    QStringList coverFolderEntries()
    {
        return QDir(manager().m_AppDataThumbnailPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QStringList contentFolderEntries()
    {
        return QDir(JOVUtil::contentDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Nothing of a refused import anywhere: no record, no registry row, no
    // file in the books, cover or engine folder.
    void expectNothingImported()
    {
        // The list in memory and the rows in the database are looked at separately, since a failed
        // import could clear one and forget the other.
        EXPECT_TRUE(manager().m_BookList().isEmpty());
        EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 0);
        EXPECT_EQ(registryRows(), 0);
        EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
        EXPECT_TRUE(coverFolderEntries().isEmpty()) << coverFolderEntries().join(u' ').toStdString();
        EXPECT_TRUE(contentFolderEntries().isEmpty()) << contentFolderEntries().join(u' ').toStdString();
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
    // FolderName() answers the number given out last, which is the name of the folder this import
    // made.
    EXPECT_EQ(QFileInfo(book->savePath).fileName(), QString::number(importer().FolderName()));
    EXPECT_TRUE(QFileInfo(book->savePath + QStringLiteral("/OEBPS/content.opf")).isFile());
    // An EPUB's cover stays inside the book's own folder, unlike a PDF's, which is drawn into the
    // library's cover folder.
    EXPECT_EQ(QFileInfo(book->thumbnailPath).path(), book->savePath);
    EXPECT_TRUE(QFileInfo(book->thumbnailPath).isFile());
    // The recorded size is that of the picked archive, not of the unpacked files.
    EXPECT_EQ(book->fileSize, QFileInfo(url.toLocalFile()).size());
    EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 1);
    ASSERT_EQ(registryRows(), 1);
    const auto row = SQLManager::sharedManager().loadContents().first();
    EXPECT_EQ(row->ContentPath(), book->savePath);
    // The same cover is kept in two forms: a plain path in the library and a file URL in the
    // registry.
    EXPECT_EQ(row->ThumbPath(), QStringLiteral("file://") + book->thumbnailPath);
    EXPECT_EQ(row->Uuid(), book->ebookId);

    // The repeat is refused, and neither the library nor the registry gains a second entry.
    EXPECT_FALSE(importer().addUserEpubFile(url));
    EXPECT_EQ(manager().m_BookList().size(), 1);
    EXPECT_EQ(registryRows(), 1);
}

TEST_F(UserBookImportTest, EpubWithoutCoverHasNoCoverPath)
{
    EpubFixture book;
    book.files.erase("OEBPS/images/cover.jpg");
    ASSERT_TRUE(importer().addUserEpubFile(writeEpub(QStringLiteral("plain.epub"), book)));
    // QString treats null and empty as equal in a comparison, so this accepts either as "no
    // cover".
    EXPECT_EQ(onlyBook()->thumbnailPath, QStringLiteral(""));
    ASSERT_EQ(registryRows(), 1);
    EXPECT_EQ(SQLManager::sharedManager().loadContents().first()->ThumbPath(), QStringLiteral(""));
}

TEST_F(UserBookImportTest, AnEpubWithNoDocumentToReadIsRefusedAndLeavesNothing)
{
    const QByteArray chapter = EpubFixture().files.at("OEBPS/text/ch1.xhtml");
    const auto withSpine = [](const QByteArray &manifest, const QByteArray &spine) {
        return EpubFixture::package("2.0", "<dc:title>T</dc:title><dc:identifier>spine-test</dc:identifier>", manifest,
                                    "", spine);
    };
    // The first address is percent-encoded and carries a fragment; read from OEBPS/ it must
    // resolve to "OEBPS/text/ch 1.xhtml". The second climbs two levels from OEBPS/ and so points
    // outside the archive.
    const QByteArray item = "<item id=\"c1\" href=\"text/ch%201.xhtml#top\" media-type=\"application/xhtml+xml\"/>"
                            "<item id=\"c2\" href=\"../../outside.xhtml\" media-type=\"application/xhtml+xml\"/>";
    // One readable document in the reading order is enough to accept the book, even when another
    // entry is unusable or the document is marked as not linear. With none, the book is refused.
    const struct {
        const char *name;
        QByteArray spine;
        bool withChapter;
        bool added;
    } cases[] = {
        {"an empty reading order", "", true, false},
        {"an item the manifest lacks", "<itemref idref=\"zz\"/>", true, false},
        {"documents missing from the archive", "<itemref idref=\"c1\"/>", false, false},
        {"a document outside the book", "<itemref idref=\"c2\"/>", true, false},
        {"one document of two there", "<itemref idref=\"c2\"/><itemref idref=\"c1\"/>", true, true},
        {"a document kept out of the reading order", "<itemref idref=\"c1\" linear=\"no\"/>", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EpubFixture book;
        book.files["OEBPS/content.opf"] = withSpine(item, c.spine);
        if (c.withChapter)
            book.files["OEBPS/text/ch 1.xhtml"] = chapter;
        EXPECT_EQ(importer().addUserEpubFile(writeEpub(QStringLiteral("spine.epub"), book)), c.added);
        if (!c.added) {
            // The first call tells only that the import failed; importing the file again through
            // importFile gives the reason.
            EXPECT_EQ(importer().importFile(UserBookInstallManager::Kind::Epub, writeEpub(QStringLiteral("spine.epub"), book)),
                      UserBookInstallManager::Refusal::NotABook);
            expectNothingImported();
            continue;
        }
        EXPECT_EQ(manager().m_BookList().size(), 1);
        // Walks over a copy of the values, because deleting a book changes the map being read.
        for (const std::shared_ptr<CoreBookInfo> &added : manager().m_BookList().values())
            manager().DeleteBookData(added);
        // The cases share one identifier, so the registry is emptied along with the library before
        // the next one is imported.
        SQLManager::sharedManager().removeAllDBContents();
    }
}

TEST_F(UserBookImportTest, EpubTheEngineRefusesAddsNothing)
{
    const QUrl url = pick(QStringLiteral("broken.epub"));
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip at all");
    file.close();
    EXPECT_FALSE(importer().addUserEpubFile(url));
    // An empty address names no local file and is refused like an unreadable book.
    EXPECT_FALSE(importer().addUserEpubFile(QUrl()));
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(UserBookImportTest, FailedRegistryCommitLeavesNothingUnpacked)
{
    // Makes the shared importer before commits are set to fail, so that the failure falls on the
    // import alone.
    importer();
    SQLManager::sharedManager().m_gDBMgr().setCommitFailsForTests(true);
    EXPECT_FALSE(importer().addUserEpubFile(writeEpub(QStringLiteral("book.epub"))));
    // Switched back before the checks, so that they and the fixture's teardown work on an ordinary
    // connection.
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
    // The name is cut at the first full stop and the extension put back, so "a.b.pdf" becomes
    // "a.pdf" for both the title and the copied file.
    EXPECT_EQ(book->title, QStringLiteral("a.pdf"));
    EXPECT_EQ(book->contentsType, QStringLiteral("PDF"));
    EXPECT_EQ(book->savePath,
              QDir(bookFolder()).filePath(QString::number(importer().FolderName()) + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(QFileInfo(book->savePath).isFile());
    EXPECT_EQ(book->fileSize, QFileInfo(book->savePath).size());
    // The cover is JPEG data under the name the library expects, drawn
    // after the import returned.
    ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
    // The path is recorded whether or not the picture exists yet, so a reader of the record has to
    // allow for a missing file.
    EXPECT_EQ(book->thumbnailPath,
              QDir(manager().m_AppDataThumbnailPath()).filePath(book->uniqueId + QStringLiteral(".png")));
    QFile cover(book->thumbnailPath);
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    // FF D8 opens every JPEG file, which shows that the .png name says nothing about the data.
    EXPECT_TRUE(cover.read(2) == QByteArray("\xff\xd8", 2));
}

TEST_F(UserBookImportTest, APdfNamedLikeOneInTheLibraryIsAddedOnce)
{
    using Refusal = UserBookInstallManager::Refusal;
    ASSERT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("a.b.pdf"))));
    const auto first = onlyBook();
    // Remembered so that a refused repeat can be shown to have made no folder either.
    const QStringList folders = bookFolderEntries();
    // The same file, or one whose name reads the same up to its first full
    // stop, is already there.
    for (const QString &again : {QStringLiteral("a.b.pdf"), QStringLiteral("a.c.pdf")}) {
        SCOPED_TRACE(again.toStdString());
        // Both names shorten to "a.pdf", the title of the book already there, so the contents need
        // not be the same for the second to count as a repeat.
        EXPECT_EQ(importer().importFile(UserBookInstallManager::Kind::Pdf, writePdf(again)), Refusal::AlreadyInLibrary);
        EXPECT_EQ(manager().m_BookList().size(), 1);
        EXPECT_EQ(bookFolderEntries(), folders);
    }
    // Another extension is another file.
    EXPECT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("a.PDF"))));
    EXPECT_EQ(manager().m_BookList().size(), 2);
    // Once the book is gone, its file may come back.
    ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
    // The deletion waits for the cover, so that no drawing for this book is still under way when
    // its name becomes free again.
    ASSERT_TRUE(manager().DeleteBookData(first));
    EXPECT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("a.b.pdf"))));
    // The count is two once more: the book with the capital extension and the one imported afresh.
    EXPECT_EQ(manager().m_BookList().size(), 2);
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
        // The importer answers no record, so the new one is found by comparing the ids before and
        // after.
        const auto before = manager().m_BookList().keys();
        ASSERT_TRUE(importer().addUserPdfFile(writePdf(name)));
        for (const auto &book : manager().m_BookList())
            if (!before.contains(book->uniqueId))
                books.insert(name, book);
        ASSERT_TRUE(books.contains(name));
        const QFileInfo copy(books.value(name)->savePath);
        EXPECT_TRUE(copy.isFile());
        // The copy lies exactly one level down: its folder's parent is the book folder.
        // "content.pdf" must therefore not end up in the existing folder "content" or share it.
        EXPECT_EQ(QFileInfo(copy.path()).path(), bookFolder());
        EXPECT_EQ(QDir(copy.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1)
            << "the copy's folder holds that copy alone";
    }

    // Deleting takes the copy together with its folder. Were a folder shared, removing "a.PDF"
    // would take "a.pdf" with it, and removing "content.pdf" the staged file.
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
    // The rows are read from the database again, since the record in memory would hold the right
    // number even if the column cut it short.
    for (const std::shared_ptr<CoreBookInfo> &row : db().LoadBookInfo().value_or(CoreBookInfoList()))
        if (row->uniqueId == book->uniqueId)
            stored = row;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ebookCode, book->ebookCode);
}

TEST_F(UserBookImportTest, PdfWithoutANameGetsAFolderOfItsOwn)
{
    // Nothing stands before the first full stop, so the shortened name is empty. The copy must
    // still get a numbered folder and not land directly in the book folder.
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
    // The header alone looks right; there are no objects or table behind it, so opening the
    // document fails and no target file may appear.
    file.write("%PDF-1.4 and nothing else");
    file.close();
    const QString target = QDir(picked.path()).filePath(QStringLiteral("cover.png"));
    EXPECT_FALSE(UserBookInstallManager::ExtractPdfCoverPage(url, target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(UserBookImportTest, ComicTable)
{
    // One archive and its expected outcome. A case with a cover is accepted and the cover must be
    // that page; a null cover means the archive is refused as a whole.
    struct Case {
        const char *name;
        const char *file;
        std::function<void(ZipFixture &)> fill;
        const char *cover;  // null: refused
    };
    // The cover is the first page by name without regard to case, so "a.png" comes before "B.jpg"
    // although a capital B sorts first by byte value. One readable picture is enough to accept an
    // archive, and the cover still goes by name.
    const Case cases[] = {
        {"a foreign file refuses the archive", "mixed.zip",
         [](ZipFixture &z) { z.add("01.JPG", jpegPage()).add("02.png", jpegPage()).add("readme.txt", "hello"); }, nullptr},
        {"pages ordered without regard to case", "pages.zip",
         [](ZipFixture &z) { z.add("B.jpg", jpegPage()).add("a.png", jpegPage()); }, "a.png"},
        {"an extension in capitals is read like any other", "pages.ZIP",
         [](ZipFixture &z) { z.add("a.png", jpegPage()); }, "a.png"},
        {"images only in a sub-folder", "nested.zip", [](ZipFixture &z) { z.add("pages/a.png", jpegPage()); }, nullptr},
        {"an entry leaving the folder", "escape.zip",
         [](ZipFixture &z) { z.add("a.png", jpegPage()).add("../x.jpg", jpegPage()); }, nullptr},
        {"no page that reads as a picture", "broken.zip",
         [](ZipFixture &z) { z.add("a.jpg", "not a picture").add("b.png", QByteArray("\x89PNG\r\n\x1a\n", 8)); },
         nullptr},
        {"a folder named like a picture", "folder.zip", [](ZipFixture &z) { z.add("x.jpg/notes", "x"); }, nullptr},
        {"one readable page among broken ones", "pages.zip",
         [](ZipFixture &z) { z.add("a.jpg", "not a picture").add("b.png", jpegPage()); }, "a.jpg"},
        {"a link entry", "link.zip",
         [](ZipFixture &z) { z.add("a.png", jpegPage()).addSymlink("b.jpg", "/etc/passwd"); }, nullptr},
        // As Korean Windows zips them: names in its code page, unmarked.
        {"page names in the Korean code page", "pages.zip",
         [](ZipFixture &z) { z.addFromWindows("\xb0\xa1 01.jpg", jpegPage()).addFromWindows("\xb0\xa1 02.jpg", jpegPage()); },
         "가 01.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the book of the case before, because onlyBook() expects exactly one.
        for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList().values())
            manager().DeleteBookData(book);
        ZipFixture zip;
        c.fill(zip);
        const QUrl url = writeZip(QString::fromLatin1(c.file), zip);

        const bool added = importer().addUserCpubFile(url);
        EXPECT_EQ(added, c.cover != nullptr);
        // The archive is unpacked into a numbered folder, so "../x.jpg" would land in the book
        // folder itself. That place and the one above it are both checked.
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
        // The expected name is decoded as UTF-8 here, while the archive holds the same name in the
        // Korean code page. The two match only if the import converted the entry names.
        EXPECT_EQ(book->thumbnailPath, QDir(book->savePath).filePath(QString::fromUtf8(c.cover)));
        EXPECT_EQ(book->fileSize, QFileInfo(url.toLocalFile()).size());
    }
}

TEST_F(UserBookImportTest, FolderNumbersNeverCollide)
{
    // Taking the folder for this number and for the next one leaves a time-based number nowhere to
    // go but past both.
    const qint64 first = importer().getFolderName();
    ASSERT_TRUE(QDir().mkpath(QDir(bookFolder()).filePath(QString::number(first))));
    ASSERT_TRUE(QDir().mkpath(QDir(bookFolder()).filePath(QString::number(first + 1))));
    const qint64 second = importer().getFolderName();
    EXPECT_GT(second, first + 1);
    EXPECT_EQ(importer().FolderName(), second);
    // "yyyyMMddhhmmssSSS": seventeen digits, the hour on the 12-hour clock.
    const QString text = QString::number(second);
    ASSERT_EQ(text.size(), 17);
    // Characters 8 and 9 follow the eight digits of the date. As the hour runs from 1 to 12, an
    // afternoon number can be smaller than one from the same morning, so these numbers do not sort
    // by time.
    const int hour = text.mid(8, 2).toInt();
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
}

TEST_F(UserBookImportTest, EpubIntoABookFolderOnAnotherFileSystem)
{
    struct stat engine {};
    struct stat shm {};
    // A folder cannot be renamed across file systems, so the import has to copy it there. If both
    // folders were on one device, a rename would do and the test would show nothing.
    if (::stat(JOVUtil::contentDirectory().toLocal8Bit().constData(), &engine) != 0
        || ::stat("/dev/shm", &shm) != 0 || engine.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system (/dev/shm) beside the engine's folder";
    QTemporaryDir other(QStringLiteral("/dev/shm/orvel-books-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "/dev/shm is not writable";
    // The book folder is moved to the other file system before the import, while the engine goes
    // on unpacking in its own folder.
    ASSERT_TRUE(manager().changeUserBookPath(other.path()));

    ASSERT_TRUE(importer().addUserEpubFile(writeEpub(QStringLiteral("far.epub"))));
    const auto book = onlyBook();
    EXPECT_TRUE(book->savePath.startsWith(other.path() + u'/'));
    EXPECT_TRUE(QFileInfo(book->savePath + QStringLiteral("/OEBPS/content.opf")).isFile());
    EXPECT_TRUE(QFileInfo(book->thumbnailPath).isFile());
    // Nothing of the book stays behind in the engine's folder.
    EXPECT_TRUE(QDir(JOVUtil::contentDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(PdfCoverSize, LongerSideCappedAndNeverScaledUp)
{
    // Every comparison with NaN is false, so a plain test for "zero or less" would let it through;
    // it has to be refused on its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The longer side is brought down to 600 and the other follows: 600 by 800 is scaled by
    // 600/800 = 0.75 to 450 by 600. For 23170 by 1 the short side would come to 0.03 and is raised
    // to 1. Sizes without a usable area give an invalid QSize.
    const struct {
        QSizeF points;
        QSize pixels;
    } cases[] = {
        {{23170, 23170}, {600, 600}},
        {{600, 800}, {450, 600}},
        {{298, 420}, {298, 420}},  // one pixel per point below the cap
        {{23170, 1}, {600, 1}},    // a sliver keeps a row of pixels
        {{1e12, 1e12}, {600, 600}},
        {{0, 800}, {}},
        {{-10, 800}, {}},
        {{nan, 800}, {}},
        {{std::numeric_limits<double>::infinity(), 800}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.points.width()).arg(c.points.height()).toStdString());
        EXPECT_EQ(PdfCoverRender::coverPixelSize(c.points), c.pixels);
    }
}

TEST(PdfCoverRender, DrawsInThisProcessWithinTheCapAndStopsAtItsDeadline)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, so the renderer opens a finished file.
    const auto write = [&folder](const char *name, const QByteArray &bytes) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QImage huge = PdfCoverRender::renderFirstPage(write("huge.pdf", hugePagePdf()), 600, QDeadlineTimer(30000));
    // The page is drawn directly at the capped size. At one pixel per point the bitmap alone would
    // take 2 GB.
    EXPECT_EQ(huge.size(), QSize(600, 600));

    // 200,000 fills are far more than 200 ms of work, so the deadline passes during the drawing.
    // The null image shows that a half-drawn page is not answered.
    const QString busy = write("busy.pdf", manyOperationsPdf(200000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PdfCoverRender::renderFirstPage(busy, 600, QDeadlineTimer(200)).isNull());
    EXPECT_LT(clock.elapsed(), 2000) << "the drawing went on past its deadline";
    EXPECT_TRUE(PdfCoverRender::renderFirstPage(write("text.pdf", "not a PDF"), 600, QDeadlineTimer(1000)).isNull());
}

TEST_F(UserBookImportTest, PdfCoverOfAHugePageIsDrawnSmallOffTheGuiThread)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the cover helper program is not built";
    const QUrl url = writeBytes(QStringLiteral("huge page.pdf"), hugePagePdf());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(importer().addUserPdfFile(url));
    // The import is timed without the cover, which the next step waits for separately.
    EXPECT_LT(clock.elapsed(), ImportBoundMs) << "the import waited for the cover";

    ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
    const auto book = onlyBook();
    QImageReader cover(book->thumbnailPath);
    // The reader names the format it found in the data, JPEG, although the file is called .png.
    EXPECT_EQ(cover.format(), QByteArray("jpeg"));
    EXPECT_EQ(cover.size(), QSize(600, 600));
    const QColor middle = cover.read().pixelColor(300, 300);  // JPEG: blue within a few steps
    EXPECT_LT(middle.red(), 16);
    EXPECT_LT(middle.green(), 16);
    EXPECT_GT(middle.blue(), 239);
    // A single entry also shows that no temporary file was left beside the cover.
    EXPECT_EQ(coverFolderEntries().size(), 1);
}

TEST_F(UserBookImportTest, PdfCoverThatTakesTooLongIsDroppedAndTheBookKept)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the cover helper program is not built";
    constexpr int TimeLimitMs = 1000;
    // Shortened so that the test need not sit out the normal limit; TearDown takes it back.
    UserBookInstallManager::setCoverTimeLimitForTests(TimeLimitMs);
    const QUrl url = writeBytes(QStringLiteral("huge image.pdf"), hugeImagePdf());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(importer().addUserPdfFile(url));
    EXPECT_LT(clock.elapsed(), ImportBoundMs) << "the import waited for the cover";

    // The helper is ended at the limit; it would draw for a minute.
    EXPECT_TRUE(waitForCovers(TimeLimitMs + 5000));
    // The clock has run since before the import, so this bounds the import and the wait together.
    EXPECT_LT(clock.elapsed(), TimeLimitMs + 5000);
    const auto book = onlyBook();
    EXPECT_TRUE(QFileInfo(book->savePath).isFile());
    // The book stays with its cover path set, but no file is there, not even a partly written one.
    EXPECT_FALSE(QFileInfo::exists(book->thumbnailPath));
    EXPECT_TRUE(coverFolderEntries().isEmpty());
    // The direct call draws the same page under the same limit and must likewise fail without
    // leaving a file.
    EXPECT_FALSE(UserBookInstallManager::ExtractPdfCoverPage(url, QDir(picked.path()).filePath(QStringLiteral("c.png"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(picked.path()).filePath(QStringLiteral("c.png"))));
}

TEST_F(UserBookImportTest, PdfCoverOfABookDeletedMeanwhileIsNotWritten)
{
    ASSERT_TRUE(importer().addUserPdfFile(writePdf(QStringLiteral("short-lived.pdf"))));
    // Deleted before any events have run, so the finished cover meets a book that is no longer in
    // the library and has to be dropped.
    ASSERT_TRUE(manager().DeleteBookData(onlyBook()));
    ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
    EXPECT_TRUE(coverFolderEntries().isEmpty());
}

TEST_F(UserBookImportTest, OnlyRegularFilesWithinTheSizeBoundAreRead)
{
    using Import = bool (UserBookInstallManager::*)(const QUrl &);
    const auto pipe = [this](const char *name) {
        const QString path = pick(QString::fromLatin1(name)).toLocalFile();
        // Opening a pipe for reading blocks until somebody opens it for writing, so an import that
        // simply opened the file would hang here.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    };
    const auto link = [this](const char *name, const QString &target) {
        const QString path = pick(QString::fromLatin1(name)).toLocalFile();
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    };
    // The files are made by functions so that each one comes into being only when its case runs.
    const struct {
        const char *name;
        std::function<QString()> make;
        Import import;
    } cases[] = {
        {"a pipe named .pdf", [&] { return pipe("pipe.pdf"); }, &UserBookInstallManager::addUserPdfFile},
        {"a pipe named .zip", [&] { return pipe("pipe.zip"); }, &UserBookInstallManager::addUserCpubFile},
        {"a pipe named .epub", [&] { return pipe("pipe.epub"); }, &UserBookInstallManager::addUserEpubFile},
        {"a link to /dev/zero named .pdf", [&] { return link("zero.pdf", QStringLiteral("/dev/zero")); },
         &UserBookInstallManager::addUserPdfFile},
        {"a link to /dev/zero named .zip", [&] { return link("zero.zip", QStringLiteral("/dev/zero")); },
         &UserBookInstallManager::addUserCpubFile},
        {"a link to nowhere named .epub", [&] { return link("gone.epub", pick(QStringLiteral("none")).toLocalFile()); },
         &UserBookInstallManager::addUserEpubFile},
        {"a folder named .epub",
         [&] {
             const QString path = pick(QStringLiteral("folder.epub")).toLocalFile();
             // The folder has the inside of an unpacked EPUB, so its content alone would not give
             // it away; it has to be refused for not being a regular file.
             EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/META-INF")));
             return path;
         },
         &UserBookInstallManager::addUserEpubFile},
        {"a PDF one byte over the size bound",
         [&] {
             // Sparse: the size is declared, the disk holds a page.
             const QString path = pick(QStringLiteral("huge.pdf")).toLocalFile();
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(hugePagePdf());
             // One byte past the bound tests the limit itself, and the valid PDF at the start
             // leaves the size as the reason to refuse it.
             EXPECT_TRUE(file.resize(UserBookInstallManager::MaxImportFileSize + 1));
             return path;
         },
         &UserBookInstallManager::addUserPdfFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        EXPECT_FALSE(UserBookInstallManager::isImportableFile(path));
        // Opens the pipe from the other side once the bound has passed, so that a blocked import
        // ends and the test fails instead of hanging. Whether it had to step in is checked below.
        PipeRelease release(path, ImportBoundMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE((importer().*c.import)(QUrl::fromLocalFile(path)));
        EXPECT_LT(clock.elapsed(), ImportBoundMs);
        EXPECT_FALSE(release.released()) << "the import waited on the pipe";
        expectNothingImported();
    }
    // A link to a real book is followed.
    const QUrl book = writePdf(QStringLiteral("real.pdf"));
    // A link is judged by what it leads to. The library keeps a copy of the target's data, not a
    // link that would break when the original goes.
    const QString linked = link("linked.pdf", book.toLocalFile());
    EXPECT_TRUE(UserBookInstallManager::isImportableFile(linked));
    EXPECT_TRUE(importer().addUserPdfFile(QUrl::fromLocalFile(linked)));
    EXPECT_TRUE(QFileInfo(onlyBook()->savePath).isFile());
    EXPECT_FALSE(QFileInfo(onlyBook()->savePath).isSymLink());
}

TEST_F(UserBookImportTest, FileNamedPdfThatIsNoReadableBookIsRefused)
{
    PdfFixture locked;
    // A document that needs a password cannot be shown, so it is refused although it is a
    // well-formed PDF.
    locked.addPage(QSizeF(200, 300), {QStringLiteral("secret")}).setLocked(true);
    // The cases go from plain text to a PDF with a proper table and no pages, so neither the name,
    // the header nor a clean structure is enough by itself.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text.pdf", "These are my notes, not a book.\n"},
        {"empty.pdf", QByteArray()},
        {"no pages.pdf", rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"})},
        {"header only.pdf", "%PDF-1.4 and nothing else"},
        {"locked.pdf", locked.bytes()},
        {"zip.pdf", QByteArray("PK\x03\x04 an archive")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = writeBytes(QString::fromLatin1(c.name), c.bytes);
        // The check is asked directly as well as through the import, so that a refusal for some
        // other reason would not hide a wrong judgement.
        EXPECT_FALSE(UserBookInstallManager::isReadablePdf(url.toLocalFile()));
        EXPECT_FALSE(importer().addUserPdfFile(url));
        expectNothingImported();
    }
}

TEST_F(UserBookImportTest, APdfWithBytesBeforeItsHeaderIsABook)
{
    // Readers find the header anywhere in the first kilobyte.
    const QByteArray pdf = PdfFixture::standard().bytes();
    // The first prefix is the three-byte UTF-8 mark, the second a header as mail or web software
    // leaves it. Both keep the PDF header well inside the first 1024 bytes.
    for (const QByteArray &before : {QByteArray("\xef\xbb\xbf"), QByteArray("Content-Type: application/pdf\r\n\r\n")}) {
        SCOPED_TRACE(before.toStdString());
        const QUrl url = writeBytes(QStringLiteral("prefixed.pdf"), before + pdf);
        EXPECT_TRUE(UserBookInstallManager::isReadablePdf(url.toLocalFile()));
        ASSERT_TRUE(importer().addUserPdfFile(url));
        // The copy is byte for byte the picked file; the leading bytes are tolerated and not cut
        // off.
        EXPECT_EQ(TestEnvironment::readFile(onlyBook()->savePath), before + pdf);
        // The book is deleted at the end of each round, once its cover is done, because the next
        // prefix is imported under the same file name.
        ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
        ASSERT_TRUE(manager().DeleteBookData(onlyBook()));
    }
    // Past the first kilobyte it is no PDF.
    const QUrl late = writeBytes(QStringLiteral("late.pdf"), QByteArray(1100, ' ') + pdf);
    EXPECT_FALSE(UserBookInstallManager::isReadablePdf(late.toLocalFile()));
    EXPECT_FALSE(importer().addUserPdfFile(late));
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
}

TEST_F(UserBookImportTest, ExtensionsAreReadInAnyLetterCase)
{
    ZipFixture comic;
    comic.add("a.png", jpegPage());
    // The writer takes the file name, so each case is written under exactly the spelling it tests.
    // The EPUB cases also hand that name to the fixture, which keeps the two books from being
    // built alike.
    const struct {
        const char *name;
        std::function<QUrl(const QString &)> write;
        bool (UserBookInstallManager::*import)(const QUrl &);
        const char *type;
    } cases[] = {
        {"BOOK.EPUB", [this](const QString &n) { return writeEpub(n, EpubFixture::manyChapters(1, 64, n.toLatin1())); },
         &UserBookInstallManager::addUserEpubFile, "EPUB"},
        {"Book.Epub", [this](const QString &n) { return writeEpub(n, EpubFixture::manyChapters(1, 64, n.toLatin1())); },
         &UserBookInstallManager::addUserEpubFile, "EPUB"},
        {"MANUAL.PDF", [this](const QString &n) { return writePdf(n); },
         &UserBookInstallManager::addUserPdfFile, "PDF"},
        {"Manual.Pdf", [this](const QString &n) { return writePdf(n); },
         &UserBookInstallManager::addUserPdfFile, "PDF"},
        {"STRIP.ZIP", [this, &comic](const QString &n) { return writeZip(n, comic); },
         &UserBookInstallManager::addUserCpubFile, "COMIC"},
        {"Strip.Zip", [this, &comic](const QString &n) { return writeZip(n, comic); },
         &UserBookInstallManager::addUserCpubFile, "COMIC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList().values())
            manager().DeleteBookData(book);
        const QString name = QString::fromLatin1(c.name);
        const QUrl url = c.write(name);
        // The comic check has to accept .zip in any spelling and turn down the other two kinds.
        EXPECT_TRUE(UserBookInstallManager::_isAvailableCpubFormat(url) == (QString::fromLatin1(c.type) == u"COMIC"));
        ASSERT_TRUE((importer().*c.import)(url));
        const auto book = onlyBook();
        EXPECT_EQ(book->contentsType, QString::fromLatin1(c.type));
        EXPECT_TRUE(QFileInfo::exists(book->savePath));
        if (book->contentsType == u"PDF") {
            // The title of a PDF keeps the letter case of both the name and the extension.
            EXPECT_EQ(book->title, name);
        }
    }
}

TEST_F(UserBookImportTest, EpubWithoutADefaultShelfLeavesNoFilesBehind)
{
    importer();
    // The manager is made anew and deliberately not loaded. The two checks below make sure that
    // only the shelf is missing and that a book folder is there.
    restart();  // a library that was never loaded has no default bookshelf
    ASSERT_FALSE(manager().GetDefaultBookShlef());
    ASSERT_FALSE(manager().m_BookDataPath().isEmpty());
    EXPECT_FALSE(importer().addUserEpubFile(writeEpub(QStringLiteral("shelfless.epub"))));
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
    // The EPUB has been unpacked by the engine before the missing shelf matters, so the engine's
    // folder must be cleaned up as well.
    EXPECT_TRUE(contentFolderEntries().isEmpty()) << contentFolderEntries().join(u' ').toStdString();
}

TEST_F(UserBookImportTest, PdfsThatCannotBeJudgedWithinTheLimitsAreRefusedWhileTheWindowAnswers)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the PDF helper program is not built";
    using Refusal = UserBookInstallManager::Refusal;
    // A case may allow several refusals. The padded file is undecided when the limit ends the
    // check, but a fast machine can read it to the end within 300 ms and then find that it is no
    // book.
    const struct {
        const char *name;
        std::function<bool(const QString &)> write;
        int checkLimitMs;
        QList<Refusal> refusals;
    } cases[] = {
        // Twenty million entries declared in 343 bytes: past the helper's
        // memory limit (a sanitizer build has none, and judges it readable).
        {"declared entries.pdf",
         [](const QString &path) { return TestEnvironment::writeFile(path, HostilePdfs::declaredEntries(20000000)); },
         PdfCoverRender::CheckTimeLimitMs, {Refusal::Undecided}},
        // Cut before its table and padded: poppler reads it all, past the
        // (shortened) time limit.
        {"padded.pdf", [](const QString &path) { return HostilePdfs::writeCutAndPadded(path, 64 * 1024 * 1024); }, 300,
         {Refusal::Undecided, Refusal::NotABook}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case relies on the helper's memory limit, which a slowed-down build does not
        // have, so it is passed over there.
        if (ResourceMeters::kBuildSlowdown > 1 && c.checkLimitMs == PdfCoverRender::CheckTimeLimitMs)
            continue;
        UserBookInstallManager::setCheckTimeLimitForTests(c.checkLimitMs);
        const QUrl url = pick(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.write(url.toLocalFile()));
        // What a busy machine alone keeps the GUI thread waiting, measured
        // the same way just before: the import may add nothing to it.
        const qint64 idleGap = GuiStallMeter::idleGapMs();
        // Reset after the file was written, so that the peak belongs to the import and not to
        // making a file of 64 MiB.
        ResourceMeters::resetPeakMemory();
        GuiStallMeter stall;
        const Refusal refusal = importLater(UserBookInstallManager::Kind::Pdf, url);
        EXPECT_TRUE(c.refusals.contains(refusal)) << int(refusal);
        EXPECT_FALSE(UserBookInstallManager::refusalText(refusal).isEmpty());
        // The bound is added to the gap an idle loop showed on the same machine, so a busy machine
        // does not fail the import.
        EXPECT_LT(stall.longestGapMs(), GuiStallBoundMs + idleGap);
        RecordProperty(std::string(c.name) + " gui stall ms", int(stall.longestGapMs()));
        // A negative peak means that memory could not be measured, and the bound is then left out.
        if (const qint64 peak = ResourceMeters::peakMemory(); peak >= 0) {
            RecordProperty(std::string(c.name) + " peak MB", int(peak / (1024 * 1024)));
            EXPECT_LT(peak, MemoryBoundBytes);
        }
        expectNothingImported();
        QFile::remove(url.toLocalFile());
    }
    // Back to the normal limit, so that the ordinary file below is judged under the conditions a
    // reader would have.
    UserBookInstallManager::setCheckTimeLimitForTests(0);
    // A real book of many pages is judged readable well within the limit.
    const QUrl many = writePdf(QStringLiteral("ordinary.pdf"));
    EXPECT_EQ(importLater(UserBookInstallManager::Kind::Pdf, many), Refusal::None);
    EXPECT_EQ(onlyBook()->contentsType, QStringLiteral("PDF"));
}

TEST_F(UserBookImportTest, EveryImportRunsOffTheGuiThreadAndACancelLeavesNothing)
{
    using Kind = UserBookInstallManager::Kind;
    using Refusal = UserBookInstallManager::Refusal;
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {{"novel.epub", Kind::Epub}, {"manual.pdf", Kind::Pdf}, {"strip.zip", Kind::Comic}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = writeBook(c.kind, QString::fromLatin1(c.name));
        // Cancelled as soon as it is handed over: nothing stays.
        const auto cancel = std::make_shared<std::atomic<bool>>(false);
        // The flag is raised right after the hand-over, before any event has run, so the answer
        // has to be a cancel even if the worker had already finished its part.
        EXPECT_EQ(importLater(c.kind, url, cancel, [&] { cancel->store(true); }), Refusal::Cancelled);
        EXPECT_EQ(UserBookInstallManager::importsInProgress(), 0);
        expectNothingImported();
        // And the same file imports when left alone.
        EXPECT_EQ(importLater(c.kind, url), Refusal::None);
        EXPECT_EQ(manager().m_BookList().size(), 1);
        ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
        for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList().values())
            manager().DeleteBookData(book);
        SQLManager::sharedManager().removeAllDBContents();
        // The next case begins by demanding an empty cover folder, so covers still there after the
        // deletion are removed by hand.
        for (const QString &cover : coverFolderEntries())
            QFile::remove(QDir(manager().m_AppDataThumbnailPath()).filePath(cover));
    }
}

// A run that ends in the middle of an import (the process killed, the
// machine down) leaves the book folder as far as it was filled, with no book
// of the library in it: the next start removes it, and the file imports
// again. The folder is taken as the import left it while its worker ran.
TEST_F(UserBookImportTest, AnImportCutShortLeavesNoFolderAfterARestart)
{
    using Kind = UserBookInstallManager::Kind;
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {{"manual.pdf", Kind::Pdf}, {"strip.zip", Kind::Comic}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = writeBook(c.kind, QString::fromLatin1(c.name));
        QString folder;
        QStringList names;
        const auto cancel = std::make_shared<std::atomic<bool>>(false);
        // The book folder is already there when the hand-over returns. Its path and file names are
        // noted while the import is under way, and the cancel then lets that import end and clear
        // up after itself.
        importLater(c.kind, url, cancel, [&] {
            ASSERT_EQ(bookFolderEntries().size(), 1);
            folder = QDir(bookFolder()).filePath(bookFolderEntries().constFirst());
            // Hidden files are listed too, since anything the import keeps beside the book's data
            // is part of what the next start would find.
            names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            cancel->store(true);
        });
        // An ASSERT inside the lambda leaves only the lambda, so the outcome is checked again here
        // before the folder is rebuilt.
        ASSERT_FALSE(folder.isEmpty());
        // The folder as the end of the run left it, half a file in it.
        ASSERT_TRUE(QDir().mkpath(folder));
        // The noted files are put back by name and empty; the picked file is then written with its
        // first 100 bytes, as a broken-off copy would be.
        for (const QString &name : std::as_const(names))
            ASSERT_TRUE(TestEnvironment::writeFile(QDir(folder).filePath(name), QByteArray()));
        QFile half(QDir(folder).filePath(url.fileName()));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(TestEnvironment::readFile(url.toLocalFile()).left(100));
        half.close();

        restart();
        manager().LoadDataAsync(nullptr);
        // The load takes the folder away because it is left from an unfinished import and no book
        // of the library lies in it.
        EXPECT_TRUE(bookFolderEntries().isEmpty()) << bookFolderEntries().join(u' ').toStdString();
        EXPECT_TRUE(manager().m_BookList().isEmpty());

        // The file imports again, and its book and folder outlive a restart.
        EXPECT_EQ(importLater(c.kind, url), UserBookInstallManager::Refusal::None);
        ASSERT_TRUE(waitForCovers(PdfCoverRender::CoverTimeLimitMs + 5000));
        // The second restart is the counterpart: the same clean-up must leave a finished import
        // alone.
        restart();
        manager().LoadDataAsync(nullptr);
        ASSERT_EQ(manager().m_BookList().size(), 1);
        const QString savePath = manager().m_BookList().first()->savePath;
        EXPECT_TRUE(QFileInfo::exists(savePath)) << savePath.toStdString();
        for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList().values())
            manager().DeleteBookData(book);
        // Covers are cleared as well, so that the next kind starts from an empty library.
        for (const QString &cover : coverFolderEntries())
            QFile::remove(QDir(manager().m_AppDataThumbnailPath()).filePath(cover));
    }
}

// An EPUB is unpacked into a staging folder of the engine's content folder
// first: what a run killed meanwhile left there is gone once the library is
// loaded again, not only at the next import, while the engine's settings of
// the books stay.
TEST_F(UserBookImportTest, AnEpubUnpackingCutShortLeavesNoStagingAfterARestart)
{
    const QString content = JOVUtil::contentDirectory();
    const QString staging = QDir(content).filePath(QStringLiteral(".import-Cut123"));
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/OEBPS")));
    ASSERT_TRUE(TestEnvironment::writeFile(staging + QStringLiteral("/OEBPS/half.xhtml"), "<html"));
    // A folder of another name beside the staging folder shows that the clean-up picks its target
    // and does not empty the whole content folder.
    ASSERT_TRUE(QDir().mkpath(QDir(content).filePath(QStringLiteral("book"))));

    restart();
    // Without this the folders would count as set up already in this process; a real new start
    // begins without that memory.
    JOVUtil::resetFolderSetUp();
    manager().LoadDataAsync(nullptr);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_TRUE(QFileInfo(QDir(content).filePath(QStringLiteral("book"))).isDir());
    // The test made these folders itself, so it removes them rather than leave them to the tests
    // that follow.
    QDir(content).removeRecursively();
}

// An EPUB's folder arrives whole by a move and is saved at once: a finished
// import keeps no mark that a later start could take for a cut-short one.
TEST_F(UserBookImportTest, AFinishedEpubImportOutlivesARestart)
{
    EXPECT_EQ(importLater(UserBookInstallManager::Kind::Epub, writeEpub(QStringLiteral("novel.epub"))),
              UserBookInstallManager::Refusal::None);
    restart();
    manager().LoadDataAsync(nullptr);
    ASSERT_EQ(manager().m_BookList().size(), 1);
    const QString savePath = manager().m_BookList().first()->savePath;
    // A file deep in the unpacked book shows that the whole tree survived the restart, not just
    // the record or an empty folder.
    EXPECT_TRUE(QFileInfo(QDir(savePath).filePath(QStringLiteral("META-INF/container.xml"))).isFile());
    EXPECT_EQ(bookFolderEntries().size(), 1);
}

TEST_F(UserBookImportTest, AFailedSaveIsAFailedImportThatLeavesNothingBehind)
{
    ZipFixture comic;
    comic.add("a.png", jpegPage());
    // All three kinds go through the same failure, since each puts its files in place in its own
    // way and so has its own traces to undo.
    const struct {
        const char *name;
        bool (UserBookInstallManager::*import)(const QUrl &);
        std::function<QUrl(const QString &)> write;
    } cases[] = {
        {"novel.epub", &UserBookInstallManager::addUserEpubFile, [this](const QString &n) { return writeEpub(n); }},
        {"manual.pdf", &UserBookInstallManager::addUserPdfFile, [this](const QString &n) { return writePdf(n); }},
        {"strip.zip", &UserBookInstallManager::addUserCpubFile,
         [this, &comic](const QString &n) { return writeZip(n, comic); }},
    };
    // The library's database takes no writes, as on a read-only disk.
    run(QStringLiteral("PRAGMA query_only = 1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE((importer().*c.import)(c.write(QString::fromLatin1(c.name))));
        // The shelf in memory is checked too: a book placed on it before the failed save has to be
        // taken off again and its count set back.
        EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.isEmpty());
        EXPECT_EQ(manager().GetDefaultBookShlef()->bookCount, 0);
        expectNothingImported();
    }
    run(QStringLiteral("PRAGMA query_only = 0"));
    // The same file imports once writing is possible, so the failed attempt left nothing that
    // would make it look like a repeat.
    EXPECT_EQ(importer().importFile(UserBookInstallManager::Kind::Pdf, pick(QStringLiteral("manual.pdf"))),
              UserBookInstallManager::Refusal::None);
    // Loading again from the database shows that this save reached the disk and not only the
    // model.
    restart();
    manager().LoadDataAsync(nullptr);
    EXPECT_EQ(manager().m_BookList().size(), 1) << "the saved book is there after a restart";
}

TEST(ImportSource, ReadsTheFileItOpenedWhateverTakesItsNameLater)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("book.pdf"));
    const QString other = folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(TestEnvironment::writeFile(name, "%PDF-checked"));
    ASSERT_TRUE(TestEnvironment::writeFile(other, QByteArray(4096, 'x')));

    // The second argument is the largest size accepted. The checked file has 12 bytes, while the
    // one that takes its name later has 4096 and would be refused.
    const ImportSource source(name, 64);
    ASSERT_TRUE(source.isOpen());
    EXPECT_EQ(source.size(), 12);
    // A larger file, then a pipe, put under the name after the check.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()), 0);
    const QString first = folder.filePath(QStringLiteral("copy1"));
    // A rename moves only the name. The source still holds the file it opened, so the copy has the
    // 12 checked bytes and not the 4096 new ones.
    ASSERT_TRUE(source.copyTo(first));
    QFile::remove(name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    PipeRelease release(name, 2000);
    const QString second = folder.filePath(QStringLiteral("copy2"));
    // Even with the original file unlinked and a pipe in its place, the open file can be read
    // again from its beginning.
    ASSERT_TRUE(source.copyTo(second));
    EXPECT_FALSE(release.released()) << "the copy read the pipe";
    for (const QString &copy : {first, second}) {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("%PDF-checked"));
    }
    // The pipe itself is never opened for reading, and never waited on.
    const ImportSource pipe(name, 64);
    EXPECT_FALSE(pipe.isOpen());
    EXPECT_FALSE(release.released());

    // A file that grows past the bound after its check is not copied.
    const QString growing = folder.filePath(QStringLiteral("growing.pdf"));
    ASSERT_TRUE(TestEnvironment::writeFile(growing, "%PDF-"));
    // Five bytes pass the check; the hundred appended below make 105, over the bound of 64.
    const ImportSource grown(growing, 64);
    ASSERT_TRUE(grown.isOpen());
    QFile append(growing);
    ASSERT_TRUE(append.open(QIODevice::Append));
    append.write(QByteArray(100, 'x'));
    append.close();
    const QString third = folder.filePath(QStringLiteral("copy3"));
    // The size is held to the bound during the copy as well, and a copy given up half way leaves
    // no file behind.
    EXPECT_FALSE(grown.copyTo(third));
    EXPECT_FALSE(QFileInfo::exists(third));
}

TEST_F(UserBookImportTest, CoverHelpersRunTwoAtATimeOnTheirOwnQueue)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the cover helper program is not built";
    // Three times as many books as may be drawn at once would fit a limit of two, so some covers
    // have to wait for their turn.
    constexpr int Books = 6;
    for (int i = 0; i < Books; ++i)
        ASSERT_TRUE(importer().addUserPdfFile(writeBytes(QStringLiteral("busy %1.pdf").arg(i), manyOperationsPdf(4000))));
    int most = 0;
    int sharedPoolBusy = 0;
    const QDeadlineTimer deadline(60000);
    while (UserBookInstallManager::pdfCoversInProgress() > 0 && !deadline.hasExpired()) {
        // The number is sampled every few milliseconds, and the highest value seen is compared
        // with the permitted maximum.
        most = std::max(most, PdfCoverRender::helpersRunning());
        // The shared pool belongs to the rest of the program, so waiting covers must not occupy
        // its threads.
        sharedPoolBusy = std::max(sharedPoolBusy, QThreadPool::globalInstance()->activeThreadCount());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    EXPECT_EQ(UserBookInstallManager::pdfCoversInProgress(), 0);
    EXPECT_GE(most, 1);
    EXPECT_LE(most, UserBookInstallManager::MaxCoverHelpers);
    EXPECT_EQ(sharedPoolBusy, 0) << "covers took threads of the shared pool";
    // Every book got its cover: each waited its turn, not its time limit.
    EXPECT_EQ(coverFolderEntries().size(), Books);
}

TEST_F(UserBookImportTest, QuittingEndsTheCoverHelpersAtOnce)
{
    if (PdfCoverRender::helperProgram().isEmpty())
        GTEST_SKIP() << "the cover helper program is not built";
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(importer().addUserPdfFile(writeBytes(QStringLiteral("slow %1.pdf").arg(i), hugeImagePdf())));
    const QDeadlineTimer started(10000);
    // Waits without running events: the helpers start from their own queue and do not depend on
    // this thread's loop.
    while (PdfCoverRender::helpersRunning() < UserBookInstallManager::MaxCoverHelpers && !started.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(PdfCoverRender::helpersRunning(), UserBookInstallManager::MaxCoverHelpers);
    QElapsedTimer clock;
    clock.start();
    // Has to end the running helpers and drop the waiting covers; each of these pages would
    // otherwise keep a helper busy for up to its time limit.
    UserBookInstallManager::stopBackgroundWork();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(PdfCoverRender::helpersRunning(), 0);
    // The covers that were ended still have to be counted off through this thread's events, and
    // none of them may leave a file.
    EXPECT_TRUE(waitForCovers(2000));
    EXPECT_TRUE(coverFolderEntries().isEmpty());
    // The stop applies to the whole process, so it is lifted for the tests that follow.
    UserBookInstallManager::resumeBackgroundWorkForTests();
}

TEST(PdfCoverRender, AHelperEndsWithTheProgramThatStartedIt)
{
    const QString helper = PdfCoverRender::helperProgram();
    if (helper.isEmpty())
        GTEST_SKIP() << "the cover helper program is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Poppler waits for ever to open a pipe nobody writes to.
    const QString pipe = folder.filePath(QStringLiteral("waits.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The helper has two ways to run, drawing with a pixel size and checking a file, and both must
    // end with their parent.
    for (const QStringList &arguments : {QStringList{pipe, QStringLiteral("600")}, QStringList{QStringLiteral("--check"), pipe}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess parent;
        // The shell receives the helper as $0 and the arguments as $@, starts it in the background
        // and prints its process id. The closing wait keeps the shell alive as the parent until it
        // is killed.
        parent.start(QStringLiteral("/bin/sh"),
                     QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" & echo $!; wait"), helper} + arguments);
        ASSERT_TRUE(parent.waitForReadyRead(5000));
        const qint64 pid = parent.readAllStandardOutput().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        // Gives the helper time to start and reach the blocking open, so that the check below
        // finds it waiting and not merely starting up.
        QThread::msleep(200);
        ASSERT_TRUE(processRuns(pid)) << "the helper should be waiting on the pipe";
        ::kill(pid_t(parent.processId()), SIGKILL);
        // Reaps the killed shell before the helper is watched.
        parent.waitForFinished(2000);
        const QDeadlineTimer deadline(2000);
        // The end of the parent reaches the helper with some delay, so its state is polled for up
        // to two seconds.
        while (processRuns(pid) && !deadline.hasExpired())
            QThread::msleep(10);
        const bool orphaned = processRuns(pid);
        if (orphaned)
            ::kill(pid_t(pid), SIGKILL);  // not left behind by the test either
        EXPECT_FALSE(orphaned) << "the helper ran on after its parent died";
    }
}

} // namespace
