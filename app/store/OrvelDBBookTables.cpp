/*
 * Describes the PurchaseInfo, BookInfo and BookClubInfo tables as data: a column joins a stored
 * name and type with a function that writes the value from a record and one that loads it back.
 * Each table combines the shared purchase columns, in the form its variant calls for, with columns
 * of its own, and names the OrvelDBBookDates function that rebuilds the dates of a loaded record.
 * The public functions build a description on first use and hand out the same constant object from
 * then on.
 */
#include "OrvelDBBookTables.h"

#include "OrvelDBBookDates.h"

const OrvelDBTable<CorePurchaseInfo> &OrvelDBBookTables::purchaseInfo()
{
    static const OrvelDBTable<CorePurchaseInfo> table = makePurchaseInfo();
    return table;
}

const OrvelDBTable<CoreBookInfo> &OrvelDBBookTables::bookInfo()
{
    static const OrvelDBTable<CoreBookInfo> table = makeBookInfo();
    return table;
}

// Two record types are needed: columns write from a CorePurchaseInfo, because a club set can hold
// plain purchase volumes, but load into a CoreBookClubBookInfo.
const OrvelDBTable<CorePurchaseInfo, CoreBookClubBookInfo> &OrvelDBBookTables::bookClubInfo()
{
    static const OrvelDBTable<CorePurchaseInfo, CoreBookClubBookInfo> table = makeBookClubInfo();
    return table;
}

// Lists the columns that the three tables share, bound to the fields of CorePurchaseInfo. The
// variant changes just the description and the two rent dates, so a column added or altered here
// affects all three tables.
QList<OrvelDBBookTables::CommonColumn> OrvelDBBookTables::commonRun(Variant variant)
{
    using C = CommonColumn;
    using R = CorePurchaseInfo;
    const QString description = QStringLiteral("description");
    // authorSort and titleSort are filled from the authorName and title fields and are written
    // only, since loading them would set the same field a second time. The description is escaped
    // for the club table alone; writing and loading have to use the same form, or stored texts
    // would be read by another rule than the one that wrote them.
    return {C::escaped(QStringLiteral("authorName"), &R::authorName),
            C::escaped(QStringLiteral("authorSort"), &R::authorName).writtenOnly(),
            C::text(QStringLiteral("categoryNo"), &R::categoryNo),
            C::text(QStringLiteral("contentsType"), &R::contentsType),
            variant == Variant::BookClub ? C::escaped(description, &R::bookDescription)
                                         : C::text(description, &R::bookDescription),
            C::integerIfPresent(QStringLiteral("ebookCode"), &R::ebookCode),
            C::text(QStringLiteral("ebookId"), &R::ebookId),
            C::integerIfPresent(QStringLiteral("fileSize"), &R::fileSize),
            C::text(QStringLiteral("language"), &R::language),
            C::integerIfPresent(QStringLiteral("orderType"), &R::orderType),
            C::integerIfPresent(QStringLiteral("isDisplay"), &R::isDisplay),
            C::text(QStringLiteral("coverUrl"), &R::coverUrl),
            C::text(QStringLiteral("orderDate"), &R::orderDateStr),
            C::integerIfPresent(QStringLiteral("orderDetailSeq"), &R::orderDetailSeq),
            C::integerIfPresent(QStringLiteral("orderSeq"), &R::orderSeq),
            C::text(QStringLiteral("parentCode"), &R::parentCode),
            C::integerIfPresent(QStringLiteral("productCode"), &R::productCode),
            C::integerIfPresent(QStringLiteral("productType"), &R::productType),
            C::escaped(QStringLiteral("publishingName"), &R::publishingName),
            C::integerIfPresent(QStringLiteral("rating"), &R::rating),
            C::integerIfPresent(QStringLiteral("readDirection"), &R::readDirection),
            rentColumn(QStringLiteral("rentEndDate"), &R::rentEndDateStr, variant),
            C::integerIfPresent(QStringLiteral("rentPeriod"), &R::rentPeriod),
            rentColumn(QStringLiteral("rentStartDate"), &R::rentStartDateStr, variant),
            C::integerIfPresent(QStringLiteral("saleType"), &R::saleType),
            C::text(QStringLiteral("sellerOrderCd"), &R::sellerOrderCd),
            C::integerIfPresent(QStringLiteral("serialNumber"), &R::serialNumber),
            C::integerIfPresent(QStringLiteral("seriesCode"), &R::seriesCode),
            C::text(QStringLiteral("storeId"), &R::storeId),
            C::text(QStringLiteral("thumbnailPath"), &R::thumbnailPath),
            C::text(QStringLiteral("thumbnailUrl"), &R::thumbnailUrl),
            C::escaped(QStringLiteral("title"), &R::title),
            C::escaped(QStringLiteral("titleSort"), &R::title).writtenOnly(),
            C::text(QStringLiteral("uniqueId"), &R::uniqueId),
            C::text(QStringLiteral("userId"), &R::userId),
            C::text(QStringLiteral("userNo"), &R::userNo),
            C::integerIfPresent(QStringLiteral("purchaseListSeq"), &R::purchaseListSeq),
            C::integerIfPresent(QStringLiteral("ebookSeq"), &R::ebookSeq),
            C::text(QStringLiteral("purchaseStatusCd"), &R::purchaseStatusCd)};
}

// The purchase list keeps rent dates for rentals only.
OrvelDBBookTables::CommonColumn OrvelDBBookTables::rentColumn(const QString &name, QString CorePurchaseInfo::*field,
                                                               Variant variant)
{
    CommonColumn column = CommonColumn::text(name, field);
    // Only the writer is replaced; loading stays that of a text column. A purchase with saleType 1
    // and the end text "2024-05-01 00:00:00" is stored with an empty text. Were the text stored,
    // purchaseLoaded() would find it and turn the purchase into a rental with saleType 2. The
    // other variants write the text as it stands: refreshBook() clears it for a book without an
    // end date, and clubLoaded() judges it by saleType.
    if (variant == Variant::Purchase) {
        column.write = [field](const CorePurchaseInfo &record) {
            // The 2 is the value named RentalSale in OrvelDBBookDates.cpp; the two have to agree.
            return QVariant(record.saleType == 2 ? RecordValues::presentText(record.*field) : QStringLiteral(""));
        };
    }
    return column;
}

// Adapts a column made for club records to a table that writes from any purchase record. The
// writer goes through clubPart() first; the loader is passed on untouched, since rows load into
// club records.
OrvelDBColumn<CorePurchaseInfo, CoreBookClubBookInfo>
OrvelDBBookTables::clubColumn(const OrvelDBColumn<CoreBookClubBookInfo> &column)
{
    // Copied so that the lambda owns the function: the columns passed in are temporaries, gone by
    // the time a row is written.
    const auto write = column.write;
    return {column.definition, [write](const CorePurchaseInfo &record) { return write(clubPart(record)); },
            column.load};
}

const CoreBookClubBookInfo &OrvelDBBookTables::clubPart(const CorePurchaseInfo &record)
{
    // Stands in for a volume that is not a club title, whose club columns then get the values of a
    // new record. Being static, it can be returned by reference; for a real club title the
    // reference points into the record itself and lasts only as long as that does.
    static const CoreBookClubBookInfo fresh;
    const auto *club = dynamic_cast<const CoreBookClubBookInfo *>(&record);
    return club ? *club : fresh;
}

OrvelDBTable<CorePurchaseInfo> OrvelDBBookTables::makePurchaseInfo()
{
    using C = CommonColumn;
    using R = CorePurchaseInfo;
    return {QStringLiteral("PurchaseInfo"),
            withCommonRun<R, R>(Variant::Purchase,
                                {C::integerIfPresent(QStringLiteral("download"), &R::download),
                                 C::integerIfPresent(QStringLiteral("isCdnUpload"), &R::isCdnUpload),
                                 C::flag(QStringLiteral("isDownloadLimit"), &R::isDownloadLimit)}),
            {QStringLiteral("uniqueId")},
            &OrvelDBBookDates::purchaseLoaded};
}

OrvelDBTable<CoreBookInfo> OrvelDBBookTables::makeBookInfo()
{
    using C = OrvelDBColumn<CoreBookInfo>;
    using R = CoreBookInfo;
    const QString integerType = QStringLiteral("int");
    // An empty column reads as the CFI form.
    const C lastReadPosType{{QStringLiteral("lastReadPosType"), QStringLiteral("text")},
                            [](const R &book) { return QVariant(book.lastReadPosType); },
                            [](R &book, const OrvelDBCell &value) {
                                book.lastReadPosType = value.isEmpty() ? 1 : value.intValue();
                            }};
    // Some columns are stored under other names than their fields: favorite holds favor, and
    // readDone, readDoneDate and readDoneCount hold finishRead, finishReadDateStr and
    // finishReadCount. Existing files know the column name, so a field can be renamed without
    // touching the string. The date columns carry the texts, which is why refreshBook() has to run
    // before a row is written and bookLoaded() after its columns are loaded.
    return {QStringLiteral("BookInfo"),
            withCommonRun<R, R>(Variant::Book,
                                {C::text(QStringLiteral("bookshelfId"), &R::bookShelfId),
                                 C::text(QStringLiteral("downloadDate"), &R::downloadDateStr),
                                 C::text(QStringLiteral("editAnnotationDate"), &R::editAnnotationDate),
                                 C::integerIfPresent(QStringLiteral("favorite"), &R::favor),
                                 C::integerIfPresent(QStringLiteral("readDone"), &R::finishRead),
                                 C::text(QStringLiteral("readDoneDate"), &R::finishReadDateStr),
                                 C::integerIfPresent(QStringLiteral("readDoneCount"), &R::finishReadCount),
                                 C::integerIfPresent(QStringLiteral("lastReadFileIndex"), &R::lastReadFileIndex),
                                 lastReadPosType,
                                 C::text(QStringLiteral("lastReadCFI"), &R::lastReadCFI),
                                 C::text(QStringLiteral("lastReadXPath"), &R::lastReadXPath),
                                 C::integerIfPresent(QStringLiteral("lastReadOffset"), &R::lastReadOffset),
                                 C::integerIfPresent(QStringLiteral("lastReadPercent"), &R::lastReadPercent),
                                 C::text(QStringLiteral("lastReadDate"), &R::lastReadDateStr),
                                 C::integerIfPresent(QStringLiteral("lastReadSeq"), &R::lastReadSeq),
                                 C::text(QStringLiteral("lastReadUpdateDate"), &R::lastReadUpdateDateStr),
                                 C::text(QStringLiteral("lastUpdateDate"), &R::lastUpdateDateStr),
                                 C::text(QStringLiteral("savePath"), &R::savePath),
                                 C::integerIfPresent(QStringLiteral("seq"), &R::seq),
                                 C::text(QStringLiteral("statusCd"), &R::statusCd),
                                 C::flag(QStringLiteral("userSelected"), &R::userSelected, integerType),
                                 C::flag(QStringLiteral("isDownloadLimit"), &R::isDownloadLimit, integerType)}),
            {QStringLiteral("uniqueId")},
            &OrvelDBBookDates::bookLoaded};
}

OrvelDBTable<CorePurchaseInfo, CoreBookClubBookInfo> OrvelDBBookTables::makeBookClubInfo()
{
    using P = CommonColumn;
    using C = OrvelDBColumn<CoreBookClubBookInfo>;
    using R = CoreBookClubBookInfo;
    const QString integerType = QStringLiteral("int");
    // Columns outside clubColumn() use fields that a plain purchase has too; those inside it exist
    // only in the club record. For a volume that is a plain purchase, supportTTS and version
    // therefore hold its own values, while isCancel and regDate hold the defaults of a new club
    // record.
    return {QStringLiteral("BookClubInfo"),
            withCommonRun<CorePurchaseInfo, R>(
                Variant::BookClub,
                {clubColumn(C::integerIfPresent(QStringLiteral("epubid"), &R::epubid, integerType)),
                 clubColumn(C::text(QStringLiteral("syncDate"), &R::syncDateStr)),
                 P::integerIfPresent(QStringLiteral("supportTTS"), &CorePurchaseInfo::supportTTS, integerType),
                 P::integerIfPresent(QStringLiteral("version"), &CorePurchaseInfo::version, integerType),
                 P::integerIfPresent(QStringLiteral("contentsSubType"), &CorePurchaseInfo::contentsSubType,
                                     integerType),
                 P::flag(QStringLiteral("userSelected"), &CorePurchaseInfo::userSelected, integerType),
                 clubColumn(C::flag(QStringLiteral("isCancel"), &R::isCancel, integerType)),
                 clubColumn(C::text(QStringLiteral("bookClubEndDate"), &R::bookClubEndDateStr)),
                 clubColumn(C::text(QStringLiteral("ebookDate"), &R::ebookDateStr)),
                 clubColumn(C::text(QStringLiteral("regDate"), &R::regDateStr)),
                 clubColumn(C::text(QStringLiteral("ebookSelectDate"), &R::ebookSelectDateStr))}),
            {QStringLiteral("uniqueId")},
            &OrvelDBBookDates::clubLoaded};
}
