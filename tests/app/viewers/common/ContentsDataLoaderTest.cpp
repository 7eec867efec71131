/*
 * Loads small books made on disk into the one shared ContentsDataLoader and checks what it then
 * lists, counts and draws. Folder books are judged by their page and thumbnail lists; PDF books
 * are judged by the JPEG files drawn into a .jov_view folder beside the book. Thumbnail requests
 * take a callback that may run on a worker thread, so tests hand out handlers from an Answers
 * object and block in its wait before looking at the files. Since the loader outlives each test, a
 * test has to load null at its end, or its book would still be open in the next one.
 */
#include "ContentsDataLoader.h"

#include "CoreBookInfo.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The unique id becomes the stem of the thumbnail files: with the default, page 0 of a PDF is
// drawn to U.0.jpg. Tests that load two books side by side must pass different ids.
std::shared_ptr<CoreBookInfo> makeBook(const QString &type, const QString &savePath,
                                       const QString &uniqueId = QStringLiteral("U"))
{
    auto book = std::make_shared<CoreBookInfo>();
    book->contentsType = type;
    book->savePath = savePath;
    book->uniqueId = uniqueId;
    return book;
}

// Writes a PDF whose pages have the given sizes in points, each page marked
// with a black bar so that a drawn thumbnail is not blank.
void writePdf(const QString &path, const QList<QSizeF> &pageSizes)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the bar drawn below covers x 10 to 60
    // and y 10 to 30 in the same units as the page sizes.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The painter opens the first page as soon as it begins, so the first size has to be set
    // before that. The list must not be empty, because first() needs an element.
    writer.setPageSize(QPageSize(pageSizes.first(), QPageSize::Point));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pageSizes.size(); ++i) {
        if (i > 0) {
            // A new size takes effect with the next page, so it is set before newPage; the other
            // way round, each size would land one page late.
            writer.setPageSize(QPageSize(pageSizes[i], QPageSize::Point));
            writer.newPage();
        }
        painter.fillRect(QRectF(10, 10, 50, 20), Qt::black);
    }
    // Ending the painter completes the PDF on disk, so callers may load the file as soon as this
    // function returns.
    painter.end();
}

// Collects thumbnail answers from the loader's worker thread.
class Answers {
public:
    // The returned function keeps a pointer to this object, so the object must stay alive until
    // its requests are answered. Tests ensure that by waiting for as many answers as they asked
    // for before they leave the scope.
    ContentsDataLoader::ThumbnailHandler handler()
    {
        return [this](const QString &path) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paths.append(path);
            m_changed.notify_all();
        };
    }
    // The answers once `count` have arrived; fails the test after 30 s.
    QStringList wait(int count)
    {
        // The condition is tested under the same lock the handler takes, so answers that came in
        // before this call count too and no wake-up is lost. The lock is held again after the
        // wait, which makes reading the list below sound.
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool arrived = m_changed.wait_for(lock, std::chrono::seconds(30),
                                                [&] { return m_paths.size() >= count; });
        EXPECT_TRUE(arrived) << "only " << m_paths.size() << " of " << count << " answers";
        // Answers stand in the order they arrived, which need not be the order of the requests.
        // After a timeout the list is short, so callers assert its size before they index it.
        return m_paths;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_paths;
};

// Asks the image reader for the size without decoding the picture. A missing or broken file gives
// an invalid size, which equals none of the expected ones.
QSize imageSize(const QString &path)
{
    return QImageReader(path).size();
}

class ContentsDataLoaderTest : public ::testing::Test {
protected:
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    // Leaves the shared loader without a book, whatever the test did and even if an assertion
    // ended it early.
    void TearDown() override { loader.load(nullptr); }
};

// Files are sorted out by name alone, since their content is just "x". The ending is matched
// without regard to case, so a.JPG is a page; a.thum.jpg goes to the thumbnails; c.txt and
// d.jpg.thum end up in neither list.
TEST_F(ContentsDataLoaderTest, ComicFolderSortsPagesAndThumbnailsApart)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("comic"));
    for (const char *name : {"b.png", "a.JPG", "c.txt", "a.thum.jpg", "d.jpg.thum"})
        TestEnvironment::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    // Folders named like pictures are no pages.
    QDir(folder).mkpath(QStringLiteral("extra.jpg"));
    QDir(folder).mkpath(QStringLiteral("z.thum.png"));

    const ContentsDataLoaderRes res = loader.load(makeBook(QStringLiteral("CPUB"), folder));

    EXPECT_TRUE(res.res);
    EXPECT_EQ(res.type, 0xE1120001u);
    EXPECT_EQ(res.result, 0);
    // b.png was written first but is listed second, so the order comes from the names and not from
    // the order of creation.
    EXPECT_EQ(loader.contentsList(), (QStringList{folder + "/a.JPG", folder + "/b.png"}));
    EXPECT_EQ(loader.thumbnailList(), QStringList{folder + "/a.thum.jpg"});
    EXPECT_EQ(loader.numberOfPages(), 2);
    EXPECT_EQ(loader.pdfDocument(), nullptr);
}

TEST_F(ContentsDataLoaderTest, PagesAreOrderedByTextNotByNumberAndBounded)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("comic"));
    for (const char *name : {"p2.jpg", "p10.jpg", "p1.jpg", "p1.thum.jpg"})
        TestEnvironment::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    loader.load(makeBook(QStringLiteral("EPUB_COMIC"), folder));

    // Text order puts p10 before p2 because '1' sorts before '2' at the second character. Pages
    // are numbered from 1 here, so 0 and 4 are the nearest numbers outside three pages.
    EXPECT_EQ(loader.pagePath(1), folder + "/p1.jpg");
    EXPECT_EQ(loader.pagePath(2), folder + "/p10.jpg");
    EXPECT_EQ(loader.pagePath(3), folder + "/p2.jpg");
    EXPECT_TRUE(loader.pagePath(0).isNull());
    EXPECT_TRUE(loader.pagePath(4).isNull());
    // Thumbnails are counted from 0, unlike the pages above. The folder holds one, so 1 and -1 lie
    // just outside and give a null string.
    EXPECT_EQ(loader.thumbnailPathForPage(0), folder + "/p1.thum.jpg");
    EXPECT_TRUE(loader.thumbnailPathForPage(1).isNull());
    EXPECT_TRUE(loader.thumbnailPathForPage(-1).isNull());

    // Unloading empties the page lists but keeps the book record, so a caller can still ask which
    // book it was.
    loader.unload();
    EXPECT_EQ(loader.numberOfPages(), 0);
    EXPECT_TRUE(loader.pagePath(1).isNull());
    ASSERT_NE(loader.bookInfo(), nullptr);
    EXPECT_EQ(loader.bookInfo()->savePath, folder);
}

TEST_F(ContentsDataLoaderTest, OtherKindsLoadWithoutServingPages)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("zip"));
    TestEnvironment::writeFile(folder + "/p1.jpg", "x");

    // The list and the page count part ways for this kind: p1.jpg is listed, yet numberOfPages is
    // 0 and page 1 has no path. Code that needs servable pages must go by the count, not by the
    // list's size.
    const ContentsDataLoaderRes zip = loader.load(makeBook(QStringLiteral("ZIP"), folder));
    EXPECT_TRUE(zip.res);
    EXPECT_EQ(loader.contentsList().size(), 1) << "a zip book's pages are listed";
    EXPECT_EQ(loader.numberOfPages(), 0) << "but not served";
    EXPECT_TRUE(loader.pagePath(1).isNull());

    // No book.epub was written, and the load still succeeds, so success for this kind does not
    // show that the file exists.
    const ContentsDataLoaderRes epub = loader.load(makeBook(QStringLiteral("EPUB"), folder + "/book.epub"));
    EXPECT_TRUE(epub.res);
    EXPECT_EQ(epub.type, 0xE1120001u);
    EXPECT_EQ(loader.numberOfPages(), 0);

    const ContentsDataLoaderRes missing =
        loader.load(makeBook(QStringLiteral("COMIC"), folder + "/no-such-folder"));
    EXPECT_TRUE(missing.res) << "an unreadable folder is a book without pages";
    EXPECT_EQ(loader.numberOfPages(), 0);
}

// One row of the error table: the name becomes the test's suffix, the contents are written to the
// book file, and the type is the code the load must answer.
struct PdfErrorCase {
    const char *name;
    const char *contents; // null: no file at all
    quint32 type;
};

// A parameterized suite of its own, without the fixture's TearDown, so its test body loads null
// itself as the last step.
class ContentsDataLoaderPdfErrors : public ::testing::TestWithParam<PdfErrorCase> {};

TEST_P(ContentsDataLoaderPdfErrors, AnswersTheErrorCode)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("pdf"));
    const QString path = folder + "/book.pdf";
    // An empty string is still a non-null pointer, so the EmptyFile row creates a file of zero
    // bytes while the MissingFile row creates none.
    if (GetParam().contents)
        TestEnvironment::writeFile(path, GetParam().contents);
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();

    const ContentsDataLoaderRes res = loader.load(makeBook(QStringLiteral("PDF"), path));

    EXPECT_FALSE(res.res);
    EXPECT_EQ(res.type, GetParam().type);
    EXPECT_EQ(res.result, 0);
    EXPECT_EQ(loader.pdfDocument(), nullptr);
    EXPECT_EQ(loader.numberOfPages(), 0);
    // The starting text is not null, so the check below passes only if the callback has already
    // run with a null string. Capturing a local by reference relies on that immediate call.
    QString answer = QStringLiteral("not called");
    loader.makePDFThumbnailFilePathForPageNumber(0, [&answer](const QString &p) { answer = p; });
    EXPECT_TRUE(answer.isNull()) << "answered at once with nil";
    loader.load(nullptr);
}

const PdfErrorCase kPdfErrorCases[] = {
    {"MissingFile", nullptr, 0xE1120006},
    {"Garbage", "this is not a PDF document at all", 0xE1120003},
    {"EmptyFile", "", 0xE1120003},
};

// Names the generated tests after their rows, such as
// Table/ContentsDataLoaderPdfErrors.AnswersTheErrorCode/Garbage. Row names must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ContentsDataLoaderPdfErrors, ::testing::ValuesIn(kPdfErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContentsDataLoaderTest, PdfThumbnailsAreBoundedAndCachedBesideTheFile)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("pdf"));
    const QString path = folder + "/book.pdf";
    writePdf(path, {{1000, 500}, {600, 800}, {500, 500}});

    const ContentsDataLoaderRes res = loader.load(makeBook(QStringLiteral("PDF"), path, QStringLiteral("U")));
    ASSERT_TRUE(res.res);
    EXPECT_EQ(res.type, 0xE1120001u);
    ASSERT_NE(loader.pdfDocument(), nullptr);
    EXPECT_EQ(loader.numberOfPages(), 3);

    Answers answers;
    for (int i = 0; i < 3; ++i)
        loader.makePDFThumbnailFilePathForPageNumber(i, answers.handler());
    const QStringList paths = answers.wait(3);
    ASSERT_EQ(paths.size(), 3);

    // The wide page comes out 210 across: 1000 x 500 times 0.21 is 210 x 105. The other two come
    // out 300 high: 600 x 800 times 0.375 is 225 x 300, and 500 x 500 times 0.6 is 300 x 300, so a
    // small page is enlarged.
    const QList<QSize> expected = {{210, 105}, {225, 300}, {300, 300}};
    for (int i = 0; i < 3; ++i) {
        const QString name = folder + QStringLiteral("/.jov_view/U.%1.jpg").arg(i);
        EXPECT_TRUE(paths.contains(name)) << name.toStdString();
        EXPECT_EQ(imageSize(name), expected[i]) << "page " << i;
    }
    // The bar lies near the top left corner, so the opposite corner shows bare page. It has to be
    // white: a PDF page paints no background of its own, and JPEG cannot keep transparency.
    const QImage first(folder + "/.jov_view/U.0.jpg");
    EXPECT_EQ(first.pixelColor(first.width() - 2, first.height() - 2), QColor(Qt::white));

    // A cached file is answered as it stands.
    ASSERT_TRUE(TestEnvironment::writeFile(folder + "/.jov_view/U.1.jpg", "cached"));
    // A fresh collector starts counting at zero; the first one already holds three answers and
    // would return at once. The planted text is no picture, so drawing the page again would
    // visibly replace it.
    Answers again;
    loader.makePDFThumbnailFilePathForPageNumber(1, again.handler());
    EXPECT_EQ(again.wait(1), QStringList{folder + "/.jov_view/U.1.jpg"});
    EXPECT_EQ(TestEnvironment::readFile(folder + "/.jov_view/U.1.jpg"), QByteArray("cached"));

    // Outside the document: nil at once, on the calling thread.
    for (int index : {-1, 3}) {
        QString answer = QStringLiteral("not called");
        loader.makePDFThumbnailFilePathForPageNumber(index, [&answer](const QString &p) { answer = p; });
        EXPECT_TRUE(answer.isNull()) << index;
    }

    loader.unload();
    EXPECT_EQ(loader.pdfDocument(), nullptr);
    EXPECT_EQ(loader.numberOfPages(), 0);
}

TEST_F(ContentsDataLoaderTest, AStoreIdThatIsAPathStaysInTheThumbnailFolder)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("pdf"));
    const QString path = folder + "/book.pdf";
    writePdf(path, {{600, 800}});
    // Joined as it stands, this id would lead from .jov_view two levels up, to escaped.0.jpg
    // beside the test folder. The last two checks look there and one level lower.
    loader.load(makeBook(QStringLiteral("PDF"), path, QStringLiteral("../../escaped")));

    Answers answers;
    loader.makePDFThumbnailFilePathForPageNumber(0, answers.handler());
    const QStringList paths = answers.wait(1);
    ASSERT_EQ(paths.size(), 1);
    ASSERT_FALSE(paths[0].isNull());
    // The canonical path is empty for a folder that does not exist, so this can match only once
    // the thumbnail folder has been made.
    EXPECT_EQ(QFileInfo(paths[0]).absolutePath(), QFileInfo(folder + "/.jov_view").canonicalFilePath());
    EXPECT_FALSE(QFileInfo::exists(folder + "/escaped.0.jpg"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).absolutePath() + "/escaped.0.jpg"));
}

TEST_F(ContentsDataLoaderTest, AThumbnailThatCannotBeWrittenAnswersNil)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("pdf"));
    const QString path = folder + "/book.pdf";
    writePdf(path, {{600, 800}});
    // A file where the thumbnail folder should be: nothing can be written
    // there, whoever runs the test.
    ASSERT_TRUE(TestEnvironment::writeFile(folder + "/.jov_view", "in the way"));
    loader.load(makeBook(QStringLiteral("PDF"), path));

    Answers answers;
    loader.makePDFThumbnailFilePathForPageNumber(0, answers.handler());
    // A failed write must still call the handler, with a null path; a request that was silently
    // dropped would run into the wait's timeout.
    const QStringList paths = answers.wait(1);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_TRUE(paths[0].isNull());
}

// Thumbnails asked for book A and then, at once, book B loaded: every job
// draws one book whole, so each file's size is that of the page of the book
// its name gives, and indexes beyond B's pages are not drawn for B.
TEST_F(ContentsDataLoaderTest, LoadingAnotherBookNeverMixesTheTwoBooks)
{
    const QString folder = TestEnvironment::freshFolder(QStringLiteral("race"));
    const QString pathA = folder + "/a.pdf";
    const QString pathB = folder + "/b.pdf";
    const int pagesA = 8;
    // The page shapes tell the books apart: a page of A is drawn as 210 x 105 and one of B as 225
    // x 300, so a file named for one book but drawn from the other shows by its size.
    writePdf(pathA, QList<QSizeF>(pagesA, QSizeF(1000, 500)));
    writePdf(pathB, QList<QSizeF>(2, QSizeF(600, 800)));

    loader.load(makeBook(QStringLiteral("PDF"), pathA, QStringLiteral("A")));
    Answers answers;
    for (int i = 0; i < pagesA; ++i)
        loader.makePDFThumbnailFilePathForPageNumber(i, answers.handler());
    // There is deliberately no wait before this load, so requests for A may still be open when B
    // replaces it.
    loader.load(makeBook(QStringLiteral("PDF"), pathB, QStringLiteral("B")));
    // All eight requests must be answered even though their book is gone, and the folder is listed
    // only after that.
    const QStringList paths = answers.wait(pagesA);

    const QStringList files = QDir(folder + "/.jov_view").entryList(QDir::Files);
    const QRegularExpression pattern(QStringLiteral("^([AB])\\.(\\d+)\\.jpg$"));
    for (const QString &file : files) {
        const QRegularExpressionMatch match = pattern.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        const bool isA = match.captured(1) == QLatin1String("A");
        const int index = match.captured(2).toInt();
        EXPECT_LT(index, isA ? pagesA : 2) << file.toStdString();
        EXPECT_EQ(imageSize(folder + "/.jov_view/" + file), isA ? QSize(210, 105) : QSize(225, 300))
            << file.toStdString();
    }
    for (const QString &answer : paths) {
        // Null is accepted, since a request may lose its book before it is drawn. A path that is
        // given must name a file that exists.
        if (!answer.isNull()) {
            EXPECT_TRUE(files.contains(QFileInfo(answer).fileName())) << answer.toStdString();
        }
    }
}

} // namespace
