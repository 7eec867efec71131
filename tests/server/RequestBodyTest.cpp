/*
 * Builds request objects, turns their dictionaries into JSON and compares them with a stored body,
 * found by name through requestBody, or with single fields. Whole bodies are compared after the
 * trace has been fixed, because it would otherwise differ from the stored one. Purchases, books
 * and annotations come from small builders that make a new record on each call, so a test may
 * change its own. The synchronisation requests build up state: a book is added first, and later
 * calls fill in the book added last.
 */
#include "CoreBookInfo.h"
#include "MessageFixtures.h"
#include "OrvelDeviceDelete.h"
#include "OrvelReqBookClubCPInsert.h"
#include "OrvelRequestBookClubUserInfo.h"
#include "OrvelRequestCouponCheck.h"
#include "OrvelRequestDownloadDone.h"
#include "OrvelRequestDownloadUrl.h"
#include "OrvelRequestEbookSync.h"
#include "OrvelRequestGetFlatRateList.h"
#include "OrvelRequestGetPurchaseList.h"
#include "OrvelRequestHiddenProduct.h"
#include "OrvelRequestLastReadPageSync.h"
#include "OrvelRequestScrapSync.h"
#include "OrvelRequestSetFlatRateEBook.h"
#include "OrvelRequestUserDeviceAuth.h"
#include "OrvelRequestUserOneTimeAuth.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace MessageFixtures;

namespace {

class RequestBodyTest : public FixedComputerTest {
protected:
    // The body the request is sent with, its trace fixed as in the golden files.
    static QJsonObject body(OrvelRequest &request)
    {
        // The trace stays set on the request, so a later dictionary() call on the same object
        // still carries it. BookClubRequests relies on this when it compares two bodies of one
        // request.
        request.setTrace(fixedTrace());
        return asJson(request.dictionary());
    }

    static const QString StoreId;
    static const QString UserId;
    static const QString UserNo;
};

// rentalPurchase() and syncedBook() repeat these values as literals, since free functions cannot
// reach protected members. Change them together.
const QString RequestBodyTest::StoreId = QStringLiteral("mivo_paxel");
const QString RequestBodyTest::UserId = QStringLiteral("reader01");
const QString RequestBodyTest::UserNo = QStringLiteral("U-77");

// Sale type 1 together with a rental end date is the combination that the download report sends as
// type "2". userId and ebookId stay unset here; a test that needs them fills them in.
std::shared_ptr<CorePurchaseInfo> rentalPurchase()
{
    auto purchase = std::make_shared<CorePurchaseInfo>();
    purchase->storeId = QStringLiteral("mivo_paxel");
    purchase->userNo = QStringLiteral("U-77");
    purchase->sellerOrderCd = QStringLiteral("SO-9");
    purchase->productCode = 7001;
    purchase->ebookCode = 501;
    purchase->orderSeq = 0;
    purchase->orderDetailSeq = 3;
    purchase->purchaseListSeq = 31;
    purchase->saleType = 1;
    purchase->rentPeriod = 7;
    purchase->rentStartDateStr = QStringLiteral("2024-05-01 00:00:00");
    purchase->rentEndDateStr = QStringLiteral("2024-05-08 23:59:59");
    return purchase;
}

// seq is 7 and ebookSeq is 3, so a test can tell which of the two was sent as the book's number.
std::shared_ptr<CoreBookInfo> syncedBook()
{
    auto book = std::make_shared<CoreBookInfo>();
    book->storeId = QStringLiteral("mivo_paxel");
    book->userNo = QStringLiteral("U-77");
    book->userId = QStringLiteral("reader01");
    book->ebookId = QStringLiteral("E0001");
    book->seq = 7;
    book->ebookSeq = 3;
    book->favor = 1;
    book->finishRead = 1;
    book->finishReadCount = 2;
    book->lastReadPercent = 45;
    book->lastUpdateDateStr = QStringLiteral("2024-05-01 09:30:00");
    return book;
}

// Filled by position. Neighbouring fields often share a type, so a changed field order would still
// compile and put values in the wrong place.
struct Marked {
    int type;
    int seq;
    int fileIndex;
    const char *startPos;
    const char *endPos;
    const char *xpathStart;
    int xpathOffsetStart;
    const char *xpathEnd;
    int xpathOffsetEnd;
    int pagePercent;
    int drawType;
    const char *colour;
    const char *sentence;
    const char *memo;
    const char *modified;
};

// Each annotation belongs to book E0001, the same id that syncedBook() carries. The texts are
// decoded as UTF-8 because some of them are Korean.
std::shared_ptr<CoreBookAnnotation> annotation(const Marked &m)
{
    auto made = std::make_shared<CoreBookAnnotation>(QStringLiteral("E0001"), m.type);
    made->seq = m.seq;
    made->fileIndex = m.fileIndex;
    made->startPos = QString::fromUtf8(m.startPos);
    made->endPos = QString::fromUtf8(m.endPos);
    made->xpathStart = QString::fromUtf8(m.xpathStart);
    made->xpathOffsetStart = m.xpathOffsetStart;
    made->xpathEnd = QString::fromUtf8(m.xpathEnd);
    made->xpathOffsetEnd = m.xpathOffsetEnd;
    made->pagePercent = m.pagePercent;
    made->annotationDrawType = m.drawType;
    made->highlightColor = QString::fromUtf8(m.colour);
    made->sentence = QString::fromUtf8(m.sentence);
    made->memo = QString::fromUtf8(m.memo);
    made->modifiedTime = QString::fromUtf8(m.modified);
    return made;
}

// A highlight by type and an underline by draw type. It starts and ends in the same paragraph,
// from offset 10 to 42, and its seq is 0, unlike the numbered annotations in the list below.
std::shared_ptr<CoreBookAnnotation> underlinedHighlight()
{
    return annotation({CoreBookAnnotation::Highlight, 0, 4, "epubcfi(/6/8!/4/2/1:10)", "epubcfi(/6/8!/4/2/1:42)",
                       "/html/body/p[3]", 10, "/html/body/p[3]", 42, 37, CoreBookAnnotation::Underline, "#ffd400",
                       "밑줄 친 문장", "", "2024-05-01 09:31:00"});
}

// The order matters: ReportingOneAnnotationOfEachKind picks entries by index. The bookmark has a
// sentence but no memo. The highlight runs from p[3] into p[4], so its end offset 5 is rightly
// smaller than its start offset 10. The last entry has type 4, for which no annotation list is
// sent.
QList<std::shared_ptr<CoreBookAnnotation>> annotationsOfEveryKind()
{
    return {
        annotation({CoreBookAnnotation::Bookmark, 12, 2, "epubcfi(/6/4!/4/1:0)", "", "", 0, "", 0, 10, 0, "",
                    "책갈피 문장", "", "2024-04-30 20:00:00"}),
        annotation({CoreBookAnnotation::Highlight, 13, 4, "epubcfi(/6/8!/4/2/1:10)", "epubcfi(/6/8!/4/2/1:42)",
                    "/html/body/p[3]", 10, "/html/body/p[4]", 5, 37, 0, "#ffd400", "노란 문장", "",
                    "2024-04-30 21:00:00"}),
        annotation({CoreBookAnnotation::Memo, 14, 5, "epubcfi(/6/10!/4/2/1:0)", "epubcfi(/6/10!/4/2/1:8)", "", 0, "",
                    8, 50, 2, "#00ff00", "메모 문장", "생각한 것", "2024-04-30 22:00:00"}),
        annotation({4, 15, 1, "epubcfi(/6/2!/4/1:0)", "", "", 0, "", 0, 1, 0, "", "", "", "2024-04-30 23:00:00"}),
    };
}

} // namespace

TEST_F(RequestBodyTest, AccountRequests)
{
    // The password holds a space and an ampersand, two characters that URL escaping would change,
    // so the stored body pins how they are written.
    OrvelRequestUserDeviceAuth auth(StoreId, UserId, QStringLiteral("pa ss&word"));
    EXPECT_EQ(body(auth), requestBody(QStringLiteral("user-device-auth")));
    EXPECT_EQ(auth.methodName(), "RequestUserDeviceAuth");

    OrvelRequestUserOneTimeAuth oneTime(QStringLiteral("123456"));
    EXPECT_EQ(body(oneTime), requestBody(QStringLiteral("user-one-time-auth")));
    EXPECT_EQ(oneTime.methodName(), "RequestUserOneTimeAuth");

    OrvelRequestCouponCheck coupon(StoreId, UserId, QStringLiteral(""), QStringLiteral("CP-2024"));
    // The user number is not a constructor argument here and has to be set before the body is
    // built.
    coupon.setUserNo(UserNo);
    EXPECT_EQ(body(coupon), requestBody(QStringLiteral("coupon-check")));
    EXPECT_EQ(coupon.methodName(), "RequestOrvelCouponRegist");

    OrvelRequestBookClubUserInfo member(UserNo);
    EXPECT_EQ(body(member), requestBody(QStringLiteral("book-club-user-info")));
    // The two book club names start with a slash and include a folder, as store paths do; the
    // other names in this test are bare method names.
    EXPECT_EQ(member.methodName(), "/Order/BookClubUserInfo");

    OrvelReqBookClubCPInsert clubCoupon(UserNo, QStringLiteral("BC-7788"));
    EXPECT_EQ(body(clubCoupon), requestBody(QStringLiteral("book-club-coupon")));
    EXPECT_EQ(clubCoupon.methodName(), "/Coupon/BookClubCoupInsert");
}

TEST_F(RequestBodyTest, SignOutDescribesTheGivenDeviceNotThisOne)
{
    OrvelDeviceDelete signOut(StoreId, UserId, UserNo, QString(), QStringLiteral("old-device"),
                              QStringLiteral("Study Mac"));
    // The trace is given through setTraceInfo here, so the body is read directly and not through
    // body().
    signOut.setTraceInfo(fixedTrace());
    EXPECT_EQ(asJson(signOut.dictionary()), requestBody(QStringLiteral("device-delete")));
    EXPECT_EQ(signOut.methodName(), "RequestUserDeviceDelete");
    EXPECT_EQ(signOut.version(), "2");
    // The request's own device is this computer; the body does not use it.
    EXPECT_EQ(signOut.device()->deviceId(), "3f2a-device");
}

TEST_F(RequestBodyTest, PurchaseListRequests)
{
    OrvelRequestGetPurchaseList list(StoreId, UserId, UserNo, QStringLiteral(""));
    EXPECT_EQ(body(list), requestBody(QStringLiteral("purchase-list")));
    EXPECT_EQ(list.methodName(), "GetPurchaseList");

    // All ten arguments are texts, so the compiler cannot notice two in the wrong order; the
    // comparison with the stored body has to.
    OrvelRequestHiddenProduct hide(StoreId, UserNo, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("31"),
                                   QStringLiteral("0"), QStringLiteral("7001"), QStringLiteral("SO-9"),
                                   QStringLiteral("1"), QStringLiteral("E0001"));
    EXPECT_EQ(body(hide), requestBody(QStringLiteral("hidden-product")));
    EXPECT_EQ(hide.methodName(), "RequestHiddenProduct");
}

TEST_F(RequestBodyTest, DownloadReportOfARentalCarriesItsDatesAsText)
{
    OrvelRequestDownloadDone done(rentalPurchase());
    EXPECT_EQ(body(done), requestBody(QStringLiteral("download-done-rental")));
    EXPECT_EQ(done.methodName(), "SetDownloadSuccess");
}

TEST_F(RequestBodyTest, DownloadReportSettlesTheSaleTypeAndDates)
{
    // Type 1 with an end date is sent as "2" with both dates. Type 1 without one stays "1", and
    // its start date is left out too, although the record has it. Type 3 sends the start date even
    // when the end date is empty. Type 4 sends neither, although both are set.
    const struct {
        int saleType;
        const char *rentEnd;
        const char *sentSaleType;
        bool withDates;
    } cases[] = {
        {1, "2024-05-08 23:59:59", "2", true}, {1, "", "1", false}, {2, "2024-05-08 23:59:59", "2", true},
        {3, "", "3", true}, {4, "2024-05-08 23:59:59", "4", false},
    };
    for (const auto &c : cases) {
        auto purchase = rentalPurchase();
        purchase->saleType = c.saleType;
        purchase->rentEndDateStr = QString::fromLatin1(c.rentEnd);
        const QJsonObject sent = asJson(OrvelRequestDownloadDone(purchase).dictionary());
        // Compared as a JSON value, so a number 2 in place of the text "2" would fail. The two
        // date checks use toString(), which gives "" for an empty text and for an absent field
        // alike.
        EXPECT_EQ(sent["saleType"], QJsonValue(QString::fromLatin1(c.sentSaleType))) << c.saleType << c.rentEnd;
        EXPECT_EQ(sent["rentStartDate"].toString(), c.withDates ? "2024-05-01 00:00:00" : "") << c.saleType;
        // For type 3 the expected end date is empty whether or not dates are sent, so the start
        // date above is what tells the two apart.
        EXPECT_EQ(sent["rentEndDate"].toString(), c.withDates ? c.rentEnd : "") << c.saleType;
    }
}

TEST_F(RequestBodyTest, DownloadAddressRequestNamesTheBookAndItsAccount)
{
    auto bought = rentalPurchase();
    // The builder sets an end date and leaves the account and book id unset. The stored body wants
    // the opposite, so all three are changed before the request is made.
    bought->rentEndDateStr = QStringLiteral("");
    bought->userId = QStringLiteral("reader01");
    bought->ebookId = QStringLiteral("E0001");
    OrvelRequestDownloadUrl address(bought);
    EXPECT_EQ(body(address), requestBody(QStringLiteral("download-url")));
    EXPECT_EQ(address.methodName(), "GetDownloadUrl");

    // Absent texts of the record travel as empty texts, never as null.
    const QJsonObject bare = asJson(OrvelRequestDownloadUrl(std::make_shared<CorePurchaseInfo>()).dictionary());
    // Compared as values because toString() would turn a null or a missing field into "" as well
    // and hide the difference.
    EXPECT_EQ(bare["userId"], QJsonValue(QStringLiteral("")));
    EXPECT_EQ(bare["ebookId"], QJsonValue(QStringLiteral("")));
}

TEST_F(RequestBodyTest, SeventeenDigitBookCodesTravelExactly)
{
    auto own = rentalPurchase();
    // This code lies above 2^53, where a double can no longer hold every integer. At this size
    // doubles are 4 apart, so a detour through one would give 20261216013945124.
    own->ebookCode = Q_INT64_C(20261216013945123);
    const QByteArray sent = QJsonDocument(asJson(OrvelRequestDownloadDone(own).dictionary())).toJson();
    // The report sends the code as text. The space after the colon comes from toJson(), which
    // indents by default; the compact form would have none.
    EXPECT_TRUE(sent.contains("\"ebookCode\": \"20261216013945123\"")) << sent.toStdString();
    OrvelRequestSetFlatRateEBook select(StoreId, UserNo, Q_INT64_C(20261216013945123), true);
    EXPECT_EQ(asJson(select.dictionary())["ebook"].toObject()["ebookCode"].toInteger(), Q_INT64_C(20261216013945123));
}

TEST_F(RequestBodyTest, BookClubRequests)
{
    OrvelRequestGetFlatRateList title(StoreId, UserId, UserNo, 5, QStringLiteral("2024-05-01 09:00:00"));
    EXPECT_EQ(body(title), requestBody(QStringLiteral("flat-rate-list")));
    EXPECT_EQ(title.methodName(), "GetUserFlatRateList?compression=1");
    // Code 0 stands for no title, and the whole ebook entry goes away. The selection request
    // further down treats 0 differently.
    title.setEbookCode(0);
    EXPECT_FALSE(asJson(title.dictionary()).contains("ebook")) << "the list synchronisation names no title";

    OrvelRequestSetFlatRateEBook select(StoreId, UserNo, 42, true);
    const QJsonObject selecting = body(select);
    EXPECT_EQ(selecting, requestBody(QStringLiteral("flat-rate-select")));
    EXPECT_EQ(select.methodName(), "SetFlatRateEbookSelect");
    // Selecting and deselecting differ in the method name alone. The body must stay equal to the
    // one taken before, including its trace.
    select.setIsSelect(false);
    EXPECT_EQ(select.methodName(), "SetFlatRateEbookDeSelect");
    EXPECT_EQ(asJson(select.dictionary()), selecting);

    select.setEbookCode(0);
    // The selection request keeps its ebook entry for code 0 and sends the 0. Comparing the whole
    // object also shows that no other field comes with it.
    EXPECT_EQ(asJson(select.dictionary())["ebook"].toObject(), QJsonObject({{"ebookCode", 0}}));
}

TEST_F(RequestBodyTest, ReadingPositionRequest)
{
    OrvelRequestLastReadPageSync request;
    // With no book added the key is absent, rather than present with an empty list.
    EXPECT_FALSE(asJson(request.dictionary()).contains("syncEbookList"));
    // Fill operations before the first book have nothing to act on.
    request.addStatusData(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(""));
    // Both early calls must leave nothing behind. A trace of them would show in the comparison of
    // the whole body below, since that body describes one book filled by the later calls.
    request.setLastPageData(1, 1, 1, QStringLiteral(""), 0, QStringLiteral(""), 0, 1, QStringLiteral("U"), QStringLiteral(""));

    // The book has to be added before its status and position, because those two calls work on a
    // book that is already in the request.
    request.setDefData(StoreId, UserNo, UserId, 1, QStringLiteral("2024-05-01 09:30:00"), 45,
                       QStringLiteral("2024-04-01 12:00:00"), QStringLiteral("E0001"), QStringLiteral("U"), 7);
    request.addStatusData(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2024-05-01 09:30:00"));
    request.setLastPageData(7, 0, 6, QStringLiteral("epubcfi(/6/12!/4/2/1:0)"), 0, QStringLiteral("/html/body/div/p[2]"),
                            15, 0, QStringLiteral("U"), QStringLiteral("2024-04-01 12:00:00"));
    EXPECT_EQ(body(request), requestBody(QStringLiteral("last-read-page-sync")));
    EXPECT_EQ(request.methodName(), "RequestLastReadPageSync");
}

TEST_F(RequestBodyTest, ReadingPositionStatusFollowsTheSequenceNumbers)
{
    // Status "U" with sequence 0 is sent as "C"; with sequence 7 it stays "U". "S" and "D" pass
    // unchanged even at 0, so the number alone does not decide.
    const struct {
        int sequence;
        const char *status;
        const char *sent;
    } cases[] = {{0, "U", "C"}, {0, "S", "S"}, {7, "U", "U"}, {0, "D", "D"}};
    for (const auto &c : cases) {
        OrvelRequestLastReadPageSync request;
        request.setDefData(StoreId, UserNo, UserId, 0, QStringLiteral(""), 0, QStringLiteral(""), QStringLiteral("E1"),
                           QString::fromLatin1(c.status), c.sequence);
        // The position receives its own status and numbers, separate from those of the book, and
        // both are expected to come out converted in the same way.
        request.setLastPageData(c.sequence, c.sequence, 0, QStringLiteral("cfi"), 3, QStringLiteral(""), 0, 1,
                                QString::fromLatin1(c.status), QStringLiteral(""));
        const QJsonObject book = asJson(request.dictionary())["syncEbookList"][0].toObject();
        EXPECT_EQ(book["statusCd"].toString(), c.sent) << c.sequence << c.status;
        const QJsonObject position = book["syncLastpage"].toObject();
        EXPECT_EQ(position["statusCd"].toString(), c.sent) << c.sequence << c.status;
        // The engine form without an XPath: no XPath form, the CFI as the start.
        EXPECT_FALSE(position.contains("syncLastpageXpath"));
        EXPECT_EQ(position["startPath"].toString(), "cfi");
        EXPECT_EQ(position["startOffset"], QJsonValue(3));
        // addStatusData was not called, so the book carries no status list at all.
        EXPECT_FALSE(book.contains("syncStatusList"));
    }
}

TEST_F(RequestBodyTest, BooksAddedLaterAreSentFirstAndFilledFirst)
{
    OrvelRequestLastReadPageSync request;
    // E2 is added second and ends up at the front of the list. The fill call works on the front
    // entry, so a caller must finish one book before adding the next; E1 can no longer be reached
    // once E2 is in.
    for (const char *id : {"E1", "E2"}) {
        request.setDefData(StoreId, UserNo, UserId, 0, QStringLiteral(""), 0, QStringLiteral(""),
                           QString::fromLatin1(id), QStringLiteral("U"), 3);
    }
    request.addStatusData(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral(""));
    const QJsonArray books = asJson(request.dictionary())["syncEbookList"].toArray();
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0]["ebookId"].toString(), "E2");
    EXPECT_TRUE(books[0].toObject().contains("syncStatusList"));
    EXPECT_EQ(books[1]["ebookId"].toString(), "E1");
    // The status went to E2 alone. A fill that touched all books, or the last one in the list,
    // would fail here.
    EXPECT_FALSE(books[1].toObject().contains("syncStatusList"));
}

TEST_F(RequestBodyTest, ReadingStateRequestSendsTextsAsGiven)
{
    OrvelRequestEbookSync request;
    EXPECT_FALSE(asJson(request.dictionary()).contains("syncEbookList"));
    // The state request keeps "U" also for a book the store has not numbered.
    request.setDefData(StoreId, UserNo, UserId, QStringLiteral("1"), QStringLiteral("2024-05-01 09:30:00"),
                       QStringLiteral("45"), QStringLiteral("E0001"), QStringLiteral("U"), QStringLiteral("0"),
                       QStringLiteral("1"), QStringLiteral("2"), QString());
    EXPECT_EQ(body(request), requestBody(QStringLiteral("ebook-sync")));
    EXPECT_EQ(request.methodName(), "RequestSelectedEbookSync");
    // A new record already has all nine fields, each an empty text. Object equality fails on a
    // missing, a null and an extra field alike.
    EXPECT_EQ(asJson(OrvelRequestEbookSyncInfo().dictionary()),
              QJsonObject({{"ebookId", ""}, {"seq", ""}, {"favor", ""}, {"lastUpdateDate", ""}, {"lastReadPercent", ""},
                           {"statusCd", ""}, {"finishRead", ""}, {"finishReadCount", ""}, {"finishReadDate", ""}}));
}

TEST_F(RequestBodyTest, ReportingOneCreatedUnderline)
{
    OrvelRequestScrapSync request;
    // Status "C" reports a new annotation, and the highlight's seq is 0 to match.
    request.setScrap(*syncedBook(), QStringLiteral("C"), *underlinedHighlight());
    EXPECT_EQ(body(request), requestBody(QStringLiteral("scrap-sync-report")));
    EXPECT_EQ(request.methodName(), "RequestScrapSync");
    EXPECT_EQ(request.userId(), "reader01") << "recorded, though never sent";
}

TEST_F(RequestBodyTest, ReportingAListOfEveryKind)
{
    OrvelRequestScrapSync request;
    // The list includes the annotation of type 4, so the stored body also settles what a list
    // report does with a kind that has no list of its own.
    request.setScrapList(*syncedBook(), QStringLiteral("U"), annotationsOfEveryKind());
    EXPECT_EQ(body(request), requestBody(QStringLiteral("scrap-sync-list")));
}

TEST_F(RequestBodyTest, FetchingAnnotationsSendsTheBookAlone)
{
    OrvelRequestScrapSync list;
    // Status "S" asks for the store's annotations. The ones passed in are valid and numbered, yet
    // they must not appear in the body.
    list.setScrapList(*syncedBook(), QStringLiteral("S"), annotationsOfEveryKind());
    EXPECT_EQ(body(list), requestBody(QStringLiteral("scrap-sync-fetch")));

    OrvelRequestScrapSync single;
    single.setScrap(*syncedBook(), QStringLiteral("S"), *underlinedHighlight());
    const QJsonObject book = asJson(single.dictionary())["syncEbookList"][0].toObject();
    // The book itself is sent with "U", not with the "S" that was passed in; the status given to
    // setScrap is not copied through to the book.
    EXPECT_EQ(book["statusCd"].toString(), "U");
    EXPECT_FALSE(book.contains("syncHighlightList"));
    EXPECT_FALSE(book.contains("syncStatusList"));
}

TEST_F(RequestBodyTest, ReportingOneAnnotationOfEachKind)
{
    // Holds the annotations for the whole test; the rows refer to them by index.
    const auto every = annotationsOfEveryKind();
    // Undefined means that the field must be absent, since reading a missing key gives that value.
    // A highlight therefore has no memo field at all. The memo has colour #00ff00 and draw type 2,
    // and its back colour is expected as the text STORKE, compared letter by letter.
    const struct {
        int index;
        const char *list;
        const char *typeCode;
        QJsonValue backColor;
        QJsonValue memo;
    } cases[] = {
        // A bookmark reported alone carries its text as its memo, also in its XPath form.
        {0, "syncBookmarkList", "1", QJsonValue(QJsonValue::Undefined), QJsonValue("책갈피 문장")},
        {1, "syncHighlightList", "2", QJsonValue("#ffd400"), QJsonValue(QJsonValue::Undefined)},
        {2, "syncMemoList", "3", QJsonValue("STORKE"), QJsonValue("생각한 것")},
        // Another kind is not sent, but its status record still is.
        {3, nullptr, "", QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined)},
    };
    for (const auto &c : cases) {
        OrvelRequestScrapSync request;
        request.setScrap(*syncedBook(), QStringLiteral("D"), *every[c.index]);
        const QJsonObject book = asJson(request.dictionary())["syncEbookList"][0].toObject();
        // The one list named by the row must be present and the two others absent. For the last
        // row c.list is null, so all three must be absent.
        for (const char *list : {"syncBookmarkList", "syncHighlightList", "syncMemoList"})
            EXPECT_EQ(book.contains(QLatin1String(list)), c.list && qstrcmp(list, c.list) == 0) << c.index << list;
        const QJsonArray statuses = book["syncStatusList"].toArray();
        ASSERT_EQ(statuses.size(), 1);
        EXPECT_EQ(statuses[0]["syncTypeCd"].toString(), c.typeCode);
        // The status record carries the annotation's own seq as text, 12 to 15 here, and does so
        // even for the kind that is not sent.
        EXPECT_EQ(statuses[0]["lastUpdateSeq"].toString(), QString::number(every[c.index]->seq));
        // The last row has no item to look at, and its null list name must not be used as a key
        // below.
        if (!c.list)
            continue;
        const QJsonObject item = book[QLatin1String(c.list)][0].toObject();
        EXPECT_EQ(item["statusCd"].toString(), "D");
        // 7 is the book's seq; its ebookSeq would be 3.
        EXPECT_EQ(item["ebookSeq"], QJsonValue(7)) << "a single report numbers the book by its seq";
        EXPECT_EQ(item["backColor"], c.backColor) << c.index;
        EXPECT_EQ(item["memo"], c.memo) << c.index;
        // The name of the XPath form depends on the kind. Reading an absent one gives Undefined,
        // which is not an object, so the chain falls through to the form that is there.
        const QJsonObject xpath = (item["syncBookmarkXPath"].isObject() ? item["syncBookmarkXPath"]
                                   : item["syncHighlightXPath"].isObject() ? item["syncHighlightXPath"]
                                                                            : item["syncMemoXPath"]).toObject();
        EXPECT_EQ(xpath["memo"], c.memo) << c.index;
        EXPECT_EQ(xpath["syncType"], QJsonValue(0));
    }
}
