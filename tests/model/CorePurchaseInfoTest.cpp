#include "BaseInstallItem.h"
#include "CorePurchaseInfo.h"
#include "DownloadStateCell.h"
#include "ModelTestDoubles.h"
#include "RecordValues.h"

#include <QJsonObject>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <map>

using ModelFixtures::dateValue;
using ModelFixtures::textValue;

namespace {

using Field = std::function<QJsonValue(const CorePurchaseInfo &)>;

#define INT_FIELD(name) {QStringLiteral(#name), [](const CorePurchaseInfo &r) { return QJsonValue(r.name); }}
#define TEXT_FIELD(name) {QStringLiteral(#name), [](const CorePurchaseInfo &r) { return textValue(r.name); }}
#define DATE_FIELD(name) {QStringLiteral(#name), [](const CorePurchaseInfo &r) { return dateValue(r.name); }}
#define CALL_FIELD(name) {QStringLiteral(#name), [](const CorePurchaseInfo &r) { return QJsonValue(r.name()); }}

// The record's values under the names the fixtures use.
const std::map<QString, Field> &fields()
{
    static const std::map<QString, Field> table = {
        INT_FIELD(purchaseListSeq), INT_FIELD(orderSeq), INT_FIELD(orderDetailSeq), INT_FIELD(productType),
        INT_FIELD(productCode), INT_FIELD(ebookCode), INT_FIELD(download), INT_FIELD(isCdnUpload),
        INT_FIELD(saleType), INT_FIELD(fileSize), INT_FIELD(rating), INT_FIELD(serialNumber),
        INT_FIELD(rentPeriod), INT_FIELD(orderType), INT_FIELD(isDisplay), INT_FIELD(seriesCode),
        INT_FIELD(readDirection), INT_FIELD(supportTTS), INT_FIELD(version), INT_FIELD(contentsSubType),
        INT_FIELD(ebookSeq), INT_FIELD(cellType), INT_FIELD(dFileSize), INT_FIELD(userSelected),
        INT_FIELD(isDownloadLimit),
        TEXT_FIELD(sellerOrderCd), TEXT_FIELD(ebookId), TEXT_FIELD(contentsType), TEXT_FIELD(categoryNo),
        TEXT_FIELD(title), TEXT_FIELD(authorName), TEXT_FIELD(publishingName), TEXT_FIELD(bookDescription),
        TEXT_FIELD(language), TEXT_FIELD(orderDateStr), TEXT_FIELD(rentEndDateStr), TEXT_FIELD(rentStartDateStr),
        TEXT_FIELD(thumbnailUrl), TEXT_FIELD(purchaseStatusCd), TEXT_FIELD(coverUrl), TEXT_FIELD(parentCode),
        TEXT_FIELD(storeId), TEXT_FIELD(userId), TEXT_FIELD(userNo), TEXT_FIELD(thumbnailPath),
        TEXT_FIELD(uniqueId),
        DATE_FIELD(orderDate), DATE_FIELD(rentEndDate), DATE_FIELD(rentStartDate),
        CALL_FIELD(isEpub), CALL_FIELD(isPDF), CALL_FIELD(isComic), CALL_FIELD(isZip), CALL_FIELD(fileType),
        CALL_FIELD(isGroupRoot), CALL_FIELD(isUser), CALL_FIELD(isFlatBook), CALL_FIELD(isUserSelected),
        CALL_FIELD(readyToDownload), CALL_FIELD(getThumbnailUrl),
        {QStringLiteral("volumes"), [](const CorePurchaseInfo &r) { return QJsonValue(r.setEbookList.size()); }},
    };
    return table;
}

QJsonValue expected(const QJsonValue &value, const QString &thumbnailFolder)
{
    if (!value.isString())
        return value;
    return QJsonValue(value.toString().replace(QStringLiteral("{thumb}"), thumbnailFolder));
}

class CorePurchaseInfoTest : public ::testing::Test {
protected:
    ModelDoublesScope doubles;
};

TEST_F(CorePurchaseInfoTest, ReadsReplyElementsAsTheFixturesSay)
{
    for (const QJsonValue &entry : ModelFixtures::load(QStringLiteral("purchase_elements.json"))) {
        const QJsonObject testCase = entry.toObject();
        const QJsonArray account = testCase.value(QStringLiteral("account")).toArray();
        SCOPED_TRACE(testCase.value(QStringLiteral("case")).toString().toStdString());
        const CorePurchaseInfo record(testCase.value(QStringLiteral("element")).toObject(), account[0].toString(),
                                      account[1].toString(), account[2].toString());
        const QJsonObject expect = testCase.value(QStringLiteral("expect")).toObject();
        for (auto it = expect.begin(); it != expect.end(); ++it) {
            const auto field = fields().find(it.key());
            ASSERT_NE(field, fields().end()) << it.key().toStdString();
            EXPECT_EQ(field->second(record), expected(it.value(), doubles.manager.thumbnailFolder))
                << it.key().toStdString();
        }
    }
}

TEST_F(CorePurchaseInfoTest, IdentityNeedsStoreIdAndUserNumber)
{
    CorePurchaseInfo record(QJsonObject{{QStringLiteral("sellerOrderCd"), QStringLiteral("X1")}},
                            QStringLiteral("st"), QStringLiteral("u"), QStringLiteral("9"));
    record.uniqueId = QStringLiteral("kept");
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
    EXPECT_EQ(root.dFileSize, 3500.0);
    ASSERT_EQ(root.setEbookList.size(), 2);
    const QStringList ids = {QStringLiteral("st-9-1-701-1-S-1"), QStringLiteral("st-9-2-702-1-S-2")};
    for (int i = 0; i < 2; ++i) {
        const CorePurchaseInfo &volume = *root.setEbookList[i];
        EXPECT_EQ(volume.uniqueId, ids[i]);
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
    EXPECT_EQ(record.uniqueId, QStringLiteral("--0-0-0-"));
}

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
    const auto &fresh = root.setEbookList;

    CorePurchaseInfoMap known;
    for (const auto &[id, state, progress] : {std::tuple{fresh[0]->uniqueId, 2, 0.5}, std::tuple{fresh[1]->uniqueId, 4, 1.0}}) {
        auto record = std::make_shared<CorePurchaseInfo>();
        record->cellType = state;
        record->progress = progress;
        known.insert(id, record);
    }
    known.insert(QStringLiteral("other"), std::make_shared<CorePurchaseInfo>());

    root.CheckNUpdateForChildItems(known);

    EXPECT_EQ(fresh[0]->cellType, 2);
    EXPECT_EQ(fresh[0]->progress, 0.5);
    EXPECT_EQ(known.value(fresh[0]->uniqueId), fresh[0]);
    // The volume the store removed takes the state but leaves the dictionary.
    EXPECT_EQ(fresh[1]->cellType, 4);
    EXPECT_EQ(fresh[1]->progress, 1.0);
    EXPECT_FALSE(known.contains(fresh[1]->uniqueId));
    // A volume nobody knew is left alone.
    EXPECT_EQ(fresh[2]->cellType, 0);
    EXPECT_FALSE(known.contains(fresh[2]->uniqueId));
    EXPECT_TRUE(known.contains(QStringLiteral("other")));
    EXPECT_EQ(doubles.database.savedPurchases, QStringList{fresh[0]->uniqueId});
}

// A list row as the screens make them: a widget-like object with the interface.
class FakeRow : public QObject, public DownloadStateCell {
public:
    QObject *rowObject() override { return this; }
};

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
    original->rentEndDateStr = QStringLiteral("");
    original->rentEndDate = RecordValues::distantPast();

    const CorePurchaseInfo copy(*original);

    EXPECT_EQ(copy.uniqueId, original->uniqueId);
    EXPECT_EQ(copy.cellType, CorePurchaseInfo::Downloading);
    EXPECT_EQ(copy.progress, 0.25);
    EXPECT_EQ(copy.cell(), nullptr);
    EXPECT_EQ(copy.downloadCell(), nullptr);
    EXPECT_EQ(copy.installItem, nullptr);
    EXPECT_TRUE(copy.setEbookList.isEmpty());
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
    fresh.cellType = CorePurchaseInfo::NotDownloaded;
    fresh.progress = 0.0;

    record->UpdateInfo(fresh);

    EXPECT_EQ(record->title, QStringLiteral("new"));
    EXPECT_EQ(record->cellType, CorePurchaseInfo::Downloading);
    EXPECT_EQ(record->progress, 0.25);
    EXPECT_EQ(record->cell(), &row);
    EXPECT_EQ(record->downloadCell(), &row);
    EXPECT_EQ(record->installItem, item);
    EXPECT_EQ(record->isCdnUpload, 1);
    EXPECT_EQ(record->setEbookList.size(), 1);
    EXPECT_FALSE(record->orderDate.isValid());
}

TEST_F(CorePurchaseInfoTest, RowReferencesDoNotOutliveTheRow)
{
    CorePurchaseInfo record;
    {
        FakeRow row;
        record.setCell(&row);
        EXPECT_EQ(record.cell(), &row);
    }
    EXPECT_EQ(record.cell(), nullptr);
    record.setCell(nullptr);
    EXPECT_EQ(record.cell(), nullptr);
}

TEST_F(CorePurchaseInfoTest, CheckSafetyFillsEveryAbsentText)
{
    CorePurchaseInfo record;
    record.title = QStringLiteral("kept");
    record.checkSafety();
    for (const QString &text : {record.sellerOrderCd, record.ebookId, record.contentsType, record.categoryNo,
                                record.authorName, record.publishingName, record.bookDescription, record.language,
                                record.orderDateStr, record.rentEndDateStr, record.rentStartDateStr,
                                record.thumbnailUrl, record.purchaseStatusCd, record.coverUrl, record.parentCode,
                                record.storeId, record.thumbnailPath, record.uniqueId, record.userId, record.userNo}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_EQ(record.title, QStringLiteral("kept"));
}

TEST_F(CorePurchaseInfoTest, WithoutDataManagerTheCoverPathStaysUnset)
{
    CoreDataManagerInterface::setSharedInstance(nullptr);
    const CorePurchaseInfo record(QJsonObject{{QStringLiteral("coverUrl"), QStringLiteral("http://h/c.jpg")}},
                                  QStringLiteral("st"), QStringLiteral("u1"), QStringLiteral("9"));
    EXPECT_TRUE(record.thumbnailPath.isNull());
}

} // namespace
