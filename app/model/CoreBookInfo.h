#pragma once

#include "CorePurchaseInfo.h"

class UserBookInfo;

using CoreBookInfoMap = QMap<QString, std::shared_ptr<CoreBookInfo>>;

// A book in the reader's library: a downloaded store book, an imported file,
// or the record of a set that holds such books as volumes. It keeps the
// uniqueId of the purchase it came from.
class CoreBookInfo : public CorePurchaseInfo {
public:
    // Reading state of finishRead.
    enum FinishRead { Opened = 0, ReadToEnd = 1, NeverOpened = 2 };

    // A plain record: every number 0, every text and date absent (database load).
    CoreBookInfo();
    // An installed book from a purchase (initWithPurchaseInfo:): the purchase's
    // copy, then the installed-book defaults.
    explicit CoreBookInfo(const CorePurchaseInfo &purchase);
    // An installed book from an imported file.
    CoreBookInfo(const UserBookInfo &info, const QString &storeID, const QString &userID, const QString &userNO);
    CoreBookInfo(const CoreBookInfo &) = delete;

    // Sets the installed-book defaults, and orderType 1 and productCode 0.
    void setupDefault();
    // Appends a volume to this set's record.
    void AddBook(const std::shared_ptr<CoreBookInfo> &book);
    // An imported file has no cover address.
    QString getThumbnailUrl() const override;

    QString savePath;
    QString bookShelfId;
    RecordDate downloadDate;
    QString downloadDateStr;
    int favor = 0;
    int finishRead = 0;
    int finishReadCount = 0;
    RecordDate finishReadDate;
    QString finishReadDateStr;
    // 0 the XPath form, anything else the CFI form.
    int lastReadPosType = 0;
    QString lastReadCFI;
    QString lastReadXPath;
    int lastReadOffset = 0;
    int lastReadFileIndex = 0;
    int lastReadPercent = 0;
    RecordDate lastReadDate;
    QString lastReadDateStr;
    RecordDate lastReadUpdateDate;
    QString lastReadUpdateDateStr;
    int lastReadSeq = 0;
    // The position last received from the store.
    int tempLastReadPosType = 0;
    QString tempLastReadCFI;
    QString tempLastReadXPath;
    int tempLastReadOffset = 0;
    int tempLastReadFileIndex = 0;
    int tempLastReadPercent = 0;
    RecordDate lastUpdateDate;
    QString lastUpdateDateStr;
    QString editAnnotationDate;
    int seq = 0;
    QString statusCd;
};
