/*
 * Checks the display texts that BookInfoUtilities derives from a book record or from plain values:
 * the period line, the file type, the size in megabytes and the store name. The period line of a
 * club book also depends on the manager's list of club titles, so the fixture fills that list
 * before the call, and book and title meet through the same uniqueId. The other tests pass their
 * input directly and compare the whole returned text.
 */
#include "BookInfoUtilities.h"
#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "ModelTestDoubles.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(const char *text)
{
    return Utilities::dateFromString(QString::fromLatin1(text));
}

class BookInfoUtilitiesTest : public ::testing::Test {
protected:
    // A null date text is stored as distantPast(), not as an invalid QDateTime. The "offer" title
    // relies on this to stand for a title without a rental end.
    void addClubTitle(const QString &id, bool selected, const char *rentEnd, const char *offerEnd)
    {
        auto club = std::make_shared<CoreBookClubBookInfo>();
        club->uniqueId = id;
        club->userSelected = selected;
        club->rentEndDate = rentEnd ? at(rentEnd) : RecordValues::distantPast();
        club->bookClubEndDate = offerEnd ? at(offerEnd) : RecordValues::distantPast();
        doubles.manager.clubTitles.insert(id, club);
    }

    // GoogleTest builds a new fixture object for each test, so this member lives through exactly
    // one test body.
    ModelDoublesScope doubles;
};

TEST_F(BookInfoUtilitiesTest, PeriodLineByKindOfBook)
{
    // With both dates set, the rental end is shown (2021-05-01, not 2021-12-31). The offer end
    // appears only when the rental end is distantPast().
    addClubTitle(QStringLiteral("selected"), true, "2021-05-01 12:30:00", "2021-12-31 23:59:59");
    addClubTitle(QStringLiteral("offer"), true, nullptr, "2021-12-31 23:59:59");
    addClubTitle(QStringLiteral("dropped"), false, "2021-05-01 12:30:00", nullptr);

    struct Case {
        const char *name;
        int saleType;
        const char *uniqueId;
        const char *date; // order, rental end or download date as the kind needs
        bool finished;
        const char *expected;
    };
    // The finish date follows " | ", but the notice for a deselected title stands alone even
    // though that book is finished. The id "gone" is never added, so its date part is empty and
    // the text starts with a space.
    const Case cases[] = {
        {"purchase", 1, "p", "2021-03-04 05:06:07", false, "구매일 2021-03-04"},
        {"purchase in the last days of a year", 1, "p", "2020-12-28 10:00:00", false, "구매일 2021-12-28"},
        {"finished purchase", 1, "p", "2021-03-04 05:06:07", true, "구매일 2021-03-04 | 완독 2021-03-05"},
        {"rental", 2, "r", "2021-04-01 10:00:00", false, "2021-04-01 10:00 까지 이용 가능"},
        {"selected club title", 3, "selected", nullptr, false, "2021-05-01 12:30 까지 이용 가능"},
        {"club title not yet lent", 3, "offer", nullptr, true, "2021-12-31 23:59 까지 이용 가능 | 완독 2021-03-05"},
        {"deselected club title", 3, "dropped", nullptr, true, "선택이 해제된 도서입니다"},
        {"club title the list does not hold", 3, "gone", nullptr, false, " 까지 이용 가능"},
        {"imported file", 4, "u", "2021-03-06 09:00:00", false, "추가일 2021-03-06"},
        {"unknown kind", 0, "x", "2021-04-01 10:00:00", false, "구매일 2021-04-01 10:00"},
    };
    for (const Case &c : cases) {
        CoreBookInfo book{CorePurchaseInfo()};
        book.saleType = c.saleType;
        book.uniqueId = QString::fromLatin1(c.uniqueId);
        if (c.date) {
            const QDateTime date = at(c.date);
            // Only sale type 1 gets an order date, and its rental end stays invalid, so a purchase
            // line cannot draw on the rental end unnoticed.
            book.orderDate = c.saleType == 1 ? date : QDateTime();
            book.rentEndDate = c.saleType == 1 ? QDateTime() : date;
            book.downloadDate = date;
        }
        if (c.finished) {
            book.finishRead = CoreBookInfo::ReadToEnd;
            book.finishReadDate = at("2021-03-05 08:00:00");
        }
        EXPECT_EQ(BookInfoUtilities::getPossiblePeriodText(book), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(BookInfoUtilitiesTest, FileTypeOfARecordWithoutBookIdIsZip)
{
    // The contents type counts only once there is an ebookId: the same "EPUB" gives ZIP before the
    // id is set and EPUB after.
    CorePurchaseInfo record;
    record.contentsType = QStringLiteral("EPUB");
    record.ebookId = QStringLiteral("");
    EXPECT_EQ(BookInfoUtilities::getFileType(record), QStringLiteral("ZIP"));
    record.ebookId = QStringLiteral("E-1");
    EXPECT_EQ(BookInfoUtilities::getFileType(record), QStringLiteral("EPUB"));
    record.contentsType = QStringLiteral("COMIC");
    EXPECT_EQ(BookInfoUtilities::getFileType(record), QStringLiteral("CPUB"));
}

TEST_F(BookInfoUtilitiesTest, FileSizeInMegabytes)
{
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(1572864), QStringLiteral("1.50MB"));
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(0), QStringLiteral("0.00MB"));
    // 5242 / 1048576 is about 0.004999, just below half a hundredth, so it rounds down.
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(5242), QStringLiteral("0.00MB"));
    // The largest signed 32-bit value is one byte short of 2048 MB and rounds up.
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(2147483647), QStringLiteral("2048.00MB"));
    // Exact halves of a hundredth round to the even digit, as printf writes them.
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(131072), QStringLiteral("0.12MB"));
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(655360), QStringLiteral("0.62MB"));
    EXPECT_EQ(BookInfoUtilities::getBookFileSize(393216), QStringLiteral("0.38MB"));
}

TEST_F(BookInfoUtilitiesTest, StoreNames)
{
    EXPECT_EQ(BookInfoUtilities::getStoreName(QStringLiteral("mivo_paxel")), QStringLiteral("PAXEL 스토어"));
    EXPECT_EQ(BookInfoUtilities::getStoreName(QStringLiteral("user")), QStringLiteral("내 파일"));
    // A code without a display name comes back unchanged.
    EXPECT_EQ(BookInfoUtilities::getStoreName(QStringLiteral("other_store")), QStringLiteral("other_store"));
}

} // namespace
