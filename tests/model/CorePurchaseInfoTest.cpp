/*
 * Tests CorePurchaseInfo, the record made from one element of a purchase reply together with a
 * store id, user id and user number. Construction reads the fields, derives uniqueId and, for a
 * set, builds the volumes beneath the root. After that the tests follow a record through its later
 * life: fresh volumes merged with a dictionary of known ones, copying by initWithInfo, and
 * UpdateInfo during a download. In all of these the line runs between data from the store, which
 * is replaced, and download state, which is kept.
 */
#include "BaseInstallItem.h"
#include "CorePurchaseInfo.h"
#include "DownloadStateCell.h"
#include "FixtureFields.h"
#include "ModelTestDoubles.h"
#include "RecordValues.h"

#include <QJsonObject>
#include <QObject>

#include <gtest/gtest.h>

#include <type_traits>

#include <tuple>

namespace {

using Record = CorePurchaseInfo;

// The record's values under the names the fixtures use.
const FieldTable<Record> &fields()
{
    // Plain members are read directly, while the FIELD_CALL entries call a method, so derived
    // answers such as isEpub are checked against the fixtures too. The last entry needs its own
    // lambda because it reports the size of the volume list and not a member.
    static const FieldTable<Record> table = {
        FIELD_VALUE(purchaseListSeq), FIELD_VALUE(orderSeq), FIELD_VALUE(orderDetailSeq), FIELD_VALUE(productType),
        FIELD_VALUE(productCode), FIELD_VALUE(ebookCode), FIELD_VALUE(download), FIELD_VALUE(isCdnUpload),
        FIELD_VALUE(saleType), FIELD_VALUE(fileSize), FIELD_VALUE(rating), FIELD_VALUE(serialNumber),
        FIELD_VALUE(rentPeriod), FIELD_VALUE(orderType), FIELD_VALUE(isDisplay), FIELD_VALUE(seriesCode),
        FIELD_VALUE(readDirection), FIELD_VALUE(supportTTS), FIELD_VALUE(version), FIELD_VALUE(contentsSubType),
        FIELD_VALUE(ebookSeq), FIELD_VALUE(cellType), FIELD_VALUE(dFileSize), FIELD_VALUE(userSelected),
        FIELD_VALUE(isDownloadLimit), FIELD_TEXT(sellerOrderCd), FIELD_TEXT(ebookId), FIELD_TEXT(contentsType),
        FIELD_TEXT(categoryNo), FIELD_TEXT(title), FIELD_TEXT(authorName), FIELD_TEXT(publishingName),
        FIELD_TEXT(bookDescription), FIELD_TEXT(language), FIELD_TEXT(orderDateStr), FIELD_TEXT(rentEndDateStr),
        FIELD_TEXT(rentStartDateStr), FIELD_TEXT(thumbnailUrl), FIELD_TEXT(purchaseStatusCd), FIELD_TEXT(coverUrl),
        FIELD_TEXT(parentCode), FIELD_TEXT(storeId), FIELD_TEXT(userId), FIELD_TEXT(userNo),
        FIELD_TEXT(thumbnailPath), FIELD_TEXT(uniqueId), FIELD_DATE(orderDate), FIELD_DATE(rentEndDate),
        FIELD_DATE(rentStartDate), FIELD_CALL(isEpub), FIELD_CALL(isPDF), FIELD_CALL(isComic), FIELD_CALL(isZip),
        FIELD_CALL(fileType), FIELD_CALL(isGroupRoot), FIELD_CALL(isUser), FIELD_CALL(isFlatBook),
        FIELD_CALL(isUserSelected), FIELD_CALL(readyToDownload), FIELD_CALL(getThumbnailUrl),
        {QStringLiteral("volumes"), [](const CorePurchaseInfo &r) { return QJsonValue(r.setEbookList.size()); }},
    };
    return table;
}

class CorePurchaseInfoTest : public ::testing::Test {
protected:
    ModelDoublesScope doubles;
};

TEST_F(CorePurchaseInfoTest, ReadsReplyElementsAsTheFixturesSay)
{
    for (const QJsonValue &entry : ModelFixtures::load(QStringLiteral("purchase_elements.json"))) {
        const QJsonObject testCase = entry.toObject();
        // The three texts are used by position: store id, user id, user number.
        const QJsonArray account = testCase.value(QStringLiteral("account")).toArray();
        SCOPED_TRACE(testCase.value(QStringLiteral("case")).toString().toStdString());
        const CorePurchaseInfo record(testCase.value(QStringLiteral("element")).toObject(), account[0].toString(),
                                      account[1].toString(), account[2].toString());
        expectFields(testCase, record, fields(), doubles.manager.thumbnailFolder);
    }
}

TEST_F(CorePurchaseInfoTest, IdentityNeedsStoreIdAndUserNumber)
{
    CorePurchaseInfo record(QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("X1")}},
                            QStringLiteral("st"), QStringLiteral("u"), QStringLiteral("9"));
    // A marker that generateUniqueID would overwrite if it ran to its end. It stays while either
    // the user number or the store id is null.
    record.uniqueId = QStringLiteral("kept");
    // Null, not merely empty: an empty text is accepted, as the id "--0-0-0-" in a later test
    // shows.
    record.userNo = QString();
    record.generateUniqueID();
    EXPECT_EQ(record.uniqueId, QStringLiteral("kept"));
    record.userNo = QStringLiteral("9");
    record.storeId = QString();
    record.generateUniqueID();
    EXPECT_EQ(record.uniqueId, QStringLiteral("kept"));
}

TEST_F(CorePurchaseInfoTest, SetRootHoldsItsVolumesAndTheirTotalSize)
{
    const QJsonObject element = ModelFixtures::load(QStringLiteral("purchase_set.json")).at(0).toObject();
    const CorePurchaseInfo root(element, QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"));

    EXPECT_EQ(root.uniqueId, QStringLiteral("st-9-0-700-0-1614801967.000000-700"));
    EXPECT_TRUE(root.isGroupRoot());
    // The root's size is the sum over its volumes. The second has 2500, which leaves 1000 for the
    // first.
    EXPECT_EQ(root.dFileSize, 3500.0);
    // Ends the test here on a wrong count, before the loop reads entries 0 and 1.
    ASSERT_EQ(root.setEbookList.size(), 2);
    // The last part of an id can contain a dash itself, as in "S-1", so splitting an id at its
    // dashes does not give its parts back.
    const QStringList ids = {QStringLiteral("st-9-1-701-1-S-1"), QStringLiteral("st-9-2-702-1-S-2")};
    for (int i = 0; i < 2; ++i) {
        const CorePurchaseInfo &volume = *root.setEbookList[i];
        EXPECT_EQ(volume.uniqueId, ids[i]);
        // A volume refers to its root by the root's uniqueId, so the root's id has to be known
        // before its volumes are built.
        EXPECT_EQ(volume.parentCode, root.uniqueId);
        EXPECT_EQ(volume.storeId, root.storeId);
        EXPECT_EQ(volume.userId, root.userId);
        EXPECT_EQ(volume.userNo, root.userNo);
        EXPECT_FALSE(volume.isGroupRoot());
    }
    EXPECT_EQ(root.setEbookList[1]->fileSize, 2500);
}

TEST_F(CorePurchaseInfoTest, AbsentAccountTextsBecomeEmpty)
{
    const CorePurchaseInfo record(QJsonObject{}, QString(), QString(), QString());
    EXPECT_FALSE(record.storeId.isNull());
    EXPECT_FALSE(record.parentCode.isNull());
    // The null account texts have become empty, so the id is generated after all: two empty texts,
    // three zeros and an empty order code, joined by dashes.
    EXPECT_EQ(record.uniqueId, QStringLiteral("--0-0-0-"));
}

// Only the order code and the status vary. The account and the parent code "root" are fixed, so
// the volumes' ids differ by their order code alone.
std::shared_ptr<CorePurchaseInfo> volumeWith(const QString &sellerOrderCd, const QString &status)
{
    return std::make_shared<CorePurchaseInfo>(
        QJsonObject{{QStringLiteral("sellerOrderCd"), sellerOrderCd}, {QStringLiteral("purchaseStatusCd"), status}},
        QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"), QStringLiteral("root"));
}

TEST_F(CorePurchaseInfoTest, FreshVolumesTakeTheKnownDownloadStateAndReplaceTheKnownRecords)
{
    CorePurchaseInfo root;
    root.setChildItem(volumeWith(QStringLiteral("A"), QStringLiteral("U")));
    root.setChildItem(volumeWith(QStringLiteral("B"), QStringLiteral("D")));
    root.setChildItem(volumeWith(QStringLiteral("C"), QStringLiteral("C")));
    // A reference to the root's own list, so the checks after the merge look at the volumes the
    // root really holds.
    const auto &fresh = root.setEbookList;

    // The dictionary stands for what is known before the reply: the first volume half loaded, the
    // second finished, and an unrelated entry. The third volume is left out on purpose.
    CorePurchaseInfoMap known;
    for (const auto &[id, state, progress] : {std::tuple{fresh[0]->uniqueId, 2, 0.5}, std::tuple{fresh[1]->uniqueId, 4, 1.0}}) {
        auto record = std::make_shared<CorePurchaseInfo>();
        record->cellType = state;
        record->progress = progress;
        known.insert(id, record);
    }
    known.insert(QStringLiteral("other"), std::make_shared<CorePurchaseInfo>());

    // Works in both directions: the volumes receive state and progress from the dictionary, and
    // the dictionary, passed by reference, is changed to match the volumes.
    root.CheckNUpdateForChildItems(known);

    EXPECT_EQ(fresh[0]->cellType, 2);
    EXPECT_EQ(fresh[0]->progress, 0.5);
    // The entry now points to the fresh volume itself, so later changes to that volume are seen by
    // whoever uses the dictionary. The record inserted above has been dropped from it.
    EXPECT_EQ(known.value(fresh[0]->uniqueId), fresh[0]);
    // The volume the store removed takes the state but leaves the dictionary.
    EXPECT_EQ(fresh[1]->cellType, 4);
    EXPECT_EQ(fresh[1]->progress, 1.0);
    EXPECT_FALSE(known.contains(fresh[1]->uniqueId));
    // A volume nobody knew is left alone.
    EXPECT_EQ(fresh[2]->cellType, 0);
    EXPECT_FALSE(known.contains(fresh[2]->uniqueId));
    EXPECT_TRUE(known.contains(QStringLiteral("other")));
    // Just one save takes place. The volume with status "D" and the one missing from the
    // dictionary are not written.
    EXPECT_EQ(doubles.database.savedPurchases, QStringList{fresh[0]->uniqueId});
}

// A list row as the screens make them: a widget-like object with the interface.
class FakeRow : public QObject, public DownloadStateCell {
public:
    QObject *rowObject() override { return this; }
};

// Fills everything a running download attaches to a record: state, progress, both rows, an install
// item and a volume. The copy and update tests can then see which of these survive. The row
// belongs to the caller and is only pointed to.
std::shared_ptr<CorePurchaseInfo> downloadingRecord(FakeRow &row)
{
    auto record = std::make_shared<CorePurchaseInfo>(
        QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("X1")},
                    {QStringLiteral("orderDate"), QStringLiteral("2021-03-04 05:06:07")},
                    {QStringLiteral("title"), QStringLiteral("old")}},
        QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"));
    record->cellType = CorePurchaseInfo::Downloading;
    record->progress = 0.25;
    record->setCell(&row);
    record->setDownloadCell(&row);
    record->installItem = std::make_shared<BaseInstallItem>();
    record->setChildItem(std::make_shared<CorePurchaseInfo>());
    return record;
}

TEST_F(CorePurchaseInfoTest, CopyTakesIdentityAndDownloadStateButNoRowsItemOrVolumes)
{
    FakeRow row;
    const auto original = downloadingRecord(row);
    // Text and date are made to disagree, which shows which of the two a copy relies on.
    original->rentEndDateStr = QStringLiteral("");
    original->rentEndDate = RecordValues::distantPast();

    const std::shared_ptr<CorePurchaseInfo> made = CorePurchaseInfo::initWithInfo(*original);
    const CorePurchaseInfo &copy = *made;
    // Checked while compiling: an accidental copy, such as passing a record by value, does not
    // build. A copy has to be asked for through initWithInfo.
    static_assert(!std::is_copy_constructible_v<CorePurchaseInfo>, "records are copied only by name");

    // The id and the download state come along, but nothing that ties the original to the screen
    // or to its running installation.
    EXPECT_EQ(copy.uniqueId, original->uniqueId);
    EXPECT_EQ(copy.cellType, CorePurchaseInfo::Downloading);
    EXPECT_EQ(copy.progress, 0.25);
    EXPECT_EQ(copy.cell(), nullptr);
    EXPECT_EQ(copy.downloadCell(), nullptr);
    EXPECT_EQ(copy.installItem, nullptr);
    EXPECT_TRUE(copy.setEbookList.isEmpty());
    // Not carried over: the copy has 0, while the record in the update test below holds 1.
    EXPECT_EQ(copy.isCdnUpload, 0);
    EXPECT_EQ(copy.orderDate, original->orderDate);
    // Copies read their dates again: an empty text gives no date at all.
    EXPECT_FALSE(copy.rentEndDate.isValid());
    EXPECT_FALSE(copy.thumbnailPath.isNull());
}

TEST_F(CorePurchaseInfoTest, UpdateKeepsTheRunningDownload)
{
    FakeRow row;
    const auto record = downloadingRecord(row);
    const auto item = record->installItem;
    CorePurchaseInfo fresh(QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("X1")},
                                       {QStringLiteral("title"), QStringLiteral("new")}},
                           QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"));
    // These values contradict the running download, so finding Downloading and 0.25 afterwards
    // proves that they were not taken over.
    fresh.cellType = CorePurchaseInfo::NotDownloaded;
    fresh.progress = 0.0;

    // Replaces the store's data in place. The object stays the same, so rows and others that point
    // to it need not be told.
    record->UpdateInfo(fresh);

    EXPECT_EQ(record->title, QStringLiteral("new"));
    EXPECT_EQ(record->cellType, CorePurchaseInfo::Downloading);
    EXPECT_EQ(record->progress, 0.25);
    EXPECT_EQ(record->cell(), &row);
    EXPECT_EQ(record->downloadCell(), &row);
    EXPECT_EQ(record->installItem, item);
    EXPECT_EQ(record->isCdnUpload, 1);
    // The newer record has no volumes, yet the existing one stays: UpdateInfo does not touch the
    // list.
    EXPECT_EQ(record->setEbookList.size(), 1);
    // The newer element has no order date, and the old one from 2021 is lost. Absent store data
    // overwrites what was there and is not skipped.
    EXPECT_FALSE(record->orderDate.isValid());
}

TEST_F(CorePurchaseInfoTest, RowReferencesDoNotOutliveTheRow)
{
    CorePurchaseInfo record;
    {
        // The inner block destroys the row while the record lives on, as happens when a screen is
        // closed during a download.
        FakeRow row;
        record.setCell(&row);
        EXPECT_EQ(record.cell(), &row);
    }
    // The record notices the row's end by itself and returns null, so a caller has to test cell()
    // each time it is used.
    EXPECT_EQ(record.cell(), nullptr);
    record.setCell(nullptr);
    EXPECT_EQ(record.cell(), nullptr);
}

TEST_F(CorePurchaseInfoTest, CheckSafetyFillsEveryAbsentText)
{
    // A default-constructed record starts with null texts, which is what checkSafety is there to
    // replace with empty ones.
    CorePurchaseInfo record;
    // The one text that already has a value; it must come through unchanged.
    record.title = QStringLiteral("kept");
    record.checkSafety();
    for (const QString &text : {record.sellerOrderCd, record.ebookId, record.contentsType, record.categoryNo,
                                record.authorName, record.publishingName, record.bookDescription, record.language,
                                record.orderDateStr, record.rentEndDateStr, record.rentStartDateStr,
                                record.thumbnailUrl, record.purchaseStatusCd, record.coverUrl, record.parentCode,
                                record.storeId, record.thumbnailPath, record.uniqueId, record.userId, record.userNo}) {
        // isEmpty is true for null texts as well, so this check is the one that shows the text was
        // filled.
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_EQ(record.title, QStringLiteral("kept"));
}

TEST_F(CorePurchaseInfoTest, WithoutDataManagerTheCoverPathStaysUnset)
{
    // Has to come before the record is built, since the cover path is worked out during
    // construction.
    CoreDataManagerInterface::setShared(nullptr);
    const CorePurchaseInfo record(QJsonObject{{QStringLiteral("coverUrl"), QStringLiteral("http://h/c.jpg")}},
                                  QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"));
    // The path is null and not empty, even though the element has a cover address. Records can be
    // built without a manager, but their users must then expect no path.
    EXPECT_TRUE(record.thumbnailPath.isNull());
}

} // namespace
