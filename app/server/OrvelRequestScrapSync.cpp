/*
 * Turns local annotations into the per-kind lists of a book record. Both fill operations first
 * register the book through addScrapBook() and then go on filling the record it returns.
 * addScrapItem() picks the list by annotation type, and the two templates build the part that the
 * kinds have in common.
 */
#include "OrvelRequestScrapSync.h"

namespace {

// With this status the fill operations register the book and return before adding an annotation.
const QString QueryOnly = QStringLiteral("S");

// How a highlight or memo looks to the store: its colour when filled, else
// the word for how it is drawn (the store's own spelling).
QString backColorOf(const CoreBookAnnotation &scrap)
{
    // The colour is used for filled drawing only, so an underlined highlight sends the word and
    // its highlightColor is left out.
    if (scrap.annotationDrawType == CoreBookAnnotation::Underline)
        return QStringLiteral("UNDERLINE");
    if (scrap.annotationDrawType != CoreBookAnnotation::Fill)
        return QStringLiteral("STORKE");
    return scrap.highlightColor;
}

// Item needs a constructor that takes these nine values in this order. The status is the caller's,
// not one stored in the annotation.
template <class Item>
std::shared_ptr<Item> makeItem(const CoreBookAnnotation &scrap, int ebookSeq, const QString &statusCode)
{
    return std::make_shared<Item>(ebookSeq, scrap.seq, scrap.fileIndex, scrap.startPos, scrap.xpathOffsetStart, 1,
                                  scrap.pagePercent, statusCode, scrap.modifiedTime);
}

// Adds what a marked range has beyond its start: colour, end position and selected text. Bookmarks
// go through makeItem directly because they mark a single point.
template <class Item>
std::shared_ptr<Item> makeMarkedItem(const CoreBookAnnotation &scrap, int ebookSeq, const QString &statusCode)
{
    auto item = makeItem<Item>(scrap, ebookSeq, statusCode);
    item->setBackColor(backColorOf(scrap));
    item->setEndOffset(scrap.xpathOffsetEnd);
    item->setEndPath(scrap.endPos);
    item->setSelectedText(scrap.sentence);
    return item;
}

// Adds the annotation to the book's list of its kind; other kinds are not
// sent. A bookmark reported alone carries its text in its memo.
void addScrapItem(OrvelRequestScrapSyncInfo &book, const CoreBookAnnotation &scrap, int ebookSeq,
                  const QString &statusCode, bool withBookmarkText)
{
    switch (scrap.annotationType) {
    case CoreBookAnnotation::Bookmark: {
        auto item = makeItem<OrvelSyncBookmarkInfo>(scrap, ebookSeq, statusCode);
        // Only setScrap() asks for this, so bookmarks added by setScrapList() get no memo here.
        if (withBookmarkText)
            item->setMemo(scrap.sentence);
        // A bookmark passes only a start to addXPath, while highlights and memos below pass a
        // start and an end.
        item->addXPath(scrap.xpathStart, scrap.xpathOffsetStart);
        book.syncBookmarkXPath().append(item);
        break;
    }
    case CoreBookAnnotation::Highlight: {
        auto item = makeMarkedItem<OrvelSyncHighlightInfo>(scrap, ebookSeq, statusCode);
        item->addXPath(scrap.xpathStart, scrap.xpathOffsetStart, scrap.xpathEnd, scrap.xpathOffsetEnd);
        book.syncHighlightXPath().append(item);
        break;
    }
    case CoreBookAnnotation::Memo: {
        auto item = makeMarkedItem<OrvelSyncMemoInfo>(scrap, ebookSeq, statusCode);
        // The note itself goes into the memo; the marked sentence was already stored as selected
        // text by makeMarkedItem.
        item->setMemo(scrap.memo);
        item->addXPath(scrap.xpathStart, scrap.xpathOffsetStart, scrap.xpathEnd, scrap.xpathOffsetEnd);
        book.syncMemoInfoXPath().append(item);
        break;
    }
    default:
        break;
    }
}

// "1" bookmarks, "2" highlights, "3" memos; the empty text for any other kind.
QString syncTypeCodeOf(const CoreBookAnnotation &scrap)
{
    // The range test relies on the three kinds having consecutive values. A type of 2 gives "2",
    // and a type of 4 falls outside the range.
    const int type = scrap.annotationType;
    return type >= CoreBookAnnotation::Bookmark && type <= CoreBookAnnotation::Memo ? QString::number(type)
                                                                                     : QStringLiteral("");
}

} // namespace

QString OrvelRequestScrapSync::methodName() const
{
    return QStringLiteral("RequestScrapSync");
}

QVariantMap OrvelRequestScrapSync::dictionary() const
{
    // The base map has to be built first, since the key to take out is looked up in it.
    QVariantMap result = OrvelSyncRequest::dictionary();
    result.remove(QStringLiteral("userId"));
    return result;
}

void OrvelRequestScrapSync::setScrapList(const CoreBookInfo &book, const QString &statusCode,
                                         const QList<std::shared_ptr<CoreBookAnnotation>> &scrapLst)
{
    // The book is registered even when the list is empty or the status only asks for the store's
    // data.
    const auto record = addScrapBook(book, statusCode);
    if (statusCode == QueryOnly)
        return;
    for (const auto &scrap : scrapLst) {
        if (scrap)
            addScrapItem(*record, *scrap, book.ebookSeq, statusCode, false);
    }
}

void OrvelRequestScrapSync::setScrap(const CoreBookInfo &book, const QString &statusCode,
                                     const CoreBookAnnotation &scrap)
{
    // The book gets "U" whatever status was passed, and only the annotation carries that status.
    // Deleting a bookmark gives a book with "U" holding an item with "D".
    const auto record = addScrapBook(book, QStringLiteral("U"));
    if (statusCode == QueryOnly)
        return;
    addScrapItem(*record, scrap, book.seq, statusCode, true);
    // For a memo with seq 7 the record holds type code "3", the text "7" and the book's last
    // update date.
    record->syncStatusList().append(std::make_shared<OrvelSyncAnnotationStatusInfo>(
        syncTypeCodeOf(scrap), QString::number(scrap.seq), book.lastUpdateDateStr));
}

std::shared_ptr<OrvelRequestScrapSyncInfo> OrvelRequestScrapSync::addScrapBook(const CoreBookInfo &book,
                                                                                const QString &statusCode)
{
    auto record = std::make_shared<OrvelRequestScrapSyncInfo>(book, statusCode);
    // The record is added before it holds any annotation; the caller fills it afterwards through
    // the returned pointer.
    addBook(book.storeId, book.userNo, book.userId, record);
    return record;
}
