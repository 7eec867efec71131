#pragma once

#include "CorePurchaseInfo.h"

class CoreBookClubBookInfo;

using CoreBookClubBookInfoMap = QMap<QString, std::shared_ptr<CoreBookClubBookInfo>>;

// One title of the book-club list: a purchase record with the club's own
// fields. Each club date is held as the store's text and as a date; an empty
// text goes with the distant past.
class CoreBookClubBookInfo : public CorePurchaseInfo {
public:
    // A plain record (database load).
    CoreBookClubBookInfo();
    // A title read from one element of the book-club reply: every purchase
    // key first (identity, cover path, volumes), then the club keys.
    CoreBookClubBookInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                         const QString &userNo);
    CoreBookClubBookInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                         const QString &userNo, const QString &parentCode);
    // A copy of another title: the purchase record's copy
    // (CorePurchaseInfo::initWithInfo) plus epubid, syncDate, isCancel and
    // bookClubEndDate; the club texts and other club dates are not copied.
    static std::shared_ptr<CoreBookClubBookInfo> initWithInfo(const CoreBookClubBookInfo &info);
    // The club list's record of a set's volume, which the reply reads as a
    // plain purchase record: every purchase field (download state, volumes
    // and dates as they stand), the club fields as a reply without them
    // gives them.
    static std::shared_ptr<CoreBookClubBookInfo> fromVolume(const CorePurchaseInfo &volume);

    void addBookClubItem(const QJsonObject &element);
    void addChildBookClubItem(const QJsonObject &element, const QString &parentCode);

    using CorePurchaseInfo::UpdateInfo;
    // Refreshes the store data and the club fields, keeping the download state.
    void UpdateInfo(const CoreBookClubBookInfo &info);
    // Takes over the result of a title selection; the identity stays, so the
    // record stays under its key.
    void UpdateSelectInfo(const CoreBookClubBookInfo &info);

    // -1 when the reply has none.
    int epubid = 0;
    bool isCancel = false;
    QString syncDateStr;
    RecordDate syncDate;
    QString bookClubEndDateStr;
    RecordDate bookClubEndDate;
    QString ebookDateStr;
    RecordDate ebookDate;
    QString regDateStr;
    RecordDate regDate;
    QString ebookSelectDateStr;
    RecordDate ebookSelectDate;

protected:
    CoreBookClubBookInfo(CopyOf, const CoreBookClubBookInfo &info);
    CoreBookClubBookInfo(CopyOf, const CorePurchaseInfo &volume);
};
