#include "CoreBookClubBookInfo.h"

#include "RecordValues.h"
#include "ReplyValue.h"

using RecordValues::presentText;
using RecordValues::takeDate;

CoreBookClubBookInfo::CoreBookClubBookInfo() = default;

CoreBookClubBookInfo::CoreBookClubBookInfo(const QJsonObject &element, const QString &storeId,
                                           const QString &userId, const QString &userNo)
    : CorePurchaseInfo(element, storeId, userId, userNo)
{
    addBookClubItem(element);
}

CoreBookClubBookInfo::CoreBookClubBookInfo(const QJsonObject &element, const QString &storeId,
                                           const QString &userId, const QString &userNo,
                                           const QString &parentCode)
    : CorePurchaseInfo(element, storeId, userId, userNo, parentCode)
{
    addBookClubItem(element);
}

CoreBookClubBookInfo::CoreBookClubBookInfo(CopyOf tag, const CoreBookClubBookInfo &info)
    : CorePurchaseInfo(tag, info)
    , epubid(info.epubid)
    , isCancel(info.isCancel)
    , syncDate(info.syncDate)
    , bookClubEndDate(info.bookClubEndDate)
{
}

std::shared_ptr<CoreBookClubBookInfo> CoreBookClubBookInfo::initWithInfo(const CoreBookClubBookInfo &info)
{
    return std::shared_ptr<CoreBookClubBookInfo>(new CoreBookClubBookInfo(CopyOf{}, info));
}

CoreBookClubBookInfo::CoreBookClubBookInfo(CopyOf tag, const CorePurchaseInfo &volume)
    : CorePurchaseInfo(tag, volume)
{
    isCdnUpload = volume.isCdnUpload;
    orderDate = volume.orderDate;
    rentStartDate = volume.rentStartDate;
    rentEndDate = volume.rentEndDate;
    setEbookList = volume.setEbookList;
    addBookClubItem(QJsonObject());
}

std::shared_ptr<CoreBookClubBookInfo> CoreBookClubBookInfo::fromVolume(const CorePurchaseInfo &volume)
{
    return std::shared_ptr<CoreBookClubBookInfo>(new CoreBookClubBookInfo(CopyOf{}, volume));
}

void CoreBookClubBookInfo::addBookClubItem(const QJsonObject &element)
{
    epubid = ReplyValue::intForKey(element, QStringLiteral("epubid"), -1);
    takeDate(syncDateStr, syncDate, ReplyValue::textForKey(element, QStringLiteral("syncDate")));
    // The flag keeps only the low byte of the number it was sent as.
    isCancel = (ReplyValue::intForKey(element, QStringLiteral("isCancel"), 0) & 0xff) != 0;
    takeDate(bookClubEndDateStr, bookClubEndDate, ReplyValue::textForKey(element, QStringLiteral("bookclubEndDate")));
    takeDate(ebookDateStr, ebookDate, ReplyValue::textForKey(element, QStringLiteral("ebookDate")));
    takeDate(regDateStr, regDate, ReplyValue::textForKey(element, QStringLiteral("regDate")));
    takeDate(ebookSelectDateStr, ebookSelectDate, ReplyValue::textForKey(element, QStringLiteral("selectDate")));
}

void CoreBookClubBookInfo::addChildBookClubItem(const QJsonObject &element, const QString &parentCode)
{
    setChildItem(std::make_shared<CoreBookClubBookInfo>(element, storeId, userId, userNo, parentCode));
}

void CoreBookClubBookInfo::UpdateInfo(const CoreBookClubBookInfo &info)
{
    CorePurchaseInfo::UpdateInfo(info);
    epubid = info.epubid;
    isCancel = info.isCancel;
    takeDate(syncDateStr, syncDate, info.syncDateStr);
    takeDate(bookClubEndDateStr, bookClubEndDate, info.bookClubEndDateStr);
    takeDate(ebookDateStr, ebookDate, info.ebookDateStr);
    takeDate(regDateStr, regDate, info.regDateStr);
    takeDate(ebookSelectDateStr, ebookSelectDate, info.ebookSelectDateStr);
}

void CoreBookClubBookInfo::UpdateSelectInfo(const CoreBookClubBookInfo &info)
{
    ebookId = presentText(info.ebookId);
    ebookCode = info.ebookCode;
    epubid = info.epubid;
    purchaseListSeq = info.purchaseListSeq;
    takeDate(orderDateStr, orderDate, info.orderDateStr);
    takeDate(regDateStr, regDate, info.regDateStr);
    rentPeriod = info.rentPeriod;
    takeDate(rentEndDateStr, rentEndDate, info.rentEndDateStr);
    takeDate(rentStartDateStr, rentStartDate, info.rentStartDateStr);
    takeDate(ebookSelectDateStr, ebookSelectDate, info.ebookSelectDateStr);
    sellerOrderCd = presentText(info.sellerOrderCd);
    userSelected = info.userSelected;
}
