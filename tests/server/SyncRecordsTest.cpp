/*
 * Checks how the sync records for reading positions, bookmarks, memos, highlights and annotation
 * status are written out as maps and read back from replies. A record is built either from
 * constructor arguments or from a parsed JSON map, and then its getters or its dictionary() are
 * compared as JSON. Fields travel as QVariant, so an absent field (an invalid variant) can be told
 * from an empty text or a zero. Several records also carry a nested XPath form of the same
 * position, filled by addXPath() or taken from the reply.
 */
#include "MessageFixtures.h"
#include "OrvelSyncAnnotationStatusInfo.h"
#include "OrvelSyncBookmarkInfo.h"
#include "OrvelSyncHighlightInfo.h"
#include "OrvelSyncLastReadInfo.h"
#include "OrvelSyncMemoInfo.h"

#include <QJsonDocument>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace MessageFixtures;

namespace {

// StatusRecordsNameTheirComputer expects the name "Reading Room" and the id "3f2a-device" without
// setting either, so it depends on set-up outside its own body.
class SyncRecordsTest : public FixedComputerTest {};

// Comparing as JSON keeps the types apart: 12 and "12" differ, and an invalid variant becomes
// null. QVariant's own comparison may convert between types and hide that.
QJsonValue json(const QVariant &value)
{
    return QJsonValue::fromVariant(value);
}

// Malformed text or a top-level array gives an empty map instead of an error, so a typo in a
// literal shows up as absent fields.
QVariantMap parsed(const char *text)
{
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

const QString RegDt = QStringLiteral("2024-05-01 09:00:00");

} // namespace

TEST_F(SyncRecordsTest, AMissingStartPathBecomesTheChapterNumber)
{
    // An empty text, an invalid variant and a null QString all count as a missing path. Chapter 12
    // is then stored as the text "12", not as a number, and with no chapter either the path
    // becomes "0".
    const struct {
        QVariant startPath;
        QVariant chapterNo;
        QJsonValue stored;
    } cases[] = {
        {QStringLiteral(""), 12, QJsonValue("12")},
        {QVariant(), 12, QJsonValue("12")},
        {QString(), QStringLiteral("4"), QJsonValue("4")},
        {QStringLiteral("epubcfi(/6/2!)"), 12, QJsonValue("epubcfi(/6/2!)")},
        {QStringLiteral(""), QVariant(), QJsonValue("0")},
    };
    for (const auto &c : cases) {
        const OrvelSyncInfo info(1, 2, c.chapterNo, c.startPath, 0, 1, 50, QStringLiteral("U"), RegDt);
        EXPECT_EQ(json(info.startPath()), c.stored) << c.stored.toString().toStdString();
    }
}

TEST_F(SyncRecordsTest, RecordsWriteTheirKeysWithTheirTypes)
{
    // The differing numbers pin the argument order: ebookSeq, seq, chapterNo, startPath,
    // startOffset, syncType, pagePercent, statusCd, regDt. The seq of 0 must still be written,
    // because zero is a value and not an absence.
    const OrvelSyncInfo info(3, 0, 2, QStringLiteral("cfi"), 5, 1, 40, QStringLiteral("C"), RegDt);
    EXPECT_EQ(asJson(info.dictionary()),
              QJsonObject({{"ebookSeq", 3}, {"seq", 0}, {"chapterNo", 2}, {"startPath", "cfi"}, {"startOffset", 5},
                           {"syncType", 1}, {"pagePercent", 40}, {"statusCd", "C"}, {"regDt", RegDt}}));
    EXPECT_TRUE(OrvelSyncInfo().dictionary().isEmpty()) << "absent fields are not written";

    // Unlike the plain record above, a default position writes its keys, with syncType 1 as the
    // one non-zero number. Its path stays "" rather than turning into the chapter number, and
    // there is no syncLastpageXpath key before addXPath().
    const OrvelSyncLastReadInfo position;
    EXPECT_EQ(asJson(position.dictionary()),
              QJsonObject({{"ebookSeq", 0}, {"seq", 0}, {"chapterNo", 0}, {"startPath", ""}, {"startOffset", 0},
                           {"syncType", 1}, {"pagePercent", 0}, {"statusCd", ""}, {"regDt", ""}}));
}

TEST_F(SyncRecordsTest, ThePositionsXPathFormHasNoPercentAndTypeZero)
{
    OrvelSyncLastReadInfo position(3, 8, 2, QStringLiteral("cfi"), 5, 1, 40, QStringLiteral("U"), RegDt);
    position.addXPath(QStringLiteral("/html/body/p[1]"), 4);
    // The new percent must not surface in the XPath form, while the status set next must: the form
    // is expected to show "D", not the "U" given at construction.
    position.setPagePercent(90);
    position.setStatusCd(QStringLiteral("D"));
    // A second call replaces the first form, so only p[2] with offset 6 is left.
    position.addXPath(QStringLiteral("/html/body/p[2]"), 6);

    const QJsonObject object = asJson(position.dictionary());
    EXPECT_EQ(object["syncLastpageXpath"].toObject(),
              QJsonObject({{"ebookSeq", 3}, {"seq", 8}, {"chapterNo", 2}, {"startPath", "/html/body/p[2]"},
                           {"startOffset", 6}, {"syncType", 0}, {"statusCd", "D"}, {"regDt", RegDt}}));
    // The type 0 belongs to the nested form alone; the position around it keeps its own 1.
    EXPECT_EQ(object["syncType"], QJsonValue(1));

    // Whatever its fields hold.
    OrvelSyncLastReadXpath xpath(1, 1, 1, QStringLiteral("/p"), 0, 1, 77, QStringLiteral("U"), RegDt);
    // The constructor was given type 1 and percent 77, yet neither reaches the output, so those
    // arguments cannot change what is written.
    const QJsonObject written = asJson(xpath.dictionary());
    EXPECT_FALSE(written.contains("pagePercent"));
    EXPECT_EQ(written["syncType"], QJsonValue(0));
}

TEST_F(SyncRecordsTest, AnnotationXPathFormsRepeatTheirOwner)
{
    OrvelSyncBookmarkInfo bookmark(3, 12, 9, QStringLiteral("cfi"), 0, 1, 10, QStringLiteral("U"), RegDt);
    bookmark.setMemo(QStringLiteral("문장"));
    // The null path falls back to the owner's chapter, 9, giving "9". Unlike the position's form,
    // an annotation's form keeps pagePercent.
    bookmark.addXPath(QString(), 0);
    EXPECT_EQ(asJson(bookmark.dictionary())["syncBookmarkXPath"].toObject(),
              QJsonObject({{"ebookSeq", 3}, {"seq", 12}, {"chapterNo", 9}, {"startPath", "9"}, {"startOffset", 0},
                           {"syncType", 0}, {"pagePercent", 10}, {"statusCd", "U"}, {"regDt", RegDt},
                           {"memo", "문장"}}));

    OrvelSyncMemoInfo memo(3, 14, 5, QStringLiteral("cfi"), 2, 1, 50, QStringLiteral("C"), RegDt);
    memo.setBackColor(QStringLiteral("#00ff00"));
    memo.setSelectedText(QStringLiteral("고른 글"));
    memo.setMemo(QStringLiteral("메모"));
    memo.setEndPath(QStringLiteral("cfi-end"));
    memo.setEndOffset(9);
    // The empty start path stays empty here, where the bookmark's null one became the chapter
    // number. The form's endPath comes from this call, not from the "cfi-end" set on the memo
    // itself.
    memo.addXPath(QStringLiteral(""), 2, QStringLiteral("/p[2]"), 9);
    EXPECT_EQ(asJson(memo.dictionary())["syncMemoXPath"].toObject(),
              QJsonObject({{"ebookSeq", 3}, {"seq", 14}, {"chapterNo", 5}, {"startPath", ""}, {"startOffset", 2},
                           {"syncType", 0}, {"pagePercent", 50}, {"statusCd", "C"}, {"regDt", RegDt},
                           {"endPath", "/p[2]"}, {"endOffset", 9}, {"backColor", "#00ff00"},
                           {"selectedText", "고른 글"}, {"memo", "메모"}}));

    // A new annotation has its extra fields empty and an empty XPath form.
    const QJsonObject highlight = asJson(OrvelSyncHighlightInfo(1, 1, 1, QStringLiteral("c"), 0, 1, 0,
                                                                QStringLiteral("C"), RegDt).dictionary());
    EXPECT_EQ(highlight["endPath"], QJsonValue(""));
    EXPECT_EQ(highlight["endOffset"], QJsonValue(0));
    // Before addXPath() the form writes just its four highlight fields. The ids, chapter and type
    // are still absent, so their keys are left out.
    EXPECT_EQ(highlight["syncHighlightXPath"].toObject(),
              QJsonObject({{"endPath", ""}, {"endOffset", 0}, {"backColor", ""}, {"selectedText", ""}}));
}

TEST_F(SyncRecordsTest, AnnotationNumbersOfAReplyAreReadAsIntegers)
{
    // Leading blanks are skipped and digits are read up to the first other character, so " 12abc"
    // gives 12. Fractions are cut towards zero, so -3.9 gives -3, and text without digits, arrays
    // and objects give 0.
    const struct {
        const char *seq;
        int read;
    } cases[] = {{"7", 7}, {"\"7\"", 7}, {"\" 12abc\"", 12}, {"-3.9", -3}, {"\"abc\"", 0}, {"[1]", 0},
                 {"{}", 0}};
    for (const auto &c : cases) {
        // The case text is pasted in as raw JSON, so its own quotes decide whether seq arrives as
        // a number or as a string.
        const OrvelSyncHighlightInfo highlight(parsed((QByteArray(R"({"seq":)") + c.seq + "}").constData()));
        EXPECT_EQ(json(highlight.seq()), QJsonValue(c.read)) << c.seq;
    }
    const OrvelSyncBookmarkInfo missing(QVariantMap{});
    // A missing number reads as 0 and cannot be told from a real 0, whereas a missing text stays
    // invalid.
    EXPECT_EQ(json(missing.seq()), QJsonValue(0));
    EXPECT_FALSE(missing.startPath().isValid()) << "texts stay absent";
    // The XPath form exists even for an empty reply. Its memo is then an empty text, but its
    // chapter is absent.
    EXPECT_EQ(json(missing.syncBookmarkXPath()->memo()), QJsonValue(""));
    EXPECT_FALSE(missing.syncBookmarkXPath()->chapterNo().isValid());

    // Texts are taken as received, numbers included.
    const OrvelSyncMemoInfo memo(parsed(R"({"memo":12,"backColor":"STORKE","syncMemoXPath":"none"})"));
    EXPECT_EQ(json(memo.memo()), QJsonValue(12));
    EXPECT_EQ(json(memo.backColor()), QJsonValue("STORKE"));
    // The form is still created, just without values, so the pointer can be followed here.
    EXPECT_FALSE(memo.syncMemoXPath()->seq().isValid()) << "an XPath part that is not an object";
}

TEST_F(SyncRecordsTest, AReplyPositionKeepsItsTypesAndItsAbsences)
{
    const OrvelSyncLastReadInfo position(parsed(
        R"({"chapterNo":"6","seq":4,"startPath":"","syncLastpageXpath":{"startOffset":"9"}})"));
    // A position does not convert its own numbers as annotations do: "6" stays a text and 4 stays
    // a number.
    EXPECT_EQ(json(position.chapterNo()), QJsonValue("6"));
    EXPECT_EQ(json(position.seq()), QJsonValue(4));
    EXPECT_EQ(json(position.startPath()), QJsonValue(""));
    EXPECT_FALSE(position.syncType().isValid());
    EXPECT_FALSE(position.regDt().isValid());
    ASSERT_NE(position.syncLastpageXpath(), nullptr);
    // The nested part has no startPath, so the owner's chapter "6" stands in. Its startOffset,
    // sent as "9", is converted to the number 9.
    EXPECT_EQ(json(position.syncLastpageXpath()->startPath()), QJsonValue("6")) << "no XPath: the chapter number";
    EXPECT_EQ(json(position.syncLastpageXpath()->startOffset()), QJsonValue(9));
    EXPECT_EQ(position.dictionary().value(QStringLiteral("syncType")), QVariant()) << "an absent type is not written";

    // For a position, an XPath part that is not an object leaves a null pointer, where a memo gets
    // an empty form. Code using it has to check first.
    EXPECT_EQ(OrvelSyncLastReadInfo(parsed(R"({"syncLastpageXpath":[1]})")).syncLastpageXpath(), nullptr);
}

TEST_F(SyncRecordsTest, StatusRecordsNameTheirComputer)
{
    // This constructor adds the computer's name and id by itself. The one taking a reply does not,
    // so a missing device id stays absent instead of naming this computer.
    const OrvelSyncAnnotationStatusInfo own(QStringLiteral("2"), QStringLiteral("23"), RegDt);
    EXPECT_EQ(asJson(own.dictionary()),
              QJsonObject({{"syncTypeCd", "2"}, {"lastUpdateSeq", "23"}, {"lastUpdateDate", RegDt},
                           {"LastUpdateDeviceName", "Reading Room"}, {"lastUpdateDeviceId", "3f2a-device"}}));

    const OrvelSyncAnnotationStatusInfo received(parsed(R"({"syncTypeCd":"1","LastUpdateDeviceName":"Office PC"})"));
    // The capital L is part of the key. Map lookups are case-sensitive, so it has to match both
    // when reading and when writing.
    EXPECT_EQ(json(received.LastUpdateDeviceName()), QJsonValue("Office PC"));
    EXPECT_FALSE(received.lastUpdateDeviceId().isValid());
    EXPECT_EQ(asJson(received.dictionary()), QJsonObject({{"syncTypeCd", "1"}, {"LastUpdateDeviceName", "Office PC"}}));
}
