// The data manager's annotations and reading state, kept in the database and exchanged with the store.
#include "CoreDataManager.h"

#include "LibraryAccounts.h"
#include "OrvelDB.h"
#include "OrvelRequestEbookSync.h"
#include "OrvelRequestLastReadPageSync.h"
#include "OrvelRequestScrapSync.h"
#include "OrvelResponseEbookSync.h"
#include "OrvelResponseEbookSyncInfo.h"
#include "OrvelResponseLastReadPageSync.h"
#include "OrvelResponseScrapSync.h"
#include "OrvelResponseSyncLastReadInfo.h"
#include "OrvelServerInterface.h"
#include "OrvelSyncBookmarkInfo.h"
#include "OrvelSyncHighlightInfo.h"
#include "OrvelSyncLastReadInfo.h"
#include "OrvelSyncLastReadXpath.h"
#include "OrvelSyncMemoInfo.h"
#include "ReplyValue.h"
#include "TQSQLite.h"
#include "Utilities.h"

#include <algorithm>

// ---- Annotations and reading settings -----------------------------------------

std::optional<CoreBookAnnotationList> CoreDataManager::LoadScrapList(const QString &ebookId)
{
    // The optional is passed on as it is, so a caller can tell an empty result from a list with no
    // marks in it.
    return database().LoadBookAnnotationInfo(ebookId);
}

bool CoreDataManager::SaveScrapItem(const CoreBookAnnotation &annotation)
{
    return database().SaveBookAnnotation(annotation);
}

bool CoreDataManager::DeleteScrapItem(const CoreBookAnnotation &annotation)
{
    return database().DeleteBookAnnotation(annotation);
}

std::shared_ptr<CoreBookConfig> CoreDataManager::LoadBookConfig(const QString &uniqueId)
{
    return database().LoadBookConfig(uniqueId);
}

bool CoreDataManager::SaveBookConfig(const CoreBookConfig &config)
{
    return database().SaveBookConfig(config);
}

// ---- Reading state ------------------------------------------------------------------

namespace {

const QString SyncDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dateText(const QDateTime &date)
{
    return Utilities::dateStringFromDate(date, SyncDateFormat);
}

bool isOwnFile(const CoreBookInfo &book)
{
    // saleType 4 marks a file the reader added. The sync methods below all test it before building
    // a request.
    return book.saleType == 4;
}

// A reader's own file is never sent to the store: it is saved here and
// answered at once.
bool keptAsOwnFile(CoreDataManager &manager, const std::shared_ptr<CoreBookInfo> &book,
                   const CoreDataManager::BookReplyHandler &replyHandler)
{
    // The book is used without a null check, so callers test the pointer first in the same
    // condition. True means the call has been dealt with, reply included, and the caller must
    // stop.
    if (!isOwnFile(*book))
        return false;
    manager.SaveBookInfo(book);
    if (replyHandler)
        replyHandler(book);
    return true;
}

bool isNumber(const QVariant &value)
{
    // Number types only: a number sent as text, such as "12", does not count, and the callers then
    // use 0 in its place.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// A reply entry's date: left as it was when the entry lacks it.
void takeDate(const QVariant &value, QString &text, RecordDate &date)
{
    // Text and date are changed together or not at all, so the two cannot come to describe
    // different moments.
    if (ReplyValue::isNull(value))
        return;
    text = ReplyValue::textValue(value);
    date = Utilities::dateFromString(text);
}

// The store's copy of a mark made here, whose number never came back. A memo
// is the same only with the same text: another computer's memo on the same
// words must not take the place of the reader's own.
bool sameMark(const CoreBookAnnotation &a, const CoreBookAnnotation &b)
{
    // For example, two highlights over the same start and end are one mark, but two memos there
    // with the texts "a" and "b" are two.
    return a.annotationType == b.annotationType && a.startPos == b.startPos && a.endPos == b.endPos &&
           (a.annotationType != CoreBookAnnotation::Memo || a.memo == b.memo);
}

} // namespace

// Sends the reading progress, waits for the reply and copies the store's values into the same book
// object. The date strings are refreshed from the dates first, because the request carries the
// strings.
void CoreDataManager::BookInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                                           const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    if (!book || keptAsOwnFile(*this, book, replyHandler))
        return;
    CoreBookInfo &b = *book;
    const QDateTime now = QDateTime::currentDateTime();
    if (!b.lastUpdateDate.isValid())
        b.lastUpdateDate = now;
    b.lastUpdateDateStr = dateText(b.lastUpdateDate);
    b.lastReadUpdateDateStr = dateText(b.lastReadUpdateDate);
    b.lastReadDateStr = dateText(b.lastReadDate);
    // An update sent while the book stands at read-to-end stamps the finish time anew. Other
    // status codes send the finish date already held.
    if (b.finishRead == CoreBookInfo::ReadToEnd && statucCd == QLatin1String("U"))
        b.finishReadDate = now;
    if (b.finishReadDate.isValid()) {
        b.finishReadDateStr = dateText(b.finishReadDate);
    } else {
        b.finishReadDate = now;
        b.finishReadDateStr = QStringLiteral("");
    }
    OrvelRequestEbookSync request;
    request.setDefData(b.storeId, b.userNo, b.userId, QString::number(b.favor), b.lastUpdateDateStr,
                       QString::number(b.lastReadPercent), b.ebookId, statucCd, QString::number(b.seq),
                       QString::number(b.finishRead), QString::number(b.finishReadCount), b.finishReadDateStr);
    std::shared_ptr<PlatformError> failure;
    // The call returns its reply directly, so this method blocks until the store has answered. A
    // null reply is the failure, with the details in the second argument.
    const std::shared_ptr<OrvelResponseEbookSync> reply = OrvelServerInterface::requestEbookSync(request, &failure);
    if (!reply) {
        if (errorHandler)
            errorHandler(std::make_shared<CoreError>(LibraryAccounts::errorText(failure), failure));
        return;
    }
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : reply->syncEbookList()) {
        // The reply may list other books too; their entries are passed over so that they do not
        // overwrite this one.
        if (ReplyValue::textValue(entry->ebookId()) != b.ebookId)
            continue;
        // The store's number is taken over because the next request sends it back as the book's
        // seq.
        b.seq = entry->seq();
        b.favor = ReplyValue::intValue(entry->favor());
        b.finishReadCount = ReplyValue::intValue(entry->finishReadCount());
        b.finishRead = ReplyValue::intValue(entry->finishRead());
        b.lastReadPercent = ReplyValue::intValue(entry->lastReadPercent());
        takeDate(entry->finishReadDate(), b.finishReadDateStr, b.finishReadDate);
        takeDate(entry->lastUpdateDate(), b.lastUpdateDateStr, b.lastUpdateDate);
        // A status missing from the entry leaves the old one in place, as takeDate does for the
        // dates.
        if (!ReplyValue::isNull(entry->statusCd()))
            b.statusCd = ReplyValue::textValue(entry->statusCd());
        database().SaveBookInfo(b);
    }
    // Runs after any reply, even one with no entry for this book; the book then keeps the values
    // that were sent.
    if (replyHandler)
        replyHandler(book);
}

void CoreDataManager::SyncBookInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd,
                                   const BookReplyHandler &replyHandler, const CoreErrorHandler &errorHandler)
{
    // An own file is answered here, and the return keeps BookInfoSyncToServer from saving and
    // answering it a second time.
    if (!book || keptAsOwnFile(*this, book, replyHandler))
        return;
    BookInfoSyncToServer(
        book, statucCd,
        [this, replyHandler](const std::shared_ptr<CoreBookInfo> &synced) {
            // The inner method writes just the database row. This save also adds the book to
            // m_BookList_ if it is not there yet.
            SaveBookInfo(synced);
            if (replyHandler)
                replyHandler(synced);
        },
        errorHandler);
}

// Sends this device's reading position and takes in the store's. False means a null book or no
// reply; a reply with nothing in it is still true. After a reply nothing is written to the
// database here, so a caller that wants to keep the new values must save the book.
bool CoreDataManager::BookLastReadInfoSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd)
{
    if (!book)
        return false;
    // An own file is saved and reported as done, since there is no store copy to compare with.
    if (isOwnFile(*book)) {
        SaveBookInfo(book);
        return true;
    }
    CoreBookInfo &b = *book;
    if (!b.lastUpdateDate.isValid())
        b.lastUpdateDate = QDateTime::currentDateTime();
    b.lastUpdateDateStr = dateText(b.lastUpdateDate);
    // A book without a valid download date sends an empty text here instead of a made-up date.
    const QString registered = b.downloadDate.isValid() ? dateText(b.downloadDate) : QStringLiteral("");

    OrvelRequestLastReadPageSync request;
    request.setDefData(b.storeId, b.userNo, b.userId, b.favor, b.lastUpdateDateStr, b.lastReadPercent, registered,
                       b.ebookId, statucCd, b.seq);
    request.addStatusData(QStringLiteral("0"), QString::number(b.lastReadSeq), b.lastUpdateDateStr);
    request.setLastPageData(b.seq, b.lastReadSeq, b.lastReadFileIndex, b.lastReadCFI, b.lastReadOffset,
                            b.lastReadXPath, b.lastReadOffset, b.lastReadPosType, statucCd, registered);
    std::shared_ptr<PlatformError> failure;
    const std::shared_ptr<OrvelResponseLastReadPageSync> reply =
        OrvelServerInterface::requestSyncLastReadPageSync(request, &failure);
    if (!reply)
        return false;
    // The store has no position to offer, so the book stays as it was sent.
    if (reply->syncEbookList().isEmpty())
        return true;
    const OrvelResponseSyncLastReadInfo &entry = *reply->syncEbookList().constFirst();
    const std::shared_ptr<OrvelSyncLastReadInfo> &page = entry.syncLastpage();
    b.seq = ReplyValue::intValue(entry.seq());
    b.favor = ReplyValue::intValue(entry.favor());
    b.lastUpdateDate = Utilities::dateFromString(ReplyValue::textValue(entry.lastUpdateDate()));
    // The store's position goes into the temp fields, while lastReadPercent, lastReadFileIndex and
    // the other position fields keep this device's values. The reader's place is therefore not
    // moved by the sync itself.
    b.tempLastReadPercent = isNumber(entry.lastReadPercent()) ? ReplyValue::intValue(entry.lastReadPercent()) : 0;
    // Without a page record the chapter falls back to 0, so a value from an earlier sync is not
    // mistaken for this one's.
    if (!page) {
        b.tempLastReadFileIndex = 0;
        return true;
    }
    b.lastReadSeq = ReplyValue::intValue(page->seq());
    b.statusCd = ReplyValue::textValue(page->statusCd());
    b.tempLastReadFileIndex = isNumber(page->chapterNo()) ? ReplyValue::intValue(page->chapterNo()) : 0;
    // The finer position below applies to EPUB books alone; for the others the percentage and
    // chapter number are enough.
    if (!b.isEpub())
        return true;
    b.tempLastReadPosType = ReplyValue::intValue(page->syncType());
    // The position comes in one of two forms: a type other than 0 brings a CFI, and 0 brings an
    // XPath with an offset. The fields of the form not sent keep their old content, so read
    // tempLastReadPosType first to know which to use.
    if (b.tempLastReadPosType != 0) {
        b.tempLastReadCFI = ReplyValue::textValue(page->startPath());
    } else {
        const std::shared_ptr<OrvelSyncLastReadXpath> &xpath = page->syncLastpageXpath();
        b.tempLastReadXPath = xpath && isText(xpath->startPath()) ? xpath->startPath().toString() : QStringLiteral("");
        b.tempLastReadOffset = xpath && isNumber(xpath->startOffset()) ? ReplyValue::intValue(xpath->startOffset()) : 0;
    }
    return true;
}

bool CoreDataManager::SyncBookLastReadInfo(const std::shared_ptr<CoreBookInfo> &book, const QString &statucCd)
{
    // Own files give false here, whereas BookLastReadInfoSyncToServer would save them and give
    // true. True from this method therefore means the store replied.
    if (!book || isOwnFile(*book))
        return false;
    return BookLastReadInfoSyncToServer(book, statucCd);
}

// Replaces the stored annotations of each book in the reply with the store's list, keeps the marks
// the store has not seen, and sends those afterwards.
void CoreDataManager::ScrapListSyncToServer(const std::shared_ptr<CoreBookInfo> &book, const QString &statusCd,
                                            const CoreBookAnnotationList &scrapList)
{
    if (!book || isOwnFile(*book))
        return;
    OrvelRequestScrapSync request;
    request.setScrapList(*book, statusCd, scrapList);
    std::shared_ptr<OrvelResponseScrapSync> answer;
    OrvelServerInterface::requestScrapSync(
        request, [&answer](const std::shared_ptr<OrvelResponseScrapSync> &reply) { answer = reply; }, nullptr);
    // Without an answer the local annotations stay untouched; no error is passed on, as the
    // request gets no error handler.
    if (!answer)
        return;
    OrvelDB &db = database();
    QList<CoreBookAnnotation> unsent;
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : answer->syncEbookList()) {
        const QString ebookId = ReplyValue::textValue(entry->ebookId());
        const QString status = ReplyValue::textValue(entry->statusCd());
        QList<CoreBookAnnotation> stored;
        for (const auto &item : entry->syncBookmarkList())
            stored.append(CoreBookAnnotation::initWithBookmarkInfo(item->annotationItem(), ebookId, entry->seq(), status));
        for (const auto &item : entry->syncHighlightList())
            stored.append(CoreBookAnnotation::initWithHighlightInfo(item->annotationItem(), ebookId, entry->seq(), status));
        for (const auto &item : entry->syncMemoList())
            stored.append(CoreBookAnnotation::initWithMemoInfo(item->annotationItem(), ebookId, entry->seq(), status));

        // Annotations made here without a store number yet stay, unless the
        // store's list already holds the same mark.
        QList<CoreBookAnnotation> dropped;
        QList<CoreBookAnnotation> kept;
        for (const std::shared_ptr<CoreBookAnnotation> &local : db.LoadBookAnnotationInfo(ebookId).value_or(CoreBookAnnotationList())) {
            const bool known = std::any_of(stored.cbegin(), stored.cend(),
                                           [&local](const CoreBookAnnotation &s) { return sameMark(s, *local); });
            // A local mark with a number is dropped even when the store no longer lists it, which
            // is how a deletion made elsewhere arrives. If the store sends X and Y, and X (5), Z
            // (7) and an unnumbered W are here, then X and Z are deleted, X and Y are written and
            // W is kept.
            if (local->seq != 0 || known)
                dropped.append(*local);
            else
                kept.append(*local);
        }
        // Deletes and writes share one transaction; a failure between them would otherwise lose
        // the old marks before the new ones are in.
        TQSQLite *sqlite = db.m_bOpen() ? db.mSQLite().get() : nullptr;
        // If no transaction can be started, this book is left as it was and its unnumbered marks
        // wait for the next sync.
        if (!sqlite || !sqlite->beginTransaction())
            continue;
        // Once one statement fails, the && skips the rest and the flag leads to the rollback.
        bool written = true;
        for (const CoreBookAnnotation &annotation : std::as_const(dropped))
            written = written && db.DeleteBookAnnotation(annotation);
        for (const CoreBookAnnotation &annotation : std::as_const(stored))
            written = written && db.SaveBookAnnotation(annotation);
        if (written && sqlite->commit()) {
            // Marks are queued for sending only after the commit. They go out after the loop,
            // outside any transaction, since ScrapItemSyncToServer writes to the database itself.
            unsent += kept;
        } else {
            sqlite->rollback();
        }
    }
    // The kept ones go to the store, which gives them their numbers.
    for (CoreBookAnnotation &annotation : unsent)
        ScrapItemSyncToServer(book, annotation, QStringLiteral("C"));
}

// The annotation is taken by reference because a creation fills in its store number, which the
// caller then holds as well.
void CoreDataManager::ScrapItemSyncToServer(const std::shared_ptr<CoreBookInfo> &book, CoreBookAnnotation &anno,
                                            const QString &statusCd)
{
    if (!book || isOwnFile(*book))
        return;
    OrvelRequestScrapSync request;
    request.setScrap(*book, statusCd, anno);
    std::shared_ptr<OrvelResponseScrapSync> answer;
    OrvelServerInterface::requestScrapSync(
        request, [&answer](const std::shared_ptr<OrvelResponseScrapSync> &reply) { answer = reply; }, nullptr);
    // Just a creation ("C") brings back a number worth keeping; for other codes sending is all
    // there is to do.
    if (!answer || answer->syncEbookList().isEmpty() || statusCd != QLatin1String("C"))
        return;
    for (const std::shared_ptr<OrvelResponseEbookSyncInfo> &entry : answer->syncEbookList()) {
        const auto &statuses = entry->syncStatusList();
        const auto status = std::find_if(statuses.cbegin(), statuses.cend(), [&anno](const auto &candidate) {
            const int type = ReplyValue::intValue(candidate->syncTypeCd());
            // Accepts a status of type 1 to 3 that equals the annotation's own type, so a number
            // given to another kind of mark is not taken.
            return type >= 1 && type <= 3 && type == anno.annotationType;
        });
        // Without a matching status the number stays as it was. The mark is saved all the same,
        // and if it is still 0 the next list sync treats it as unsent.
        if (status != statuses.cend())
            anno.seq = ReplyValue::intValue((*status)->lastUpdateSeq());
        database().SaveBookAnnotation(anno);
    }
}
