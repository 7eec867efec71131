/*
 * Builds purchase, book and book-club records with fixed contents, and flattens such records into
 * maps from field name to text, so that two records can be compared field by field. The builders
 * share fillPurchase() and then add their own fields; the flattening functions likewise start from
 * purchaseFields(), then remove or add keys. A new record field has to be added on both sides
 * before a comparison covers it with a known value.
 */
#include "BookRecordFields.h"

#include "RecordValues.h"

namespace BookRecordFields {

// Mixes Korean text, single and double quotes and the three line endings CRLF, LF and CR, so a
// change in quoting, encoding or line ends shows up. It is appended to title, author, publisher
// and description.
const QString Tricky = QStringLiteral("한국어 '작은' \"큰\" 따옴표\r\n둘째 줄\n셋째\r끝");

// Built in local time, and dateText() prints local time too, so the expected text does not depend
// on the machine's time zone.
QDateTime localDate(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

namespace {

// Derives the text and the date from one value, so the two fields of a pair start out in
// agreement.
void setDate(QString &text, RecordDate &date, const QDateTime &value)
{
    date = value;
    text = RecordValues::dateTimeText(value);
}

// Only the id and n vary. The id also ends up in thumbnailPath, and n shifts three sequence
// numbers: n = 5 gives 106, 107 and 108. Everything else is the same in each record built here.
void fillPurchase(CorePurchaseInfo &p, const QString &uniqueId, int n)
{
    p.uniqueId = uniqueId;
    p.storeId = QStringLiteral("mivo_paxel");
    p.userId = QStringLiteral("reader01");
    p.userNo = QStringLiteral("U100");
    p.parentCode = QStringLiteral("P-parent");
    p.purchaseListSeq = 101 + n;
    p.orderSeq = 102 + n;
    p.orderDetailSeq = 103 + n;
    p.sellerOrderCd = QStringLiteral("S-104");
    // The numbers that follow are largely a run of different values, so a value that lands in the
    // wrong field is easy to spot.
    p.orderType = 105;
    setDate(p.orderDateStr, p.orderDate, localDate(2021, 3, 4, 5, 6, 7));
    p.purchaseStatusCd = QStringLiteral("OK");
    p.isDisplay = 106;
    p.productType = 107;
    p.productCode = 108;
    p.ebookCode = 109;
    p.ebookId = QStringLiteral("E110");
    p.seriesCode = 111;
    p.ebookSeq = 112;
    p.contentsType = QStringLiteral("EPUB");
    p.saleType = 2;
    p.download = 113;
    p.isCdnUpload = 114;
    p.isDownloadLimit = true;
    p.title = QStringLiteral("제목 ") + Tricky;
    p.authorName = QStringLiteral("저자 ") + Tricky;
    p.publishingName = QStringLiteral("출판사 ") + Tricky;
    p.bookDescription = QStringLiteral("소개 ") + Tricky;
    p.categoryNo = QStringLiteral("115");
    p.language = QStringLiteral("ko");
    p.rating = 116;
    p.serialNumber = 117;
    p.readDirection = 118;
    p.fileSize = 119;
    p.rentPeriod = 120;
    setDate(p.rentStartDateStr, p.rentStartDate, localDate(2021, 3, 1));
    setDate(p.rentEndDateStr, p.rentEndDate, localDate(2021, 4, 1, 23, 59, 59));
    p.coverUrl = QStringLiteral("https://covers.example/110.jpg");
    p.thumbnailUrl = QStringLiteral("https://covers.example/110_s.jpg");
    p.thumbnailPath = QStringLiteral("/data/thumbnail/") + uniqueId + QStringLiteral(".jpg");
}

// Keeps three cases apart: an invalid date, the distant-past marker and a real date, such as
// 2021-03-04T05:06:07. Validity is tested first, so the marker test sees valid dates only.
// Milliseconds are not printed, so they cannot cause a difference.
QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("absent");
    if (RecordValues::isDistantPast(date))
        return QStringLiteral("distantPast");
    return date.toLocalTime().toString(Qt::ISODate);
}

// A null string and an empty one compare equal in Qt, so null gets its own text here; otherwise a
// lost value would look like an empty one.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("(absent)") : value;
}

} // namespace

// These macros need locals named fields and r where they are used. The member's name doubles as
// the key, so renaming a member renames its key as well. Each expands to a single expression,
// which is why calls can be joined with commas.
#define TEXT(field) fields.insert(QStringLiteral(#field), text(r.field))
// Flags pass through here as well; a true bool is promoted to an integer and comes out as "1".
#define NUMBER(field) fields.insert(QStringLiteral(#field), QString::number(r.field))
#define DATE(field) fields.insert(QStringLiteral(#field), dateText(r.field))

// Returns a fresh record on each call, so a test can change one without affecting another.
std::shared_ptr<CorePurchaseInfo> purchase(const QString &uniqueId, int n)
{
    auto p = std::make_shared<CorePurchaseInfo>();
    fillPurchase(*p, uniqueId, n);
    return p;
}

std::shared_ptr<CoreBookInfo> book(const QString &uniqueId)
{
    auto b = std::make_shared<CoreBookInfo>();
    // With n fixed at 0 the sequence numbers are 101 to 103, so books made here differ only in id,
    // savePath and thumbnailPath.
    fillPurchase(*b, uniqueId, 0);
    b->savePath = QStringLiteral("/media/books/") + uniqueId;
    b->bookShelfId = QStringLiteral("2021030405060799");
    setDate(b->downloadDateStr, b->downloadDate, localDate(2021, 3, 5, 6, 7, 8));
    b->favor = 201;
    b->finishRead = CoreBookInfo::ReadToEnd;
    b->finishReadCount = 202;
    setDate(b->finishReadDateStr, b->finishReadDate, localDate(2021, 3, 6, 7, 8, 9));
    b->lastReadPosType = 0;
    b->lastReadCFI = QStringLiteral("epubcfi(/6/4!/4/2/1:0)");
    b->lastReadXPath = QStringLiteral("/HTML/BODY/P[3]");
    b->lastReadOffset = 204;
    b->lastReadFileIndex = 205;
    b->lastReadPercent = 206;
    setDate(b->lastReadDateStr, b->lastReadDate, localDate(2021, 3, 7, 8, 9, 10));
    setDate(b->lastReadUpdateDateStr, b->lastReadUpdateDate, localDate(2021, 3, 8, 9, 10, 11));
    b->lastReadSeq = 207;
    setDate(b->lastUpdateDateStr, b->lastUpdateDate, localDate(2021, 3, 9, 10, 11, 12));
    b->editAnnotationDate = QStringLiteral("2021-03-10 11:12:13");
    b->seq = 208;
    b->statusCd = QStringLiteral("U");
    b->userSelected = true;
    return b;
}

std::shared_ptr<CoreBookClubBookInfo> clubTitle(const QString &uniqueId)
{
    auto c = std::make_shared<CoreBookClubBookInfo>();
    fillPurchase(*c, uniqueId, 0);
    // Has to come after fillPurchase(), which sets saleType to 2 and would overwrite the 3.
    c->saleType = 3;
    c->supportTTS = 121;
    c->version = 122;
    c->contentsSubType = 123;
    c->userSelected = true;
    c->epubid = 301;
    c->isCancel = true;
    setDate(c->syncDateStr, c->syncDate, localDate(2021, 4, 2, 3, 4, 5));
    setDate(c->bookClubEndDateStr, c->bookClubEndDate, localDate(2021, 12, 31, 23, 59, 59));
    setDate(c->ebookDateStr, c->ebookDate, localDate(2021, 4, 3));
    setDate(c->regDateStr, c->regDate, localDate(2021, 4, 4, 4, 4, 4));
    setDate(c->ebookSelectDateStr, c->ebookSelectDate, localDate(2021, 4, 5, 5, 5, 5));
    return c;
}

// A date appears twice, as its stored text and as the parsed date, so a mismatch between the two
// is visible.
QMap<QString, QString> purchaseFields(const CorePurchaseInfo &r)
{
    QMap<QString, QString> fields;
    TEXT(storeId), TEXT(userId), TEXT(userNo), TEXT(uniqueId), TEXT(parentCode);
    NUMBER(purchaseListSeq), NUMBER(orderSeq), NUMBER(orderDetailSeq), TEXT(sellerOrderCd), NUMBER(orderType);
    TEXT(orderDateStr), DATE(orderDate), TEXT(purchaseStatusCd), NUMBER(isDisplay), NUMBER(productType);
    NUMBER(productCode), NUMBER(ebookCode), TEXT(ebookId), NUMBER(seriesCode), NUMBER(ebookSeq);
    TEXT(contentsType), NUMBER(saleType), NUMBER(download), NUMBER(isCdnUpload), NUMBER(isDownloadLimit);
    TEXT(title), TEXT(authorName), TEXT(publishingName), TEXT(bookDescription), TEXT(categoryNo);
    TEXT(language), NUMBER(rating), NUMBER(serialNumber), NUMBER(readDirection), NUMBER(fileSize);
    NUMBER(rentPeriod), TEXT(rentStartDateStr), TEXT(rentEndDateStr), DATE(rentStartDate), DATE(rentEndDate);
    TEXT(coverUrl), TEXT(thumbnailUrl), TEXT(thumbnailPath);
    return fields;
}

QMap<QString, QString> bookFields(const CoreBookInfo &r)
{
    // The book is passed as its purchase base, which yields the shared keys; the macros below then
    // read the fields a book adds from the same r.
    QMap<QString, QString> fields = purchaseFields(r);
    // The installed-book table keeps no download counts of the purchase list.
    fields.remove(QStringLiteral("download"));
    fields.remove(QStringLiteral("isCdnUpload"));
    NUMBER(userSelected), NUMBER(dFileSize);
    TEXT(savePath), TEXT(bookShelfId), TEXT(downloadDateStr), DATE(downloadDate), NUMBER(favor);
    NUMBER(finishRead), NUMBER(finishReadCount), TEXT(finishReadDateStr), DATE(finishReadDate);
    NUMBER(lastReadPosType), TEXT(lastReadCFI), TEXT(lastReadXPath), NUMBER(lastReadOffset);
    NUMBER(lastReadFileIndex), NUMBER(lastReadPercent), TEXT(lastReadDateStr), DATE(lastReadDate);
    TEXT(lastReadUpdateDateStr), DATE(lastReadUpdateDate), NUMBER(lastReadSeq), TEXT(lastUpdateDateStr);
    DATE(lastUpdateDate), TEXT(editAnnotationDate), NUMBER(seq), TEXT(statusCd);
    return fields;
}

// Both sides of a comparison should go through this same function, since the keys it removes would
// otherwise show up as differences against purchaseFields().
QMap<QString, QString> clubFields(const CoreBookClubBookInfo &r)
{
    QMap<QString, QString> fields = purchaseFields(r);
    fields.remove(QStringLiteral("download"));
    fields.remove(QStringLiteral("isCdnUpload"));
    // Left out for club titles only; bookFields() keeps this key.
    fields.remove(QStringLiteral("isDownloadLimit"));
    NUMBER(supportTTS), NUMBER(version), NUMBER(contentsSubType), NUMBER(userSelected), NUMBER(epubid);
    NUMBER(isCancel), TEXT(syncDateStr), DATE(syncDate), TEXT(bookClubEndDateStr), DATE(bookClubEndDate);
    TEXT(ebookDateStr), DATE(ebookDate), TEXT(regDateStr), DATE(regDate), TEXT(ebookSelectDateStr);
    DATE(ebookSelectDate);
    return fields;
}

} // namespace BookRecordFields
