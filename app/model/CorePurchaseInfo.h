#pragma once

#include "RecordDate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BaseInstallItem;
class CoreBookInfo;
class CorePurchaseInfo;
class DownloadStateCell;

using CorePurchaseInfoList = QList<std::shared_ptr<CorePurchaseInfo>>;
using CorePurchaseInfoMap = QMap<QString, std::shared_ptr<CorePurchaseInfo>>;

// One item of a store account's purchase list: a bought title, a rental, a
// book-club title, an imported file, or the root of a set or series whose
// volumes it holds. Records are shared (std::shared_ptr); the data manager
// owns the live ones, keyed by uniqueId.
//
// Fields are public and carry their store names. A null QString is an absent
// text, QString("") the empty one; an invalid QDateTime is an absent date.
class CorePurchaseInfo {
public:
    // Download states of cellType.
    enum CellType { NotDownloaded = 0, Installed = 1, Downloading = 2, Waiting = 3, Installing = 4 };

    // A plain record: every number 0, every text and date absent. The
    // database load starts from it.
    CorePurchaseInfo();
    // A record read from one element of the purchase-list reply.
    CorePurchaseInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                     const QString &userNo);
    // A volume of a set or series: as above, with the parent's uniqueId.
    CorePurchaseInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                     const QString &userNo, const QString &parentCode);
    // Records are not copied implicitly: a copy drops parts of the record,
    // so it is only made by name, with initWithInfo().
    CorePurchaseInfo(const CorePurchaseInfo &) = delete;
    CorePurchaseInfo &operator=(const CorePurchaseInfo &) = delete;
    virtual ~CorePurchaseInfo();

    // A copy of another record: the store fields, identity and download
    // state (cellType, progress), but no row references, install item,
    // volumes or isCdnUpload; the dates are read again from the copied texts.
    static std::shared_ptr<CorePurchaseInfo> initWithInfo(const CorePurchaseInfo &info);

    // Reads a reply element into the record, then makes its identity, its
    // cover path and, for a set or series, its volumes.
    void addPurchaseItem(const QJsonObject &element);
    void addChildPurchaseItem(const QJsonObject &element, const QString &parentCode);
    void setChildItem(const std::shared_ptr<CorePurchaseInfo> &child);

    void generateUniqueID();
    void makeThumbnailPath();
    virtual QString getThumbnailUrl() const;

    // Overwrites the store data with the other record's, keeping this
    // record's download state, rows, install item and volumes.
    void UpdateInfo(const CorePurchaseInfo &info);
    // A new installed book with the copied fields, without the installed-book
    // defaults.
    std::shared_ptr<CoreBookInfo> toBookInfo() const;

    // Carries download state from the known records into this root's fresh
    // volumes and puts the volumes in their place (see the .cpp).
    void CheckNUpdateForChildItems(CorePurchaseInfoMap &known);

    bool readyToDownload() const;
    // Replaces every absent text by the empty text; called before a write.
    void checkSafety();

    bool isEpub() const;
    bool isPDF() const;
    bool isComic() const;
    bool isZip() const;
    QString fileType() const;
    bool isGroupRoot() const;
    bool isUser() const;
    bool isFlatBook() const;
    bool isUserSelected() const;

    // The list row and the download panel's row; never kept alive by the
    // record, null once the row is gone.
    DownloadStateCell *cell() const;
    void setCell(DownloadStateCell *cell);
    DownloadStateCell *downloadCell() const;
    void setDownloadCell(DownloadStateCell *cell);

    QString storeId;
    QString userId;
    QString userNo;
    QString uniqueId;
    QString parentCode;
    int purchaseListSeq = 0;
    int orderSeq = 0;
    int orderDetailSeq = 0;
    QString sellerOrderCd;
    int orderType = 0;
    QString orderDateStr;
    RecordDate orderDate;
    QString purchaseStatusCd;
    int isDisplay = 0;
    int productType = 0;
    int productCode = 0;
    // 64-bit: an own file's number is a 17-digit time number.
    qint64 ebookCode = 0;
    QString ebookId;
    int seriesCode = 0;
    int ebookSeq = 0;
    QString contentsType;
    int contentsSubType = 0;
    int version = 0;
    int saleType = 0;
    int download = 0;
    int isCdnUpload = 0;
    bool isDownloadLimit = false;
    bool userSelected = false;
    QString title;
    QString authorName;
    QString publishingName;
    QString bookDescription;
    QString categoryNo;
    QString language;
    int rating = 0;
    int serialNumber = 0;
    int readDirection = 0;
    int supportTTS = 0;
    int fileSize = 0;
    double dFileSize = 0.0;
    int rentPeriod = 0;
    QString rentStartDateStr;
    QString rentEndDateStr;
    RecordDate rentStartDate;
    RecordDate rentEndDate;
    QString coverUrl;
    QString thumbnailUrl;
    QString thumbnailPath;
    // The volumes of a set or series root, in the order received; empty
    // until the first volume is added.
    CorePurchaseInfoList setEbookList;
    int cellType = NotDownloaded;
    // Download progress from 0 to 1.
    double progress = 0.0;
    // The install item of the running download, owned by the record.
    std::shared_ptr<BaseInstallItem> installItem;

protected:
    // Marks the constructor that initWithInfo() copies with.
    struct CopyOf {};
    CorePurchaseInfo(CopyOf, const CorePurchaseInfo &info);

    // The fields that copies take over; the download state only when asked.
    void copyStoreFields(const CorePurchaseInfo &from, bool withDownloadState);

private:
    void readElementFields(const QJsonObject &element);
    void addVolumes(const QJsonObject &element);
    QString coverAddress() const;

    QPointer<QObject> m_cell;
    QPointer<QObject> m_downloadCell;
};
