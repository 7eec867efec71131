/*
 * Exercises CoreBookClubBookInfo, a purchase record with extra book club fields, from the JSON
 * element it is built from to later updates and copies. Records are made through clubTitle with
 * one fixed account, then checked field by field or, for the fixture cases, through the table from
 * fields() and expectFields. The update and copy tests look at both sides: what comes over from
 * the other record and what is kept or dropped. Each test runs with its own set of model doubles,
 * whose manager supplies the thumbnail folder that the field comparison takes.
 */
#include "BaseInstallItem.h"
#include "CoreBookClubBookInfo.h"
#include "FixtureFields.h"
#include "ModelTestDoubles.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using ModelFixtures::dateValue;

namespace {

using Record = CoreBookClubBookInfo;

// The table is a function-local static, so it is built on the first call and the same object is
// returned afterwards. Most club dates appear twice, as text and as parsed value, because the two
// can differ, as the copy test below shows.
const FieldTable<Record> &fields()
{
    static const FieldTable<Record> table = {
        FIELD_VALUE(epubid), FIELD_VALUE(isCancel), FIELD_TEXT(uniqueId), FIELD_TEXT(syncDateStr),
        FIELD_TEXT(bookClubEndDateStr), FIELD_TEXT(ebookDateStr), FIELD_TEXT(regDateStr),
        FIELD_TEXT(ebookSelectDateStr), FIELD_DATE(syncDate), FIELD_DATE(bookClubEndDate), FIELD_DATE(ebookDate),
        FIELD_DATE(regDate), FIELD_DATE(ebookSelectDate),
    };
    return table;
}

// The three account texts are the same for every record, so two records made here differ because
// of their elements and not because of the account.
CoreBookClubBookInfo clubTitle(const QJsonObject &element)
{
    return CoreBookClubBookInfo(element, QStringLiteral("mivo_paxel"), QStringLiteral("reader"), QStringLiteral("9"));
}

class CoreBookClubBookInfoTest : public ::testing::Test {
protected:
    // Google Test creates a new fixture object per test, so the doubles are set up before each
    // test body and torn down after it.
    ModelDoublesScope doubles;
};

TEST_F(CoreBookClubBookInfoTest, ReadsTheClubKeysAsTheFixturesSay)
{
    for (const QJsonValue &entry : ModelFixtures::load(QStringLiteral("club_elements.json"))) {
        const QJsonObject testCase = entry.toObject();
        // All fixture cases run in one test body; the trace adds the case name to a failure
        // message, which would otherwise not tell which element was wrong.
        SCOPED_TRACE(testCase.value(QStringLiteral("case")).toString().toStdString());
        const CoreBookClubBookInfo record = clubTitle(testCase.value(QStringLiteral("element")).toObject());
        expectFields(testCase, record, fields(), doubles.manager.thumbnailFolder);
    }
}

TEST_F(CoreBookClubBookInfoTest, VolumesOfAClubSetArePlainPurchaseRecords)
{
    const CoreBookClubBookInfo root = clubTitle(ModelFixtures::load(QStringLiteral("club_set.json")).at(0).toObject());
    EXPECT_EQ(root.epubid, 5);
    ASSERT_EQ(root.setEbookList.size(), 2);
    for (const auto &volume : root.setEbookList) {
        // The cast gives null when the object is not a club record. The root is one, but its
        // volumes must be created as the base type, so code walking setEbookList cannot expect
        // club fields there.
        EXPECT_EQ(dynamic_cast<CoreBookClubBookInfo *>(volume.get()), nullptr);
        EXPECT_EQ(volume->parentCode, root.uniqueId);
    }
    EXPECT_EQ(root.dFileSize, 30.0);
}

TEST_F(CoreBookClubBookInfoTest, SelectionTakesOverTheReplyButKeepsTheIdentity)
{
    CoreBookClubBookInfo record = clubTitle(QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("OLD")},
                                                        {QStringLiteral("userSelected"), 2}});
    // Taken before the update, because the reply carries another sellerOrderCd and the check needs
    // the id as it stood under OLD.
    const QString identity = record.uniqueId;
    const CoreBookClubBookInfo reply = clubTitle(QJsonObject{
        {QStringLiteral("sellerOrderCd"), QStringLiteral("NEW")},
        {QStringLiteral("ebookId"), QStringLiteral("E-1")},
        {QStringLiteral("ebookCode"), 41},
        {QStringLiteral("epubid"), 42},
        {QStringLiteral("purchaseListSeq"), 43},
        {QStringLiteral("rentPeriod"), 30},
        {QStringLiteral("rentEndDate"), QStringLiteral("2021-04-03 00:00:00")},
        {QStringLiteral("selectDate"), QStringLiteral("2021-03-04 05:06:07")},
        {QStringLiteral("userSelected"), 1},
        {QStringLiteral("title"), QStringLiteral("not taken")},
    });

    // The reply's order code, ids, rent data and selection date replace the old values, but the id
    // is not generated again and the title is left out. Whoever looks the record up by uniqueId
    // therefore still finds it.
    record.UpdateSelectInfo(reply);

    EXPECT_EQ(record.uniqueId, identity);
    EXPECT_EQ(record.sellerOrderCd, QStringLiteral("NEW"));
    EXPECT_EQ(record.ebookId, QStringLiteral("E-1"));
    EXPECT_EQ(record.ebookCode, 41);
    EXPECT_EQ(record.epubid, 42);
    EXPECT_EQ(record.purchaseListSeq, 43);
    EXPECT_EQ(record.rentPeriod, 30);
    EXPECT_EQ(dateValue(record.rentEndDate), QJsonValue(QStringLiteral("2021-04-03 00:00:00")));
    EXPECT_EQ(dateValue(record.ebookSelectDate), QJsonValue(QStringLiteral("2021-03-04 05:06:07")));
    EXPECT_EQ(dateValue(record.orderDate), QJsonValue(QStringLiteral("distantPast")));
    EXPECT_TRUE(record.userSelected);
    EXPECT_EQ(record.title, QStringLiteral(""));
}

TEST_F(CoreBookClubBookInfoTest, UpdateKeepsTheDownloadStateAndTakesTheClubFields)
{
    CoreBookClubBookInfo record = clubTitle(QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("A")}});
    record.cellType = CorePurchaseInfo::Installing;
    record.progress = 0.75;
    record.installItem = std::make_shared<BaseInstallItem>();
    // A second pointer to the same item, so that the comparison after the update shows the very
    // object was kept and not replaced by an equal one.
    const auto item = record.installItem;
    const CoreBookClubBookInfo fresh = clubTitle(QJsonObject{
        {QStringLiteral("sellerOrderCd"), QStringLiteral("A")},
        {QStringLiteral("title"), QStringLiteral("new")},
        {QStringLiteral("isCancel"), 1},
        {QStringLiteral("bookclubEndDate"), QStringLiteral("2021-12-31 23:59:59")},
    });

    record.UpdateInfo(fresh);

    EXPECT_EQ(record.cellType, CorePurchaseInfo::Installing);
    EXPECT_EQ(record.progress, 0.75);
    EXPECT_EQ(record.installItem, item);
    EXPECT_EQ(record.title, QStringLiteral("new"));
    EXPECT_TRUE(record.isCancel);
    EXPECT_EQ(dateValue(record.bookClubEndDate), QJsonValue(QStringLiteral("2021-12-31 23:59:59")));
    // Neither element has a regDate, and the date still reads as the distant past. In a copy made
    // by initWithInfo the same field is invalid instead.
    EXPECT_EQ(dateValue(record.regDate), QJsonValue(QStringLiteral("distantPast")));
}

TEST_F(CoreBookClubBookInfoTest, CopyTakesOnlySomeClubFields)
{
    const CoreBookClubBookInfo original = clubTitle(QJsonObject{
        {QStringLiteral("epubid"), 8}, {QStringLiteral("isCancel"), 1},
        {QStringLiteral("syncDate"), QStringLiteral("2021-03-04 05:06:07")},
        {QStringLiteral("regDate"), QStringLiteral("2021-03-01 00:00:00")}});
    const std::shared_ptr<CoreBookClubBookInfo> made = CoreBookClubBookInfo::initWithInfo(original);
    const CoreBookClubBookInfo &copy = *made;
    EXPECT_EQ(copy.epubid, 8);
    EXPECT_TRUE(copy.isCancel);
    EXPECT_EQ(copy.syncDate, original.syncDate);
    // The copy gets syncDate as a value but not the text it came from, so the date of a copy
    // cannot be rebuilt from syncDateStr.
    EXPECT_TRUE(copy.syncDateStr.isNull());
    EXPECT_FALSE(copy.regDate.isValid());
    EXPECT_EQ(copy.uniqueId, original.uniqueId);
}

} // namespace
