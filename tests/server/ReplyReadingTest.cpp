/*
 * Feeds store replies to the response classes and checks the records and fields they give back.
 * Larger replies come from fixtures that have been through the null clean-up; short ones are
 * written inline and parsed without it. Much of the checking is about types: some fields keep the
 * JSON type they arrived in, others become text or integers, and a missing key may give an invalid
 * value, a null text, an empty text or 0 depending on the field. The annotation tests follow the
 * data one step further, from reply to item to CoreBookAnnotation record.
 */
#include "MessageFixtures.h"
#include "OrvelResBookClubCPInsert.h"
#include "OrvelResponseBookClubUserInfo.h"
#include "OrvelResponseCouponCheck.h"
#include "OrvelResponseDownloadDone.h"
#include "OrvelResponseEbookSync.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseGetPurchaseList.h"
#include "OrvelResponseHiddenProduct.h"
#include "OrvelResponseLastReadPageSync.h"
#include "OrvelResponseScrapSync.h"
#include "OrvelResponseSetFlatRateEBook.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace MessageFixtures;

namespace {

// A received value as the JSON it came in; absent values are checked apart.
QJsonValue json(const QVariant &value)
{
    // Keeps the type in the comparison, so the text "45" does not equal the number 45. An invalid
    // variant turns into JSON null here, which is why absence is tested with isValid() instead.
    return QJsonValue::fromVariant(value);
}

// Malformed text, or JSON that is not an object, gives an empty map without a failure. Nulls stay
// nulls, unlike in MessageFixtures::reply.
QVariantMap parsed(const char *text)
{
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

const QString UserId = QStringLiteral("reader01");

} // namespace

TEST(ReplyReadingTest, PurchaseListBecomesRecordsOfTheAccount)
{
    const QVariantMap reply = MessageFixtures::reply(QStringLiteral("purchase-list"));
    const OrvelResponseGetPurchaseList response(reply, UserId);

    EXPECT_EQ(json(response.storeId()), QJsonValue("mivo_paxel"));
    EXPECT_EQ(json(response.userNo()), QJsonValue("U-77"));
    EXPECT_EQ(json(response.syncDate()), QJsonValue("2024-05-01 10:00:00"));
    EXPECT_EQ(response.userId(), UserId);
    EXPECT_EQ(response.ebookListInfo(), reply);
    // Null rather than empty: the field was not filled from the reply. Code that needs the result
    // has to look in ebookListInfo().
    EXPECT_TRUE(response.resultCode().isNull()) << "the list reply keeps no result code";

    const auto &books = response.ebookList();
    // Must be an ASSERT, since the loop and the lines after it index up to 2.
    ASSERT_EQ(books.size(), 3) << "the null element is dropped by the clean-up";
    // Both arrays run in the order of the reply, one entry per remaining book.
    const char *titles[] = {"첫 번째 책", "지운 책", "세트"};
    const char *statuses[] = {"U", "D", "N"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(books[i]->title, QString::fromUtf8(titles[i]));
        EXPECT_EQ(books[i]->purchaseStatusCd, statuses[i]);
        // The account's values, whatever the element says.
        EXPECT_EQ(books[i]->storeId, "mivo_paxel");
        EXPECT_EQ(books[i]->userNo, "U-77");
        EXPECT_EQ(books[i]->userId, UserId);
    }
    EXPECT_TRUE(books[2]->isGroupRoot());
    ASSERT_EQ(books[2]->setEbookList.size(), 2);
    // The tie between a set and its members: a member's parentCode is the uniqueId of the set that
    // holds it.
    EXPECT_EQ(books[2]->setEbookList[1]->parentCode, books[2]->uniqueId);

    // Series are sets whatever product type they were sent with.
    ASSERT_EQ(response.seriesMetaList().size(), 2);
    for (const auto &series : response.seriesMetaList()) {
        EXPECT_EQ(series->productType, 2);
        EXPECT_TRUE(series->isGroupRoot());
        EXPECT_EQ(series->userId, UserId);
    }
    EXPECT_EQ(response.seriesMetaList()[1]->title, "두 번째 시리즈");

    ASSERT_EQ(response.seriesEbookList().size(), 3);
    // These entries stay plain maps as received, so the element's own storeId survives here,
    // unlike in the book records above.
    EXPECT_EQ(response.seriesEbookList()[0].toMap().value(QStringLiteral("storeId")).toString(), "other-store");
}

// Three forms of seriesMetaList that are not a list give no series, and the books of the same
// reply are still read in full.
TEST(ReplyReadingTest, SeriesAreReadOnlyFromAList)
{
    QVariantMap base = MessageFixtures::reply(QStringLiteral("purchase-list"));
    const struct {
        const char *name;
        QVariant value;  // invalid: the key is missing
    } cases[] = {
        {"null, as the clean-up leaves it", QVariant(QStringLiteral(""))},
        {"absent", QVariant()},
        {"an object", QVariantMap{{QStringLiteral("title"), QStringLiteral("시리즈")}}},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, so that a key removed or replaced in one does not carry over
        // to the next.
        QVariantMap reply = base;
        if (c.value.isValid())
            reply.insert(QStringLiteral("seriesMetaList"), c.value);
        else
            reply.remove(QStringLiteral("seriesMetaList"));
        const OrvelResponseGetPurchaseList response(reply, UserId);
        EXPECT_TRUE(response.seriesMetaList().isEmpty()) << c.name;
        EXPECT_EQ(response.ebookList().size(), 3) << c.name;
    }

    // A reply with hardly any keys: the lists are empty, storeId stays the number 12 and userNo is
    // invalid. The user id is the null text handed to the constructor, passed on without becoming
    // empty text.
    const OrvelResponseGetPurchaseList empty(parsed(R"({"storeId":12,"resultCode":"100"})"), QString());
    EXPECT_TRUE(empty.ebookList().isEmpty());
    EXPECT_TRUE(empty.seriesEbookList().isEmpty());
    EXPECT_EQ(json(empty.storeId()), QJsonValue(12)) << "kept unconverted";
    EXPECT_FALSE(empty.userNo().isValid());
    EXPECT_TRUE(empty.userId().isNull());
}

TEST(ReplyReadingTest, BookClubListBecomesTitlesOfTheAccount)
{
    const OrvelResponseGetFlatRateList response(MessageFixtures::reply(QStringLiteral("club-list")), UserId);
    // Checked before the references below are taken, since they point into this list.
    ASSERT_EQ(response.ebookList().size(), 2);
    const CoreBookClubBookInfo &title = *response.ebookList()[0];
    EXPECT_EQ(title.purchaseStatusCd, "U");
    EXPECT_EQ(title.epubid, 4411);
    EXPECT_EQ(title.regDateStr, "2024-04-01 09:00:00");
    EXPECT_EQ(title.ebookSelectDateStr, "2024-04-02 09:00:00");
    EXPECT_EQ(title.ebookDateStr, "");
    EXPECT_EQ(title.userId, UserId);
    // The cancelled title remains in the list, marked by both its status and its flag, so whoever
    // reads the list has to look at one of them.
    EXPECT_EQ(response.ebookList()[1]->purchaseStatusCd, "D");
    EXPECT_TRUE(response.ebookList()[1]->isCancel);
    ASSERT_EQ(response.seriesMetaList().size(), 1);
    EXPECT_EQ(response.seriesMetaList()[0]->productType, 2);
    EXPECT_EQ(response.seriesEbookList().size(), 2);
}

TEST(ReplyReadingTest, SelectionReplyCarriesTheStoreAccount)
{
    // Store, user id and user number are given by the caller, in that order, and the assertions
    // below find them again on the title.
    const OrvelResponseSetFlatRateEBook response(MessageFixtures::reply(QStringLiteral("set-flat-rate")),
                                                 QStringLiteral("mivo_paxel"), UserId, QStringLiteral("U-77"));
    EXPECT_EQ(response.storeId(), "mivo_paxel");
    ASSERT_EQ(response.ebookList().size(), 1);
    const CoreBookClubBookInfo &title = *response.ebookList()[0];
    EXPECT_EQ(title.storeId, "mivo_paxel");
    EXPECT_EQ(title.userId, UserId);
    EXPECT_EQ(title.userNo, "U-77");
    EXPECT_EQ(title.ebookSelectDateStr, "2024-05-03 11:00:00");
    EXPECT_TRUE(response.resultCode().isNull());

    // An empty reply is accepted and gives no titles.
    EXPECT_TRUE(OrvelResponseSetFlatRateEBook({}, QString(), QString(), QString()).ebookList().isEmpty());
}

TEST(ReplyReadingTest, ResultFieldsAreTakenAsText)
{
    // The code is the number 100 here and still reads back as the text "100", which isSuccess()
    // then finds to be above zero. The nested coupon is there to show that dictionary() keeps
    // deeper levels too.
    const QVariantMap coupon = parsed(R"({"resultCode":100,"resultMessage":"등록","coupon":{"name":"쿠폰","days":[1,2]}})");
    const OrvelResponseCouponCheck checked(coupon);
    EXPECT_EQ(checked.resultCode(), "100");
    EXPECT_EQ(checked.resultMessage(), "등록");
    EXPECT_TRUE(checked.isSuccess());
    EXPECT_EQ(checked.dictionary(), coupon) << "the whole reply stays readable";

    const QVariantMap hidden = parsed(R"({"resultCode":"100","resultMessage":"숨김"})");
    const OrvelResponseHiddenProduct hide(hidden);
    // The reply does hold "100", yet the field stays null, so isSuccess() says nothing useful
    // about this class.
    EXPECT_TRUE(hide.resultCode().isNull()) << "the caller reads the code from the dictionary";
    EXPECT_EQ(hide.dictionary(), hidden);
    EXPECT_TRUE(OrvelResponseHiddenProduct().dictionary().isEmpty());

    // The number 0 becomes the text "0": the code is present but is not a success.
    EXPECT_EQ(OrvelResponseDownloadDone(parsed(R"({"resultCode":0})")).resultCode(), "0");
    EXPECT_FALSE(OrvelResponseDownloadDone(parsed(R"({"resultCode":0})")).isSuccess());
    EXPECT_TRUE(OrvelResponseDownloadDone(parsed(R"({"resultCode":"100","resultMessage":"ok"})")).isSuccess());
}

TEST(ReplyReadingTest, BookClubMembership)
{
    const OrvelResponseBookClubUserInfo member(parsed(
        R"({"success":true,"message":"ok","memNo":12345,"ordStrDts":"2024-01-01","ordEndDts":"2024-12-31",
            "goodsNm":"북클럽 1년","goodName":"무시","useYn":"Y"})"));
    EXPECT_TRUE(member.success());
    EXPECT_EQ(member.memNo(), "12345");
    // Read from the key "goodsNm". The key "goodName", despite matching the method's name, is
    // passed over.
    EXPECT_EQ(member.goodName(), "북클럽 1년");
    EXPECT_EQ(member.useYn(), "Y");
    EXPECT_EQ(member.ordEndDts(), "2024-12-31");

    // The flag comes from "success"; a "result" of "true" does not stand in for it.
    const OrvelResponseBookClubUserInfo without(parsed(R"({"result":"true","useYn":"N"})"));
    EXPECT_FALSE(without.success());
    EXPECT_TRUE(without.message().isNull()) << "a missing key leaves its text unset";

    const OrvelResponseBookClubUserInfo fresh;
    EXPECT_FALSE(fresh.success());
    // A null QString also equals "", so the isNull() check below is what tells a fresh object's
    // empty text from the unset text of a missing key.
    EXPECT_EQ(fresh.message(), "");
    EXPECT_FALSE(fresh.message().isNull());
}

// The text "true" and the boolean true stay apart, so a caller has to be ready for both. A missing
// message is invalid, whereas an object built without a reply has an empty text as its result.
TEST(ReplyReadingTest, BookClubCouponKeepsTheResultAsSent)
{
    const OrvelResBookClubCPInsert text(parsed(R"({"result":"true","resultMsg":"등록되었습니다"})"));
    EXPECT_EQ(json(text.result()), QJsonValue("true"));
    EXPECT_EQ(json(text.resultMsg()), QJsonValue("등록되었습니다"));
    const OrvelResBookClubCPInsert flag(parsed(R"({"result":true})"));
    EXPECT_EQ(json(flag.result()), QJsonValue(true));
    EXPECT_FALSE(flag.resultMsg().isValid());
    EXPECT_EQ(json(OrvelResBookClubCPInsert().result()), QJsonValue(""));
}

TEST(ReplyReadingTest, ReadingPositionReply)
{
    const QVariantMap reply = MessageFixtures::reply(QStringLiteral("last-read-page-sync"));
    const OrvelResponseLastReadPageSync response(reply);
    EXPECT_EQ(response.dictionary(), reply);
    const auto &books = response.syncEbookList();
    // Three entries with different positions: one with a CFI and its XPath form, one with an XPath
    // alone, and one whose position is not an object.
    ASSERT_EQ(books.size(), 3);

    const OrvelResponseSyncLastReadInfo &first = *books[0];
    EXPECT_EQ(json(first.ebookId()), QJsonValue("E0001"));
    EXPECT_EQ(json(first.seq()), QJsonValue(7));
    EXPECT_EQ(json(first.lastReadPercent()), QJsonValue("45")) << "as received";
    EXPECT_EQ(json(first.finishReadDate()), QJsonValue("")) << "null became the empty text";
    // For this field a null and a missing key end up alike, as empty text. That does not hold for
    // the whole class: favor, checked on the second book, stays invalid when absent.
    EXPECT_EQ(json(first.storeUserSeq()), QJsonValue("")) << "absent: the empty text";
    // The element's own map is kept whole beside the fields read from it.
    EXPECT_EQ(first.dictionary(), reply[QStringLiteral("syncEbookList")].toList()[0].toMap());

    ASSERT_EQ(first.syncStatusList().size(), 1);
    const OrvelSyncAnnotationStatusInfo &status = *first.syncStatusList()[0];
    EXPECT_EQ(json(status.syncTypeCd()), QJsonValue("0"));
    EXPECT_EQ(json(status.lastUpdateSeq()), QJsonValue("12"));
    EXPECT_EQ(json(status.LastUpdateDeviceName()), QJsonValue("Office PC")) << "the sender's device";
    EXPECT_EQ(json(status.lastUpdateDeviceId()), QJsonValue("dev-9"));

    // A CFI position with its XPath form.
    ASSERT_NE(first.syncLastpage(), nullptr);
    const OrvelSyncLastReadInfo &cfi = *first.syncLastpage();
    // Sync type 1 goes with the CFI path here; the XPath forms below carry 0.
    EXPECT_EQ(json(cfi.syncType()), QJsonValue(1));
    EXPECT_EQ(json(cfi.startPath()), QJsonValue("epubcfi(/6/12!/4/2/1:0)"));
    EXPECT_EQ(json(cfi.chapterNo()), QJsonValue("6")) << "kept in the type the reply used";
    EXPECT_EQ(json(cfi.seq()), QJsonValue(12));
    ASSERT_NE(cfi.syncLastpageXpath(), nullptr);
    // Comparing the whole object also catches a key too many or too few. Types count here as well:
    // chapterNo is the text "6" while seq is the number 12.
    const QJsonObject xpath = asJson(cfi.syncLastpageXpath()->dictionary());
    EXPECT_EQ(xpath, QJsonObject({{"ebookSeq", 7}, {"seq", 12}, {"chapterNo", "6"}, {"startPath", "/html/body/div/p[2]"},
                                  {"startOffset", 15}, {"syncType", 0}, {"statusCd", "U"},
                                  {"regDt", "2024-04-01 12:00:00"}}));

    // An XPath position without its own XPath form; a missing date stays absent.
    const OrvelResponseSyncLastReadInfo &second = *books[1];
    // A text here and a number in the first book, both kept as they came; code using seq() has to
    // convert it.
    EXPECT_EQ(json(second.seq()), QJsonValue("3"));
    EXPECT_EQ(json(second.storeUserSeq()), QJsonValue(55));
    EXPECT_TRUE(second.syncStatusList().isEmpty());
    ASSERT_NE(second.syncLastpage(), nullptr);
    EXPECT_EQ(json(second.syncLastpage()->syncType()), QJsonValue(0));
    EXPECT_EQ(json(second.syncLastpage()->startPath()), QJsonValue("/html/body/p[1]"));
    EXPECT_FALSE(second.syncLastpage()->regDt().isValid());
    EXPECT_EQ(second.syncLastpage()->syncLastpageXpath(), nullptr);
    EXPECT_FALSE(second.favor().isValid());

    // The entry itself stays in the list, so a caller has to test the position of each book before
    // using it.
    EXPECT_EQ(books[2]->syncLastpage(), nullptr) << "a position that is not an object";
    EXPECT_TRUE(books[2]->syncStatusList().isEmpty());
}

TEST(ReplyReadingTest, ReadingStateReplyNumbersItsSequences)
{
    const OrvelResponseEbookSync response(MessageFixtures::reply(QStringLiteral("ebook-sync")));
    ASSERT_EQ(response.syncEbookList().size(), 1);
    const OrvelResponseEbookSyncInfo &book = *response.syncEbookList()[0];
    // Compared without json() because this class returns its two sequences as integers, where the
    // reading position reply hands back whatever type arrived. The fields after them are still
    // kept as received.
    EXPECT_EQ(book.seq(), 7);
    EXPECT_EQ(book.storeUserSeq(), 0);
    EXPECT_EQ(json(book.favor()), QJsonValue("1"));
    EXPECT_EQ(json(book.finishReadCount()), QJsonValue(2));
    EXPECT_EQ(json(book.finishReadDate()), QJsonValue("2024-04-30 23:00:00"));
    // Lists without entries come back empty, so callers can loop over them without a test.
    EXPECT_TRUE(book.syncBookmarkList().isEmpty());
    EXPECT_TRUE(book.syncStatusList().isEmpty());
}

TEST(ReplyReadingTest, ABookListThatIsMissingOrEmptyGivesNoBook)
{
    // The four cases are a missing key, an empty list, the empty text that the clean-up puts in
    // place of null, and an object where a list belongs. The object must not be taken for a list
    // of one. The text is printed on failure to show which case it was.
    for (const char *text : {R"({"resultCode":"100"})", R"({"syncEbookList":[]})", R"({"syncEbookList":""})",
                             R"({"syncEbookList":{"ebookId":"E1"}})"}) {
        EXPECT_TRUE(OrvelResponseEbookSync(parsed(text)).syncEbookList().isEmpty()) << text;
        EXPECT_TRUE(OrvelResponseLastReadPageSync(parsed(text)).syncEbookList().isEmpty()) << text;
        EXPECT_TRUE(OrvelResponseScrapSync(parsed(text)).syncEbookList().isEmpty()) << text;
    }
}

TEST(ReplyReadingTest, AnnotationReply)
{
    const OrvelResponseScrapSync response(MessageFixtures::reply(QStringLiteral("scrap-sync")));
    EXPECT_EQ(json(response.storeId()), QJsonValue("mivo_paxel"));
    EXPECT_EQ(json(response.userId()), QJsonValue("reader01"));
    EXPECT_EQ(json(response.userNo()), QJsonValue(77)) << "as received";
    ASSERT_EQ(response.syncEbookList().size(), 1);
    const OrvelResponseEbookSyncInfo &book = *response.syncEbookList()[0];
    EXPECT_EQ(book.seq(), 7);
    EXPECT_EQ(book.storeUserSeq(), 55);

    // Passing over an element moves the later ones up, so an index here need not match the index
    // in the reply.
    ASSERT_EQ(book.syncBookmarkList().size(), 2) << "an element that is not an object is passed over";
    const OrvelSyncBookmarkInfo &bookmark = *book.syncBookmarkList()[0];
    // Conversion to an integer is particular to the annotation items; userNo of the same reply is
    // left as it was.
    EXPECT_EQ(json(bookmark.seq()), QJsonValue(21)) << "numbers of an annotation are read as integers";
    EXPECT_EQ(json(bookmark.pagePercent()), QJsonValue(10));
    EXPECT_EQ(json(bookmark.memo()), QJsonValue("책갈피 문장"));
    // An empty XPath start of a bookmark becomes its chapter number.
    EXPECT_EQ(json(bookmark.syncBookmarkXPath()->startPath()), QJsonValue("2"));
    EXPECT_EQ(json(bookmark.syncBookmarkXPath()->memo()), QJsonValue("책갈피 문장"));
    EXPECT_EQ(json(book.syncBookmarkList()[1]->startOffset()), QJsonValue(0)) << "absent number: 0";
    // The XPath object exists even though none was received, and its fields are invalid. This
    // differs from a reading position, where the missing XPath form is a null pointer.
    EXPECT_FALSE(book.syncBookmarkList()[1]->syncBookmarkXPath()->seq().isValid()) << "no XPath form received";

    ASSERT_EQ(book.syncHighlightList().size(), 1);
    const OrvelSyncHighlightInfo &highlight = *book.syncHighlightList()[0];
    EXPECT_EQ(json(highlight.startOffset()), QJsonValue(10));
    EXPECT_EQ(json(highlight.backColor()), QJsonValue("UNDERLINE"));
    // The highlight has one set of positions of its own and a second in its XPath form; the paths
    // below belong to the second.
    const OrvelSyncHighlightXPathInfo &highlightXPath = *highlight.syncHighlightXPath();
    EXPECT_EQ(json(highlightXPath.startPath()), QJsonValue("/html/body/p[3]"));
    EXPECT_EQ(json(highlightXPath.endOffset()), QJsonValue(42));
    EXPECT_EQ(json(highlightXPath.selectedText()), QJsonValue("밑줄 친 문장"));
    EXPECT_EQ(json(highlightXPath.seq()), QJsonValue(23));

    ASSERT_EQ(book.syncMemoList().size(), 1);
    const OrvelSyncMemoInfo &memo = *book.syncMemoList()[0];
    EXPECT_EQ(json(memo.memo()), QJsonValue("생각한 것"));
    EXPECT_EQ(json(memo.syncMemoXPath()->endPath()), QJsonValue("/html/body/p[10]"));
    // The memo text is found on the item and again in its XPath form, as with the bookmark above.
    EXPECT_EQ(json(memo.syncMemoXPath()->memo()), QJsonValue("생각한 것"));

    ASSERT_EQ(book.syncStatusList().size(), 3);
    // The last of the three states; the size assertion above makes index 2 valid.
    EXPECT_EQ(json(book.syncStatusList()[2]->lastUpdateSeq()), QJsonValue(57));
}

TEST(ReplyReadingTest, AnnotationItemsBecomeAnnotationRecords)
{
    // Kept as a named local because book refers to an object that the response holds.
    const OrvelResponseScrapSync response(MessageFixtures::reply(QStringLiteral("scrap-sync")));
    const OrvelResponseEbookSyncInfo &book = *response.syncEbookList()[0];
    const QString ebookId = QStringLiteral("E0001");

    // Each item is turned into a record through annotationItem(), with the book id, sequence and
    // status passed in separately.
    const auto &bookmarkItem = *book.syncBookmarkList()[0];
    const CoreBookAnnotation bookmark = CoreBookAnnotation::initWithBookmarkInfo(
        bookmarkItem.annotationItem(), ebookId, 21, QStringLiteral("U"));
    EXPECT_EQ(bookmark.annotationType, CoreBookAnnotation::Bookmark);
    EXPECT_EQ(bookmark.seq, 21);
    EXPECT_EQ(bookmark.fileIndex, 2);
    EXPECT_EQ(bookmark.startPos, "epubcfi(/6/4!/4/1:0)");
    EXPECT_EQ(bookmark.sentence, "책갈피 문장");
    EXPECT_EQ(bookmark.memo, "책갈피 문장");
    // The same item's XPath form has the start "2", the chapter number, and it must not reach the
    // record.
    EXPECT_EQ(bookmark.xpathStart, "") << "a bookmark keeps only its engine position";
    EXPECT_EQ(bookmark.pagePercent, 10);
    EXPECT_EQ(bookmark.posType, 1);
    EXPECT_EQ(bookmark.modifiedTime, "2024-04-30 20:00:00");
    // The id ends in a dot and the sequence passed above, 21; the memo below ends in ".57" in the
    // same way. The part before it is left open.
    EXPECT_TRUE(bookmark.annotationId.endsWith(QStringLiteral(".21")));

    const CoreBookAnnotation highlight = CoreBookAnnotation::initWithHighlightInfo(
        book.syncHighlightList()[0]->annotationItem(), ebookId, 23, QStringLiteral("U"));
    // The item's back colour was the word "UNDERLINE". In the record it decides the way of
    // drawing, while the colour itself is a separate value.
    EXPECT_EQ(highlight.annotationDrawType, CoreBookAnnotation::Underline);
    EXPECT_EQ(highlight.highlightColor, "#ff0000");
    EXPECT_EQ(highlight.xpathStart, "/html/body/p[3]");
    EXPECT_EQ(highlight.xpathEnd, "/html/body/p[3]");
    EXPECT_EQ(highlight.xpathOffsetStart, 10);
    // From the XPath form's endOffset of 42. Unlike a bookmark, a highlight keeps both its XPath
    // range and its engine position.
    EXPECT_EQ(highlight.xpathOffsetEnd, 42);
    EXPECT_EQ(highlight.endPos, "epubcfi(/6/8!/4/2/1:42)");

    const CoreBookAnnotation memo = CoreBookAnnotation::initWithMemoInfo(book.syncMemoList()[0]->annotationItem(),
                                                                         ebookId, 57, QStringLiteral("U"));
    EXPECT_EQ(memo.annotationType, CoreBookAnnotation::Memo);
    EXPECT_EQ(memo.annotationDrawType, CoreBookAnnotation::Fill);
    EXPECT_EQ(memo.highlightColor, "#00ff00");
    EXPECT_EQ(memo.memo, "생각한 것");
    // For a memo the marked sentence and the reader's note are two texts, whereas the bookmark
    // above has the same text in both fields.
    EXPECT_EQ(memo.sentence, "메모 문장");
    EXPECT_EQ(memo.xpathEnd, "/html/body/p[10]");
    EXPECT_EQ(memo.posType, 0);
    EXPECT_TRUE(memo.annotationId.endsWith(QStringLiteral(".57")));
}
