/*
 * Fills a fake store with one account, seven titles and a set, so that sign-in, lists, downloads,
 * club choices and reading sync can be run against it. install() gives fixed replies to requests
 * whose answer does not change, and responders to the club and sync requests, whose state lives in
 * objects shared by those responders. Each title passes through record(), which also puts its
 * cover and book file in the store. slowBooks() sets the same book-file paths again with paced
 * replies, so it belongs after install().
 */
#include "SampleStore.h"

#include "EpubFixture.h"
#include "FakeStore.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace SampleStore {

namespace {

// Path prefixes to which the method's name is added directly, so the closing slash must stay.
// Product and ProductSvc differ only in ".svc" and serve different methods.
const QString Auth = QStringLiteral("/Service/Authentication/AuthService/");
const QString Product = QStringLiteral("/Service/Product/ProductService/");
const QString ProductSvc = QStringLiteral("/Service/Product/ProductService.svc/");
const QString License = QStringLiteral("/Service/License/LicenseService/");
const QString Sync = QStringLiteral("/Service/Synchronization/SyncService/");

// One book as the tables below state it. title, author and publisher are UTF-8, the ids and dates
// plain Latin-1, and cover is 0xRRGGBB. The ebookId has to be unique, since the cover path, the
// file path and the kept reading all go by it.
struct Title {
    const char *ebookId;
    int productCode;
    int ebookCode;
    const char *title;
    const char *author;
    const char *publisher;
    const char *date;
    quint32 cover;
    const char *published = nullptr; // the e-book's own date (book-club titles)
};

// Bought one by one.
const Title Purchases[] = {
    {"S-E1001", 71001, 5101, "봄날의 산책", "김하늘", "오르벨출판", "2026-11-02 10:15:00", 0x2E6FA7},
    {"S-E1002", 71002, 5102, "바다로 가는 길", "이서준", "파란책", "2026-10-21 18:40:00", 0x3B8C5A},
    {"S-E1003", 71003, 5103, "작은 정원의 기록", "박지우", "오르벨출판", "2026-09-14 08:05:00", 0xA4542E},
};
// The volumes of the set, in series order.
const Title Volumes[] = {
    {"S-E2001", 72001, 5201, "별빛 항해 1권", "정민", "은하문고", "2026-08-30 12:00:00", 0x5B3E99},
    {"S-E2002", 72002, 5202, "별빛 항해 2권", "정민", "은하문고", "2026-08-30 12:00:00", 0x7A4FC0},
};
// Chosen from the book club.
const Title ClubTitles[] = {
    {"S-B3001", 73001, 5301, "오늘의 시", "한유리", "북클럽문고", "2026-12-01 09:00:00", 0x9C2F4F, "2025-04-15 00:00:00"},
    {"S-B3002", 73002, 5302, "도시의 밤", "최도윤", "북클럽문고", "2026-12-03 21:30:00", 0x2F7F8C, "2026-06-20 00:00:00"},
};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray coverPng(quint32 rgb)
{
    QImage image(120, 168, QImage::Format_RGB32);
    // PNG keeps the colour exactly and the seven covers differ, so a single pixel tells which
    // title's cover is shown.
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small EPUB book under the title's name.
QByteArray bookFile(const Title &title)
{
    EpubFixture book = EpubFixture::manyChapters(3, 1500, QByteArray(title.title));
    QTemporaryDir folder;
    // The book is written to a path and read back. The folder is removed with its file when the
    // function returns, so the bytes are read in full before that.
    const QString path = folder.filePath(QStringLiteral("book.epub"));
    // A failure gives an empty array, which record() would serve as a book of size 0.
    if (!folder.isValid() || !book.write(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces only the reply for the book file; the title's list entry, cover and download address
// stay as record() set them.
void slowBook(FakeStore &store, const Title &title, int chunkBytes, int chunkDelayMs, const QString &brokenEbookId)
{
    const QString id = QString::fromLatin1(title.ebookId);
    FakeStore::Reply reply = FakeStore::Reply::bytes(bookFile(title));
    reply.chunkBytes = chunkBytes;
    reply.chunkDelayMs = chunkDelayMs;
    // The title with this id gets a cut at half its length, rounded down: 2000 for a file of 4001
    // bytes. An id that no title has leaves all books whole.
    if (id == brokenEbookId)
        reply.cutAfter = reply.body.size() / 2;
    store.setReply(QStringLiteral("/files/%1.epub").arg(id), reply);
}

// One element of a list reply under the store's own keys, with the size of
// the book file it serves.
QJsonObject record(FakeStore &store, const Title &title, int saleType)
{
    const QString id = QString::fromLatin1(title.ebookId);
    // Built once and used for both the reply and fileSize below, so the stated size agrees with
    // the bytes served.
    const QByteArray book = bookFile(title);
    store.setReply(QStringLiteral("/covers/%1.png").arg(id), FakeStore::Reply::bytes(coverPng(title.cover)));
    store.setReply(QStringLiteral("/files/%1.epub").arg(id), FakeStore::Reply::bytes(book));
    // This has to name the path the book was just stored under, which is also the one slowBook()
    // sets.
    store.setDownloadAddress(id, QStringLiteral("/files/%1.epub").arg(id));
    // saleType is 1 for bought titles and volumes, 5 for club titles. The store's base address is
    // copied into coverUrl here, so it must already be the one readers will use.
    return QJsonObject{
        {QStringLiteral("sellerOrderCd"), QStringLiteral("SO-") + id},
        {QStringLiteral("productType"), 0},
        {QStringLiteral("productCode"), title.productCode},
        {QStringLiteral("ebookCode"), title.ebookCode},
        {QStringLiteral("ebookId"), id},
        {QStringLiteral("contentsType"), QStringLiteral("EPUB")},
        {QStringLiteral("saleType"), saleType},
        {QStringLiteral("title"), QString::fromUtf8(title.title)},
        {QStringLiteral("authorName"), QString::fromUtf8(title.author)},
        {QStringLiteral("publishingName"), QString::fromUtf8(title.publisher)},
        {QStringLiteral("fileSize"), book.size()},
        {QStringLiteral("purchaseStatusCd"), QStringLiteral("U")},
        {QStringLiteral("orderDate"), QString::fromLatin1(title.date)},
        {QStringLiteral("coverUrl"), store.baseUrl() + QStringLiteral("/covers/%1.png").arg(id)},
    };
}

// The envelope around both the purchase list and the club's lists. Its syncDate is fixed, so it
// does not show when a list was made.
QJsonObject listReply(const QJsonArray &books)
{
    return QJsonObject{
        {QStringLiteral("resultCode"), QStringLiteral("100")},
        {QStringLiteral("storeId"), StoreId},
        {QStringLiteral("userNo"), UserNo},
        {QStringLiteral("syncDate"), QStringLiteral("2026-12-01 10:00:00")},
        {QStringLiteral("seriesMetaList"), QJsonArray()},
        {QStringLiteral("ebookList"), books},
    };
}

// What the store keeps of each book's reading, by e-book id: the book's
// state, its last page and its bookmarks, highlights and memos.
class KeptReading {
public:
    // Takes the books of one sync request in turn, lets the method's handler update or look up
    // each, and returns what is now kept. A name other than the two compared below goes to
    // state(), which is how RequestSelectedEbookSync is served.
    QJsonObject answer(const QString &method, const QJsonObject &request)
    {
        QJsonArray books;
        for (const QJsonValue &value : request.value(QStringLiteral("syncEbookList")).toArray()) {
            const QJsonObject sent = value.toObject();
            const QString ebookId = sent.value(QStringLiteral("ebookId")).toString();
            // The first mention of an id creates an empty Book, so a question about an unknown
            // book needs no case of its own.
            Book &book = m_books[ebookId];
            QJsonObject kept;
            if (method == QLatin1String("RequestScrapSync"))
                kept = scraps(book, sent);
            else if (method == QLatin1String("RequestLastReadPageSync"))
                kept = lastPage(book, sent);
            else
                kept = state(book, sent);
            // state() and lastPage() return an empty object when nothing was kept, and the book is
            // then left out of the answer. scraps() fills in an entry even when its lists are
            // empty.
            if (!kept.isEmpty())
                books.append(kept);
        }
        return QJsonObject{{QStringLiteral("resultCode"), QStringLiteral("100")}, {QStringLiteral("storeId"), StoreId},
                           {QStringLiteral("userId"), UserId}, {QStringLiteral("userNo"), UserNo},
                           {QStringLiteral("syncEbookList"), books}};
    }

private:
    // state and lastPage are empty until a first update arrives, and shareProgress() relies on
    // that. The maps go out sorted by seq.
    struct Book {
        QJsonObject state;     // favourite, percent, finished
        QJsonObject lastPage;  // the book's entry with its "syncLastpage"
        QMap<int, QJsonObject> scraps[3];  // bookmarks, highlights, memos by seq
    };

    // Only the status "S" is a mere question; another status, or none, counts as an update.
    static bool isUpdate(const QJsonObject &sent)
    {
        return sent.value(QStringLiteral("statusCd")).toString() != QLatin1String("S");
    }

    // The store keeps one reading progress and one favourite mark per book,
    // whichever of the two requests last sent them. They go out as numbers,
    // which both replies are read with.
    static void shareProgress(const QJsonObject &from, QJsonObject &to)
    {
        // An empty target was never sent by a reader. Adding progress to it would make it look
        // kept, and answer() would send an entry without an ebookId.
        if (to.isEmpty())
            return;
        for (const QString &key : {QStringLiteral("lastReadPercent"), QStringLiteral("favor")}) {
            // Going through a variant accepts a number sent as text, so "42" and 42 both become
            // 42. A key missing from the request leaves the kept value alone.
            if (from.contains(key))
                to.insert(key, from.value(key).toVariant().toInt());
        }
        if (from.contains(QStringLiteral("lastUpdateDate")))
            to.insert(QStringLiteral("lastUpdateDate"), from.value(QStringLiteral("lastUpdateDate")));
    }

    QJsonObject state(Book &book, const QJsonObject &sent)
    {
        // An update replaces the whole record rather than merging into it, so a field the request
        // leaves out is gone afterwards.
        if (isUpdate(sent)) {
            book.state = sent;
            book.state.insert(QStringLiteral("statusCd"), QStringLiteral("U"));
            shareProgress(sent, book.lastPage);
        }
        return book.state;
    }

    QJsonObject lastPage(Book &book, const QJsonObject &sent)
    {
        // Without a syncLastpage object even an update changes nothing here, and the page kept
        // before is returned.
        if (isUpdate(sent) && sent.value(QStringLiteral("syncLastpage")).isObject()) {
            book.lastPage = sent;
            QJsonObject page = sent.value(QStringLiteral("syncLastpage")).toObject();
            // The page's number comes from the count that new scraps also use, so each saved page
            // gets a higher one than the last.
            page.insert(QStringLiteral("seq"), ++m_lastSeq);
            page.insert(QStringLiteral("statusCd"), QStringLiteral("U"));
            book.lastPage.insert(QStringLiteral("syncLastpage"), page);
            book.lastPage.insert(QStringLiteral("statusCd"), QStringLiteral("U"));
            shareProgress(sent, book.state);
        }
        return book.lastPage;
    }

    QJsonObject scraps(Book &book, const QJsonObject &sent)
    {
        // The order matters: the position is the index into Book::scraps and, plus one, the type
        // code reported back: 1 for bookmarks, 2 for highlights, 3 for memos.
        static const QString Lists[3] = {QStringLiteral("syncBookmarkList"), QStringLiteral("syncHighlightList"),
                                         QStringLiteral("syncMemoList")};
        QJsonArray statuses;
        for (int kind = 0; kind < 3; ++kind) {
            for (const QJsonValue &value : sent.value(Lists[kind]).toArray()) {
                QJsonObject item = value.toObject();
                const QString status = item.value(QStringLiteral("statusCd")).toString();
                int seq = item.value(QStringLiteral("seq")).toVariant().toInt();
                // A deletion gets no entry in the status list, and removing a number that is not
                // kept does nothing.
                if (status == QLatin1String("D")) {
                    book.scraps[kind].remove(seq);
                    continue;
                }
                // A new item gets the next number whatever it came with; other items replace the
                // one kept under their own seq. With 4 as the last number, a new highlight is kept
                // as 5 and reported as type "2" with lastUpdateSeq "5".
                if (status == QLatin1String("C"))
                    seq = ++m_lastSeq;
                item.insert(QStringLiteral("seq"), seq);
                item.insert(QStringLiteral("statusCd"), QStringLiteral("U"));
                book.scraps[kind].insert(seq, item);
                statuses.append(QJsonObject{{QStringLiteral("syncTypeCd"), QString::number(kind + 1)},
                                            {QStringLiteral("lastUpdateSeq"), QString::number(seq)}});
            }
        }
        QJsonObject answer{{QStringLiteral("ebookId"), sent.value(QStringLiteral("ebookId"))},
                           {QStringLiteral("seq"), sent.value(QStringLiteral("seq"))},
                           {QStringLiteral("statusCd"), QStringLiteral("U")},
                           {QStringLiteral("syncStatusList"), statuses}};
        // The status list covers only this request, while these lists hold all the book's items
        // after its changes. A reader that sends nothing new thus still receives what another one
        // stored.
        for (int kind = 0; kind < 3; ++kind) {
            QJsonArray list;
            for (const QJsonObject &item : std::as_const(book.scraps[kind]))
                list.append(item);
            answer.insert(Lists[kind], list);
        }
        return answer;
    }

    QMap<QString, Book> m_books;
    // The last number handed out, one count for all books. Numbers start at 1, which leaves 0 for
    // an item whose seq is missing.
    int m_lastSeq = 0;
};

// The book club's titles with the reader's choices.
class ClubChoices {
public:
    // Filled by install() before the responders are registered, hence without the lock; list() and
    // choose() take it.
    QList<QJsonObject> titles;

    // Every title, the one with the given code first.
    QJsonArray list(int firstCode) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        QJsonArray all;
        for (const QJsonObject &title : titles) {
            // With 5302 the order becomes 5302, 5301. A code that no title has, such as -1, leaves
            // the order as it is.
            if (title.value(QStringLiteral("ebookCode")).toInt() == firstCode)
                all.prepend(title);
            else
                all.append(title);
        }
        return all;
    }

    QJsonArray choose(int code, bool select)
    {
        {
            // The inner block frees the lock before list() takes it again; std::mutex cannot be
            // locked twice by one thread, so keeping it would hang the request.
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (QJsonObject &title : titles) {
                // An unknown code changes no title, and the list still goes out in its usual
                // order.
                if (title.value(QStringLiteral("ebookCode")).toInt() != code)
                    continue;
                // The store marks a title let go with 2.
                title.insert(QStringLiteral("userSelected"), select ? 1 : 2);
                // Letting a title go leaves its earlier selectDate in place.
                if (select)
                    title.insert(QStringLiteral("selectDate"),
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
        }
        return list(code);
    }

private:
    mutable std::mutex m_mutex;
};

} // namespace

void install(FakeStore &store)
{
    // Both ways of signing in answer with this same account, so later requests do not depend on
    // which one was used.
    const QJsonObject account{
        {QStringLiteral("resultCode"), QStringLiteral("100")}, {QStringLiteral("storeId"), StoreId},
        {QStringLiteral("userId"), UserId},                    {QStringLiteral("userNo"), UserNo},
        {QStringLiteral("firstLoginMsg"), QString()},
    };
    store.setReply(Auth + QStringLiteral("RequestUserDeviceAuth"), FakeStore::Reply::json(compact(account)));
    store.setReply(Auth + QStringLiteral("RequestUserOneTimeAuth"), FakeStore::Reply::json(compact(account)));
    const QByteArray done = R"({"resultCode":"100","resultMessage":"OK"})";
    store.setReply(Auth + QStringLiteral("RequestUserDeviceDelete"), FakeStore::Reply::json(done));

    const QDateTime now = QDateTime::currentDateTime();
    // Dated from the present day, 30 days back and 335 ahead, so the year's membership is running
    // whenever the tests are run.
    const QJsonObject membership{
        {QStringLiteral("success"), true},
        {QStringLiteral("memNo"), UserNo},
        {QStringLiteral("useYn"), QStringLiteral("Y")},
        {QStringLiteral("ordStrDts"), now.addDays(-30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("ordEndDts"), now.addDays(335).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("goodsNm"), QStringLiteral("오르벨클럽 1년")},
    };
    store.setReply(QStringLiteral("/digital/Order/BookClubUserInfo"), FakeStore::Reply::json(compact(membership)));

    QJsonArray purchases;
    for (const Title &title : Purchases)
        purchases.append(record(store, title, 1));
    QJsonArray volumes;
    for (const Title &title : Volumes)
        volumes.append(record(store, title, 1));
    // The set is one purchase of productType 1 with its volumes nested inside; the volumes do not
    // appear beside it, so the list has four entries. It has no ebookId of its own: only the
    // volumes can be downloaded.
    purchases.append(QJsonObject{
        {QStringLiteral("productType"), 1},
        {QStringLiteral("productCode"), 72000},
        {QStringLiteral("contentsType"), QString()},
        {QStringLiteral("title"), QStringLiteral("별빛 항해 세트")},
        {QStringLiteral("authorName"), QStringLiteral("정민")},
        {QStringLiteral("publishingName"), QStringLiteral("은하문고")},
        {QStringLiteral("orderDate"), QStringLiteral("2026-08-30 12:00:00")},
        {QStringLiteral("purchaseStatusCd"), QStringLiteral("N")},
        {QStringLiteral("ebookList"), volumes},
    });
    store.setReply(Product + QStringLiteral("GetPurchaseList"), FakeStore::Reply::json(compact(listReply(purchases))));

    // The club's titles, each chosen or not as the reader last asked; the
    // answer to a choice lists the chosen title first.
    auto club = std::make_shared<ClubChoices>();
    // Each club title starts out chosen, with the table's date as both its choice and its
    // registration date.
    for (const Title &title : ClubTitles) {
        QJsonObject item = record(store, title, 5);
        item.insert(QStringLiteral("userSelected"), 1);
        item.insert(QStringLiteral("isCancel"), 0);
        item.insert(QStringLiteral("selectDate"), QString::fromLatin1(title.date));
        item.insert(QStringLiteral("regDate"), QString::fromLatin1(title.date));
        item.insert(QStringLiteral("ebookDate"), QString::fromLatin1(title.published));
        club->titles.append(item);
    }
    // This responder and the two below share the one object, so a choice shows in the next list.
    // Their copies of the pointer keep it alive after install() returns.
    store.setResponder(ProductSvc + QStringLiteral("GetUserFlatRateList"), [club](const FakeStore::Request &) {
        return FakeStore::Reply::json(compact(listReply(club->list(-1))));
    });
    // One pass for choosing and one for letting go; the flag is captured by value because the loop
    // variable is gone when a request arrives.
    for (const bool select : {true, false}) {
        const QString method = select ? QStringLiteral("SetFlatRateEbookSelect") : QStringLiteral("SetFlatRateEbookDeSelect");
        store.setResponder(ProductSvc + method, [club, select](const FakeStore::Request &request) {
            // A request without the e-book or its code reads as 0, which no title has, so it
            // returns the list unchanged.
            const int code = request.json().value(QStringLiteral("ebook")).toObject().value(QStringLiteral("ebookCode")).toInt();
            return FakeStore::Reply::json(compact(listReply(club->choose(code, select))));
        });
    }
    // Only acknowledged: the purchase list is a fixed reply, so a hidden product remains in it.
    store.setReply(Product + QStringLiteral("RequestHiddenProduct"), FakeStore::Reply::json(done));
    store.setReply(License + QStringLiteral("SetDownloadSuccess"), FakeStore::Reply::json(done));

    // Reading positions, book states and annotations: kept as they are sent,
    // so that a reader signing in on another computer finds them again.
    const auto kept = std::make_shared<KeptReading>();
    // The three methods share one KeptReading, which lets progress sent by one appear in another's
    // answer. The captured name tells answer() which handler to use.
    for (const char *method : {"RequestSelectedEbookSync", "RequestLastReadPageSync", "RequestScrapSync"}) {
        const QString name = QString::fromLatin1(method);
        store.setResponder(Sync + name, [kept, name](const FakeStore::Request &request) {
            return FakeStore::Reply::json(compact(kept->answer(name, request.json())));
        });
    }
}

void slowBooks(FakeStore &store, int chunkBytes, int chunkDelayMs, const QString &brokenEbookId)
{
    // The three tables are gone through in full, so a broken id may name a purchase, a volume or a
    // club title.
    for (const Title &title : Purchases)
        slowBook(store, title, chunkBytes, chunkDelayMs, brokenEbookId);
    for (const Title &title : Volumes)
        slowBook(store, title, chunkBytes, chunkDelayMs, brokenEbookId);
    for (const Title &title : ClubTitles)
        slowBook(store, title, chunkBytes, chunkDelayMs, brokenEbookId);
}

} // namespace SampleStore
