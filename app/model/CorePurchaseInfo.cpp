/*
 * Turns an element of the purchase-list reply into a record and carries its data through copies
 * and refreshes. The element constructors store the account texts first; addPurchaseItem() then
 * reads the fields, builds the identity, derives the cover path from it and, for product types 1
 * and 2, creates a volume record for each list entry. initWithInfo(), UpdateInfo() and
 * toBookInfo() share one copying routine and differ in whether download state comes along.
 * CheckNUpdateForChildItems() puts fresh volumes into the caller's map in place of the known ones
 * and saves them.
 */
#include "CorePurchaseInfo.h"

#include "BaseInstallItem.h"
#include "CoreBookInfo.h"
#include "CoreDataManagerInterface.h"
#include "DownloadStateCell.h"
#include "OrvelDBInterface.h"
#include "RecordValues.h"
#include "ReplyValue.h"
#include "Utilities.h"

#include <QJsonArray>
#include <QUrl>

using RecordValues::presentText;

namespace {

QString keyText(const QJsonObject &element, const char *key)
{
    return ReplyValue::textForKey(element, QString::fromLatin1(key));
}

int keyInt(const QJsonObject &element, const char *key, int missing)
{
    return ReplyValue::intForKey(element, QString::fromLatin1(key), missing);
}

// Seconds since 1970 with six decimals, as the identity writes the order time.
QString orderTimeText(const QDateTime &orderDate)
{
    // An invalid date is written as "0.000000"; 1700000000500 ms becomes "1700000000.500000".
    const double seconds = orderDate.isValid() ? double(orderDate.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return QString::number(seconds, 'f', 6);
}

// The cover file's name stem: the identity percent-encoded, so that store
// texts cannot name another folder and two identities never share a file.
QString coverFileStem(const QString &uniqueId)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(uniqueId));
}

// The text after the last "." of the address's last path component, cut at
// the first character that is not an ASCII letter or digit.
QString coverExtension(const QString &address)
{
    // "covers/a.jpg?x=1" gives "jpg", and "covers/a" gives the empty text; trailing slashes are
    // dropped first so that the last component is not empty.
    QString path = address;
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString component = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot < 0)
        return QStringLiteral("");
    QString extension = QStringLiteral("");
    for (const QChar c : component.mid(dot + 1)) {
        // isLetterOrNumber() also accepts letters of other scripts, hence the separate limit to
        // ASCII.
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            break;
        extension += c;
    }
    return extension;
}

DownloadStateCell *cellOf(const QPointer<QObject> &row)
{
    // QPointer turns null when the row is destroyed, and dynamic_cast of null is null, so a
    // vanished row reads as no cell.
    return dynamic_cast<DownloadStateCell *>(row.data());
}

QObject *rowOf(DownloadStateCell *cell)
{
    return cell ? cell->rowObject() : nullptr;
}

} // namespace

CorePurchaseInfo::CorePurchaseInfo() = default;

CorePurchaseInfo::CorePurchaseInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                                   const QString &userNo)
    : CorePurchaseInfo(element, storeId, userId, userNo, QString())
{
}

CorePurchaseInfo::CorePurchaseInfo(const QJsonObject &element, const QString &storeId, const QString &userId,
                                   const QString &userNo, const QString &parentCode)
    : storeId(presentText(storeId))
    , userId(presentText(userId))
    , userNo(presentText(userNo))
    , parentCode(presentText(parentCode))
{
    // Runs after the member initialisers because the identity and the volumes need the account
    // texts.
    addPurchaseItem(element);
}

CorePurchaseInfo::CorePurchaseInfo(CopyOf, const CorePurchaseInfo &info)
{
    copyStoreFields(info, true);
}

std::shared_ptr<CorePurchaseInfo> CorePurchaseInfo::initWithInfo(const CorePurchaseInfo &info)
{
    return std::shared_ptr<CorePurchaseInfo>(new CorePurchaseInfo(CopyOf{}, info));
}

CorePurchaseInfo::~CorePurchaseInfo() = default;

void CorePurchaseInfo::addPurchaseItem(const QJsonObject &element)
{
    // The order matters: the identity is built from the fields, including a saleType that may
    // change from 1 to 2 while reading; the cover file is named after the identity; and the
    // volumes take it as their parentCode.
    readElementFields(element);
    generateUniqueID();
    makeThumbnailPath();
    addVolumes(element);
}

void CorePurchaseInfo::readElementFields(const QJsonObject &element)
{
    // Some fallbacks differ from the member defaults: a missing purchaseListSeq is -1, download is
    // 2, and isCdnUpload and version are 1, whereas a plain record has 0 in all four.
    purchaseListSeq = keyInt(element, "purchaseListSeq", -1);
    orderSeq = keyInt(element, "orderSeq", 0);
    orderDetailSeq = keyInt(element, "orderDetailSeq", 0);
    sellerOrderCd = keyText(element, "sellerOrderCd");
    productType = keyInt(element, "productType", 0);
    productCode = keyInt(element, "productCode", 0);
    ebookCode = ReplyValue::longForKey(element, QStringLiteral("ebookCode"), 0);
    ebookId = keyText(element, "ebookId");
    download = keyInt(element, "download", 2);
    isCdnUpload = keyInt(element, "isCdnUpload", 1);
    contentsType = keyText(element, "contentsType");
    // The format tests compare exactly, letter case included, so isEpub() would miss this
    // spelling.
    if (contentsType == QLatin1String("ePub"))
        contentsType = QStringLiteral("EPUB");
    saleType = keyInt(element, "saleType", 0);
    categoryNo = keyText(element, "categoryNo");
    title = keyText(element, "title");
    authorName = keyText(element, "authorName");
    publishingName = keyText(element, "publishingName");
    bookDescription = keyText(element, "description");
    fileSize = keyInt(element, "fileSize", 0);
    language = keyText(element, "language");
    rating = keyInt(element, "rating", 0);
    serialNumber = keyInt(element, "serialNumber", 0);
    RecordValues::takeDate(orderDateStr, orderDate, keyText(element, "orderDate"));
    rentPeriod = keyInt(element, "rentPeriod", 0);
    RecordValues::takeDate(rentEndDateStr, rentEndDate, keyText(element, "rentEndDate"));
    RecordValues::takeDate(rentStartDateStr, rentStartDate, keyText(element, "rentStartDate"));
    // The store spells this key without the second "b".
    thumbnailUrl = keyText(element, "thumnailUrl");
    orderType = keyInt(element, "orderType", 0);
    isDisplay = keyInt(element, "isDisplay", 0);
    purchaseStatusCd = keyText(element, "purchaseStatusCd");
    seriesCode = keyInt(element, "seriesCode", 0);
    // A purchase with a rental end is a rental.
    if (saleType == 1 && !rentEndDateStr.isEmpty())
        saleType = 2;
    readDirection = keyInt(element, "readDirection", 0);
    coverUrl = keyText(element, "coverUrl");
    supportTTS = keyInt(element, "tts", 0);
    version = keyInt(element, "version", 1);
    contentsSubType = keyInt(element, "contentsSubType", 0);
    // Both 0 and 1 mean selected; only 2 does not.
    userSelected = keyInt(element, "userSelected", 2) != 2;
    isDownloadLimit = ReplyValue::boolForKey(element, QStringLiteral("isDownloadLimit"), false);
    ebookSeq = 0;
}

void CorePurchaseInfo::addVolumes(const QJsonObject &element)
{
    // The decision rests on productType alone, unlike isGroupRoot(), which also wants an empty
    // contentsType. Leaving early here or at the next test keeps dFileSize as it was; an empty
    // list sets it to 0.
    if (productType != 1 && productType != 2)
        return;
    const QJsonValue list = element.value(QStringLiteral("ebookList"));
    if (!list.isArray())
        return;
    // Summed as double because a set can exceed the int range: volumes of 1500000000 and
    // 1000000000 give 2500000000, above the int limit of 2147483647.
    double total = 0.0;
    for (const QJsonValue &volume : list.toArray()) {
        const QJsonObject volumeElement = volume.toObject();
        addChildPurchaseItem(volumeElement, uniqueId);
        total += keyInt(volumeElement, "fileSize", 0);
    }
    dFileSize = total;
}

void CorePurchaseInfo::addChildPurchaseItem(const QJsonObject &element, const QString &parent)
{
    // The volume inherits this root's account texts and runs through addPurchaseItem() itself, so
    // it gets its own identity and cover path, and volumes of its own if its element lists them.
    setChildItem(std::make_shared<CorePurchaseInfo>(element, storeId, userId, userNo, parent));
}

void CorePurchaseInfo::setChildItem(const std::shared_ptr<CorePurchaseInfo> &child)
{
    // Appends without checking for duplicates or null; CheckNUpdateForChildItems() dereferences
    // each entry, so a null child must not be added.
    setEbookList.append(child);
}

void CorePurchaseInfo::generateUniqueID()
{
    // Only an absent text stops here, leaving uniqueId as it was; an empty text passes and leaves
    // its place in the identity blank.
    if (storeId.isNull() || userNo.isNull())
        return;
    // With store "S", user number "7", ebookCode 12, productCode 34 and saleType 1, the common
    // part is "S-7-12-34-1-". Known records are found by this text, so a changed format would no
    // longer match identities already stored.
    QString id = storeId + u'-' + userNo + u'-' + QString::number(ebookCode) + u'-' + QString::number(productCode)
        + u'-' + QString::number(saleType) + u'-';
    const bool hasOrderDate = !orderDateStr.isEmpty();
    // The first source that applies supplies the ending: seller order "A1" gives "S-7-12-34-1-A1";
    // otherwise seriesCode 5 gives "S-7-12-34-1-5"; otherwise a non-zero productType adds the
    // order time, if there is one, and productCode again. A single title ends with its order time,
    // or with the bare hyphen when it has no order date.
    if (!sellerOrderCd.isEmpty()) {
        id += sellerOrderCd;
    } else if (seriesCode > 0) {
        id += QString::number(seriesCode);
    } else if (productType != 0) {
        if (hasOrderDate)
            id += orderTimeText(orderDate) + u'-';
        id += QString::number(productCode);
    } else if (hasOrderDate) {
        id += orderTimeText(orderDate);
    }
    uniqueId = id;
}

QString CorePurchaseInfo::coverAddress() const
{
    // The cover address takes precedence over the thumbnail address, for the file's extension as
    // well as for getThumbnailUrl().
    if (!coverUrl.isEmpty())
        return coverUrl;
    if (!thumbnailUrl.isEmpty())
        return thumbnailUrl;
    return QStringLiteral("");
}

void CorePurchaseInfo::makeThumbnailPath()
{
    const QString address = coverAddress();
    CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance();
    // Without an address or a data manager the previous thumbnailPath stays.
    if (address.isEmpty() || !manager)
        return;
    thumbnailPath = manager->m_AppDataThumbnailPath() + u'/' + coverFileStem(uniqueId) + u'.' + coverExtension(address);
}

QString CorePurchaseInfo::getThumbnailUrl() const
{
    return coverAddress();
}

void CorePurchaseInfo::copyStoreFields(const CorePurchaseInfo &from, bool withDownloadState)
{
    purchaseListSeq = from.purchaseListSeq;
    orderSeq = from.orderSeq;
    orderDetailSeq = from.orderDetailSeq;
    sellerOrderCd = presentText(from.sellerOrderCd);
    productType = from.productType;
    productCode = from.productCode;
    ebookCode = from.ebookCode;
    ebookId = presentText(from.ebookId);
    download = from.download;
    contentsType = presentText(from.contentsType);
    saleType = from.saleType;
    categoryNo = presentText(from.categoryNo);
    title = presentText(from.title);
    authorName = presentText(from.authorName);
    publishingName = presentText(from.publishingName);
    bookDescription = presentText(from.bookDescription);
    fileSize = from.fileSize;
    dFileSize = from.dFileSize;
    language = presentText(from.language);
    rating = from.rating;
    serialNumber = from.serialNumber;
    orderDateStr = presentText(from.orderDateStr);
    rentPeriod = from.rentPeriod;
    rentEndDateStr = presentText(from.rentEndDateStr);
    rentStartDateStr = presentText(from.rentStartDateStr);
    thumbnailUrl = presentText(from.thumbnailUrl);
    orderType = from.orderType;
    isDisplay = from.isDisplay;
    purchaseStatusCd = presentText(from.purchaseStatusCd);
    seriesCode = from.seriesCode;
    readDirection = from.readDirection;
    coverUrl = presentText(from.coverUrl);
    ebookSeq = from.ebookSeq;
    parentCode = presentText(from.parentCode);
    storeId = presentText(from.storeId);
    thumbnailPath = presentText(from.thumbnailPath);
    // The identity is overwritten too, so a record filed in a map under its uniqueId may only be
    // updated from one with the same identity, or its key goes stale.
    uniqueId = presentText(from.uniqueId);
    userId = presentText(from.userId);
    userNo = presentText(from.userNo);
    // A record fresh from a reply has cellType and progress at 0, so copying them in UpdateInfo()
    // would reset a running or finished download.
    if (withDownloadState) {
        cellType = from.cellType;
        progress = from.progress;
    }
    supportTTS = from.supportTTS;
    version = from.version;
    contentsSubType = from.contentsSubType;
    userSelected = from.userSelected;
    isDownloadLimit = from.isDownloadLimit;
    // Copies read their dates again; an empty text gives no date here.
    orderDate = Utilities::dateFromString(orderDateStr);
    rentEndDate = Utilities::dateFromString(rentEndDateStr);
    rentStartDate = Utilities::dateFromString(rentStartDateStr);
}

void CorePurchaseInfo::UpdateInfo(const CorePurchaseInfo &info)
{
    copyStoreFields(info, false);
}

std::shared_ptr<CoreBookInfo> CorePurchaseInfo::toBookInfo() const
{
    auto book = std::make_shared<CoreBookInfo>();
    // The cast picks this class's own copying routine. It fills the purchase fields, download
    // state included; whatever CoreBookInfo adds stays as its constructor left it.
    static_cast<CorePurchaseInfo &>(*book).copyStoreFields(*this, true);
    return book;
}

void CorePurchaseInfo::CheckNUpdateForChildItems(CorePurchaseInfoMap &known)
{
    OrvelDBInterface *database = OrvelDBInterface::sharedInstance();
    for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(setEbookList)) {
        const auto found = known.find(volume->uniqueId);
        // A volume not yet in the map is skipped: it is neither entered nor saved here.
        if (found == known.end())
            continue;
        // The reference points into the map, so the state must be read before the entry is erased.
        // A known volume with cellType 2 and progress 0.4 passes both values to the fresh one; a
        // null entry passes nothing but is still replaced.
        if (const std::shared_ptr<CorePurchaseInfo> &knownVolume = found.value()) {
            volume->progress = knownVolume->progress;
            volume->cellType = knownVolume->cellType;
        }
        known.erase(found);
        // A volume the store has removed leaves the list.
        if (volume->purchaseStatusCd == QLatin1String("D"))
            continue;
        // From here on the map shares the root's own volume object, so later changes of state show
        // in both.
        known.insert(volume->uniqueId, volume);
        if (database)
            database->SavePurchaseInfo(*volume);
    }
}

bool CorePurchaseInfo::readyToDownload() const
{
    // A group root counts as ready even with isCdnUpload 0.
    return isCdnUpload != 0 || isGroupRoot();
}

void CorePurchaseInfo::checkSafety()
{
    // The list names every text field of the class, so a new QString member must be added here.
    // Once storeId and userNo have been through it, the null test in generateUniqueID() no longer
    // stops the record.
    for (QString *text : {&sellerOrderCd, &ebookId, &contentsType, &categoryNo, &title, &authorName, &publishingName,
                          &bookDescription, &language, &orderDateStr, &rentEndDateStr, &rentStartDateStr,
                          &thumbnailUrl, &purchaseStatusCd, &coverUrl, &parentCode, &storeId, &thumbnailPath,
                          &uniqueId, &userId, &userNo})
        *text = presentText(*text);
}

bool CorePurchaseInfo::isEpub() const
{
    // "EPUB_COMIC" is left out on purpose of the grouping: isComic() claims it, so the format
    // groups do not overlap.
    return contentsType == QLatin1String("EPUB") || contentsType == QLatin1String("EPUB_KPC")
        || contentsType == QLatin1String("EPUB_LWD");
}

bool CorePurchaseInfo::isPDF() const
{
    return contentsType == QLatin1String("PDF") || contentsType == QLatin1String("PDF_EDU");
}

bool CorePurchaseInfo::isComic() const
{
    return contentsType == QLatin1String("CPUB") || contentsType == QLatin1String("EPUB_COMIC")
        || contentsType == QLatin1String("COMIC");
}

bool CorePurchaseInfo::isZip() const
{
    return contentsType == QLatin1String("ZIP");
}

QString CorePurchaseInfo::fileType() const
{
    // Variants collapse to one name per group: "PDF_EDU" gives "PDF" and "COMIC" gives "CPUB". An
    // unknown or empty contentsType, as a group root has, gives the empty text.
    if (isEpub())
        return QStringLiteral("EPUB");
    if (isPDF())
        return QStringLiteral("PDF");
    if (isComic())
        return QStringLiteral("CPUB");
    if (isZip())
        return QStringLiteral("ZIP");
    return QStringLiteral("");
}

bool CorePurchaseInfo::isGroupRoot() const
{
    // A record of product type 1 or 2 that carries a contentsType is not a root here, even if it
    // holds volumes.
    return contentsType.isEmpty() && (productType == 1 || productType == 2);
}

bool CorePurchaseInfo::isUser() const
{
    return saleType == 4;
}

bool CorePurchaseInfo::isFlatBook() const
{
    return saleType == 3;
}

bool CorePurchaseInfo::isUserSelected() const
{
    return userSelected;
}

DownloadStateCell *CorePurchaseInfo::cell() const
{
    return cellOf(m_cell);
}

void CorePurchaseInfo::setCell(DownloadStateCell *cell)
{
    // The row is kept as its QObject because QPointer can only watch those; a null cell clears the
    // reference.
    m_cell = rowOf(cell);
}

DownloadStateCell *CorePurchaseInfo::downloadCell() const
{
    return cellOf(m_downloadCell);
}

void CorePurchaseInfo::setDownloadCell(DownloadStateCell *cell)
{
    m_downloadCell = rowOf(cell);
}
