/*
 * Checks what a CoreBookInfo holds after each way of making one: from a purchase record, from the
 * UserBookInfo of an imported file, by default construction and through toBookInfo. The ways
 * differ in whether the installed-book defaults are applied, so statusCd is "C" on one path and
 * null on another. Cover selection and the gathering of volumes are tested on plain books. The
 * closing tests cover UserBookInfo alone, its file name helper and its resettable defaults, and
 * need no model doubles.
 */
#include "BaseInstallItem.h"
#include "CoreBookInfo.h"
#include "DownloadStateCell.h"
#include "ModelTestDoubles.h"
#include "RecordValues.h"
#include "UserBookInfo.h"

#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Combines the QObject and the cell interface in one object, so rowObject can return the row
// itself.
class Row : public QObject, public DownloadStateCell {
public:
    QObject *rowObject() override { return this; }
};

class CoreBookInfoTest : public ::testing::Test {
protected:
    ModelDoublesScope doubles;
};

TEST_F(CoreBookInfoTest, InstalledBookFromAPurchaseKeepsIdentityAndStateButTakesTheDefaults)
{
    // Declared before the purchase, so it is destroyed after it and the purchase never holds a row
    // that is already gone.
    Row row;
    CorePurchaseInfo purchase(QJsonObject{{QStringLiteral("productCode"), 88},
                                          {QStringLiteral("orderType"), 3},
                                          {QStringLiteral("sellerOrderCd"), QStringLiteral("S")}},
                              QStringLiteral("st"), QStringLiteral("u"), QStringLiteral("9"));
    purchase.cellType = CorePurchaseInfo::Downloading;
    purchase.progress = 0.4;
    purchase.setCell(&row);
    purchase.installItem = std::make_shared<BaseInstallItem>();

    const CoreBookInfo book(purchase);

    // The id is carried over as it is, not built again: it still contains product code 88 although
    // productCode itself falls back to 0. Building it anew from the book's fields would give
    // another identity.
    EXPECT_EQ(book.uniqueId, QStringLiteral("st-9-0-88-0-S"));
    EXPECT_EQ(book.productCode, 0);
    EXPECT_EQ(book.orderType, 1);
    EXPECT_EQ(book.cellType, CorePurchaseInfo::Downloading);
    EXPECT_EQ(book.progress, 0.4);
    // The row and the install item stay with the purchase; only the state and progress values are
    // taken into the book.
    EXPECT_EQ(book.cell(), nullptr);
    EXPECT_EQ(book.installItem, nullptr);
}

TEST_F(CoreBookInfoTest, DefaultsOfANewBook)
{
    // One millisecond is taken off to leave a margin for the comparison with the time stamped by
    // the constructor.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    // The braces matter: with round brackets this line would declare a function named book instead
    // of creating an object.
    const CoreBookInfo book{CorePurchaseInfo()};
    EXPECT_EQ(book.finishRead, CoreBookInfo::NeverOpened);
    EXPECT_EQ(book.lastReadPosType, 1);
    EXPECT_EQ(book.tempLastReadPosType, 1);
    EXPECT_EQ(book.statusCd, QStringLiteral("C"));
    EXPECT_GE(book.downloadDate, before);
    EXPECT_EQ(book.downloadDateStr, RecordValues::dateTimeText(book.downloadDate));
    EXPECT_TRUE(book.editAnnotationDate.isNull());
    EXPECT_FALSE(book.lastReadDate.isValid());
    // A null QString also counts as empty, so both checks are needed to tell a text set to "" from
    // one that was never assigned.
    for (const QString &text : {book.bookShelfId, book.savePath, book.lastReadCFI, book.lastReadXPath,
                                book.finishReadDateStr, book.tempLastReadCFI, book.lastUpdateDateStr}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(CoreBookInfoTest, PlainBookHasNoDefaults)
{
    // The default constructor leaves the fields unset, so code that needs statusCd or a download
    // date must build the book from a purchase or an import.
    const CoreBookInfo book;
    EXPECT_EQ(book.finishRead, 0);
    EXPECT_TRUE(book.statusCd.isNull());
    EXPECT_FALSE(book.downloadDate.isValid());
}

UserBookInfo importRecord(const QString &ebookID)
{
    UserBookInfo info;
    info.ebookCode = 12;
    info.productCode = 0;
    info.ebookID = ebookID;
    info.writer = QStringLiteral("작가");
    info.publisher = QStringLiteral("출판사");
    info.title = QStringLiteral("My.Book");
    info.fileSize = QStringLiteral("2048");
    info.savePath = QStringLiteral("/books/20210304/My.Book.epub");
    info.bookshelfId = QStringLiteral("shelf");
    info.thumbPath = QStringLiteral("/covers/x.png");
    info.contentsType = QStringLiteral("EPUB");
    // A value that must not turn up in the book: the user number comes from the constructor
    // argument, not from this field.
    info.userNo = QStringLiteral("ignored");
    return info;
}

TEST_F(CoreBookInfoTest, ImportedFileBecomesAUserBook)
{
    const CoreBookInfo book(importRecord(QStringLiteral("")), QStringLiteral("user"), QStringLiteral(""),
                            QStringLiteral(""));
    // The store text is "user" and the user number is empty, hence the two dashes in a row. The 4
    // is the sale type of imported books and the last 12 is the order code, which is made from
    // ebookCode 12.
    EXPECT_EQ(book.uniqueId, QStringLiteral("user--12-0-4-12"));
    // With an empty ebookID the book takes its uniqueId as ebookId; the next test shows that an id
    // found in the file wins.
    EXPECT_EQ(book.ebookId, book.uniqueId);
    EXPECT_EQ(book.sellerOrderCd, QStringLiteral("12"));
    EXPECT_EQ(book.saleType, 4);
    EXPECT_EQ(book.purchaseStatusCd, QStringLiteral("C"));
    EXPECT_EQ(book.authorName, QStringLiteral("작가"));
    EXPECT_EQ(book.publishingName, QStringLiteral("출판사"));
    // The import record holds the size as text, "2048", and the book holds it as a number.
    EXPECT_EQ(book.fileSize, 2048);
    EXPECT_EQ(book.savePath, QStringLiteral("/books/20210304/My.Book.epub"));
    EXPECT_EQ(book.bookShelfId, QStringLiteral("shelf"));
    EXPECT_EQ(book.thumbnailPath, QStringLiteral("/covers/x.png"));
    EXPECT_EQ(book.orderDate, book.downloadDate);
    EXPECT_EQ(book.orderDateStr, book.downloadDateStr);
    EXPECT_EQ(book.userNo, QStringLiteral(""));
    EXPECT_TRUE(book.isUser());
}

TEST_F(CoreBookInfoTest, ImportedFileKeepsItsOwnBookId)
{
    const CoreBookInfo book(importRecord(QStringLiteral("urn:isbn:1")), QStringLiteral("user"), QString(), QString());
    EXPECT_EQ(book.ebookId, QStringLiteral("urn:isbn:1"));
    EXPECT_EQ(book.uniqueId, QStringLiteral("user--12-0-4-12"));
}

TEST_F(CoreBookInfoTest, CoverAddressOfBooks)
{
    struct Case {
        int saleType;
        const char *cover;
        const char *thumbnail;
        const char *expected;
    };
    // Sale type 4 gives no address even when both are present. For the other types the cover
    // address comes first and the thumbnail address is used when the cover is empty; with neither,
    // the result is empty.
    for (const Case &c : {Case{4, "http://c", "http://t", ""}, Case{1, "http://c", "http://t", "http://c"},
                          Case{1, "", "http://t", "http://t"}, Case{2, "", "", ""}}) {
        CoreBookInfo book;
        book.saleType = c.saleType;
        book.coverUrl = QString::fromLatin1(c.cover);
        book.thumbnailUrl = QString::fromLatin1(c.thumbnail);
        EXPECT_EQ(book.getThumbnailUrl(), QString::fromLatin1(c.expected)) << c.saleType << c.cover;
    }
}

TEST_F(CoreBookInfoTest, ToBookInfoCopiesWithoutInstalledBookDefaults)
{
    CorePurchaseInfo purchase(QJsonObject{{QStringLiteral("productCode"), 88},
                                          {QStringLiteral("title"), QStringLiteral("제목")}},
                              QStringLiteral("st"), QStringLiteral("u"), QStringLiteral("9"));
    purchase.cellType = CorePurchaseInfo::Waiting;
    // Unlike the constructor that takes a purchase, which resets productCode 88 to 0, this path
    // keeps the purchase's values and applies no defaults.
    const std::shared_ptr<CoreBookInfo> book = purchase.toBookInfo();
    EXPECT_EQ(book->productCode, 88);
    EXPECT_EQ(book->title, QStringLiteral("제목"));
    EXPECT_EQ(book->cellType, CorePurchaseInfo::Waiting);
    EXPECT_EQ(book->finishRead, 0);
    EXPECT_TRUE(book->statusCd.isNull());
}

TEST_F(CoreBookInfoTest, AddBookGathersVolumes)
{
    CoreBookInfo set;
    const auto volume = std::make_shared<CoreBookInfo>();
    set.AddBook(volume);
    // The same pointer is added twice and both entries stay, so AddBook does not look for
    // duplicates.
    set.AddBook(volume);
    EXPECT_EQ(set.setEbookList.size(), 2);
    EXPECT_EQ(set.setEbookList.first(), volume);
}

TEST(UserBookInfo, PathFileNameIsTheLastComponentUpToItsFirstFullStop)
{
    // The folder part is cut off first, then the name ends at its first full stop: "My.Book.epub"
    // gives "My", not "My.Book". A name that starts with a stop gives an empty text, and the stop
    // in the folder "책.v1" has no effect.
    const std::pair<const char *, const char *> cases[] = {
        {"/a/b/My.Book.epub", "My"}, {"/a/b/Book", "Book"}, {"/a/b/.hidden", ""},
        {"", ""}, {"Book.pdf", "Book"}, {"/a/책.v1/제목.cbz", "제목"},
    };
    for (const auto &[path, name] : cases) {
        const QString result = UserBookInfo::getPathFileName(QString::fromUtf8(path));
        EXPECT_EQ(result, QString::fromUtf8(name)) << path;
        EXPECT_FALSE(result.isNull()) << path;
    }
}

TEST(UserBookInfo, DefaultSettingsMayBeSetAgain)
{
    UserBookInfo info;
    EXPECT_EQ(info.saleType, 4);
    EXPECT_EQ(info.fileSize, QStringLiteral(""));
    const QDateTime first = info.syncDate;
    info.title = QStringLiteral("x");
    // Dates have millisecond resolution, so without the pause both readings could be equal and the
    // strict comparison would fail.
    QThread::msleep(2);
    // The call also clears texts that were already filled in, so it has to come before the fields
    // are set.
    info.setDefaultSettings();
    EXPECT_GT(info.syncDate, first);
    EXPECT_EQ(info.title, QStringLiteral(""));
}

} // namespace
