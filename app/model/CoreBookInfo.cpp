#include "CoreBookInfo.h"

#include "RecordValues.h"
#include "TextValue.h"
#include "UserBookInfo.h"

using RecordValues::presentText;

CoreBookInfo::CoreBookInfo() = default;

CoreBookInfo::CoreBookInfo(const CorePurchaseInfo &purchase)
    : CorePurchaseInfo(CopyOf{}, purchase)
{
    setupDefault();
}

CoreBookInfo::CoreBookInfo(const UserBookInfo &info, const QString &storeID, const QString &userID,
                           const QString &userNO)
{
    setupDefault();
    orderDate = downloadDate;
    orderDateStr = downloadDateStr;
    authorName = presentText(info.writer);
    contentsType = presentText(info.contentsType);
    title = presentText(info.title);
    fileSize = TextValue::intValue(info.fileSize);
    savePath = presentText(info.savePath);
    bookShelfId = presentText(info.bookshelfId);
    publishingName = presentText(info.publisher);
    thumbnailPath = presentText(info.thumbPath);
    saleType = 4;
    purchaseStatusCd = QStringLiteral("C");
    ebookCode = info.ebookCode;
    productCode = info.productCode;
    parentCode = QStringLiteral("");
    categoryNo = QStringLiteral("");
    ebookId = presentText(info.ebookID);
    storeId = presentText(storeID);
    userId = presentText(userID);
    userNo = presentText(userNO);
    sellerOrderCd = QString::number(info.ebookCode);
    generateUniqueID();
    if (ebookId.isEmpty())
        ebookId = uniqueId;
}

void CoreBookInfo::setupDefault()
{
    bookShelfId = QStringLiteral("");
    downloadDate = QDateTime::currentDateTime();
    downloadDateStr = RecordValues::dateTimeText(downloadDate);
    editAnnotationDate = QString();
    favor = 0;
    finishRead = NeverOpened;
    finishReadCount = 0;
    finishReadDate = QDateTime();
    finishReadDateStr = QStringLiteral("");
    lastReadCFI = QStringLiteral("");
    lastReadDate = QDateTime();
    lastReadDateStr = QStringLiteral("");
    lastReadFileIndex = 0;
    lastReadOffset = 0;
    lastReadPercent = 0;
    lastReadPosType = 1;
    lastReadSeq = 0;
    lastReadUpdateDate = QDateTime();
    lastReadUpdateDateStr = QStringLiteral("");
    lastReadXPath = QStringLiteral("");
    lastUpdateDate = QDateTime();
    lastUpdateDateStr = QStringLiteral("");
    orderType = 1;
    savePath = QStringLiteral("");
    seq = 0;
    statusCd = QStringLiteral("C");
    productCode = 0;
    tempLastReadCFI = QStringLiteral("");
    tempLastReadXPath = QStringLiteral("");
    tempLastReadOffset = 0;
    tempLastReadFileIndex = 0;
    tempLastReadPosType = 1;
    tempLastReadPercent = 0;
}

void CoreBookInfo::AddBook(const std::shared_ptr<CoreBookInfo> &book)
{
    setChildItem(book);
}

QString CoreBookInfo::getThumbnailUrl() const
{
    if (isUser())
        return QStringLiteral("");
    return CorePurchaseInfo::getThumbnailUrl();
}
