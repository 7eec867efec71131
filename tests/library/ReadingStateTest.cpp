/*
 * Checks how a book's reading state, last position and annotations travel between the local
 * library and the store, with a fake store giving prepared replies and recording requests. Each
 * test starts signed in with one saved book, calls a sync method of the data manager, and then
 * looks at the request that was sent, the book object or the database. The annotation tests cover
 * a merge: the store's list comes in first, and marks it does not know are sent up in a second
 * request.
 */
#include "StoreTestSupport.h"

#include "TQSQLite.h"
#include "Utilities.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Replies are prepared and requests looked up by these paths, so they have to match the ones the
// manager calls; otherwise a prepared reply would not be used.
const QString StatePath = QStringLiteral("/Service/Synchronization/SyncService/RequestSelectedEbookSync");
const QString PositionPath = QStringLiteral("/Service/Synchronization/SyncService/RequestLastReadPageSync");
const QString ScrapPath = QStringLiteral("/Service/Synchronization/SyncService/RequestScrapSync");

class ReadingStateTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        reading = book(QStringLiteral("b"), manager().GetDefaultBookShlef()->bookshelfId);
        reading->userId = QStringLiteral("reader01");
        // A starting number that differs from those in the replies, so a test can tell whether a
        // reply was applied (9 or 11) or left the book alone (7).
        reading->seq = 7;
        ASSERT_TRUE(manager().SaveBookInfo(reading));
    }
    // Looks only at the latest request to the path and its first book, which is enough because
    // each test syncs a single book. With no request it gives an empty object, so a missing
    // request shows up as empty fields and not as a crash.
    QJsonObject sentBook(const QString &path)
    {
        const QList<FakeStore::Request> sent = requestsTo(path);
        return sent.isEmpty() ? QJsonObject() : sent.last().json()["syncEbookList"].toArray().first().toObject();
    }
    std::shared_ptr<CoreBookInfo> reading;
};

// Uses the same parser as the checks on sent dates, so both sides of a comparison are read alike.
QDateTime at(const char *text)
{
    return Utilities::dateFromString(QString::fromLatin1(text));
}

} // namespace

TEST_F(ReadingStateTest, TheReadersOwnFileNeverReachesTheStore)
{
    CoreDataManager &m = manager();
    // This value alone makes the difference here: the reader is signed in and the book is saved
    // just as in the other tests.
    reading->saleType = 4;
    int replies = 0;
    m.BookInfoSyncToServer(reading, QStringLiteral("U"), [&](const auto &) { ++replies; }, nullptr);
    // The callback still has to run once although nothing is sent, or a caller waiting for it
    // would wait for good.
    EXPECT_EQ(replies, 1);
    // The two position calls answer differently for such a book: sending reports success, as there
    // is nothing to do, while fetching reports that no position was received.
    EXPECT_TRUE(m.BookLastReadInfoSyncToServer(reading, QStringLiteral("U")));
    EXPECT_FALSE(m.SyncBookLastReadInfo(reading, QStringLiteral("S")));
    m.ScrapListSyncToServer(reading, QStringLiteral("S"), {});
    CoreBookAnnotation note(reading->ebookId, CoreBookAnnotation::Memo);
    m.ScrapItemSyncToServer(reading, note, QStringLiteral("C"));
    // Checked once at the end, so a request from any of the five calls above would fail the test.
    EXPECT_TRUE(store.requests().isEmpty());
}

TEST_F(ReadingStateTest, FinishDateSentByState)
{
    store.setReply(StatePath, FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    struct Case {
        const char *name;
        int finishRead;
        const char *status;
        const char *stored;  // null: none
        bool sentNow;        // else the stored text, or "" when none
    };
    // The status decides which date goes out for a finished book: "U" sends the present time in
    // place of the stored 2020 date, "S" sends the stored date unchanged.
    const QList<Case> cases{{"no finish date", 0, "U", nullptr, false},
                            {"finished, updated", 1, "U", "2020-01-02 03:04:05", true},
                            {"finished, queried", 1, "S", "2020-01-02 03:04:05", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reading->finishRead = c.finishRead;
        reading->finishReadDate = c.stored ? at(c.stored) : QDateTime();
        // The sent text has whole seconds only. A call at 10:00:00.900 may send 10:00:00, which
        // would look earlier than the start; going back one second to 09:59:59.900 allows for
        // that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        int replies = 0;
        manager().BookInfoSyncToServer(reading, QString::fromLatin1(c.status), [&](const auto &) { ++replies; }, nullptr);
        EXPECT_EQ(replies, 1);
        const QString sent = sentBook(StatePath)["finishReadDate"].toString();
        if (c.sentNow) {
            EXPECT_GE(Utilities::dateFromString(sent), before);
        } else {
            // A missing field also reads as an empty string, and QString treats null and empty as
            // equal, so the first case accepts either form.
            EXPECT_EQ(sent, c.stored ? QString::fromLatin1(c.stored) : QString());
        }
        // This holds for the first case too: the book began with an invalid date and sent none,
        // yet it has a valid one after the sync.
        EXPECT_TRUE(reading->finishReadDate.isValid());
    }
}

TEST_F(ReadingStateTest, StateReplyEntryWithoutDatesKeepsThem)
{
    reading->lastUpdateDate = at("2021-02-03 04:05:06");
    // The entry has no date fields, and its percentage comes as the text "50", which must still
    // end up as the number 50. A missing date must not be read as an empty one and wipe the stored
    // value.
    store.setReply(StatePath, FakeStore::Reply::json(
                                  R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":9,"favor":1,"finishRead":1,
                                      "finishReadCount":2,"lastReadPercent":"50"}]})J"));
    manager().BookInfoSyncToServer(reading, QStringLiteral("S"), nullptr, nullptr);
    EXPECT_EQ(reading->seq, 9);
    EXPECT_EQ(reading->favor, 1);
    EXPECT_EQ(reading->lastReadPercent, 50);
    EXPECT_EQ(reading->lastUpdateDate, at("2021-02-03 04:05:06"));
    // The new number has to reach the row as well, not just the object in memory.
    EXPECT_EQ(countOf(QStringLiteral("BookInfo"), QStringLiteral("uniqueId = 'b' and seq = 9")), 1);
}

TEST_F(ReadingStateTest, LastReadReplyFillsTheReceivedPosition)
{
    struct Case {
        const char *name;
        const char *contentsType;
        QByteArray reply;
        int seq;
        int fileIndex;
        QString cfi;
        QString xpath;
        int offset;
    };
    // The start shared by three replies, left open inside syncLastpage; each case adds its
    // position fields and closes the brackets. The book entry has seq 11 and the page entry seq
    // 12, so the expected 11 shows which of the two is used.
    const QByteArray head = R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":11,"favor":1,"lastReadPercent":45,
        "lastUpdateDate":"2024-05-01 09:30:00","syncLastpage":{"seq":12,"chapterNo":6,"statusCd":"U",)J";
    // With syncType 1 the EPUB's startPath becomes the CFI. With 0 the position comes from
    // syncLastpageXpath, where the number 5 is not text and leaves the XPath empty, while the
    // offset 15 is still taken. A PDF takes only chapterNo 6 as its file index. Without an entry
    // the book keeps seq 7.
    const QList<Case> cases{
        {"EPUB, position text", "EPUB", head + R"J("syncType":1,"startPath":"epubcfi(/6/12!)"}}]})J", 11, 6,
         "epubcfi(/6/12!)", "", 0},
        {"EPUB, XPath that is no text", "EPUB",
         head + R"J("syncType":0,"startPath":"3","syncLastpageXpath":{"startPath":5,"startOffset":15}}}]})J", 11, 6, "", "", 15},
        {"PDF", "PDF", head + R"J("syncType":1,"startPath":"epubcfi(/6/12!)"}}]})J", 11, 6, "", "", 0},
        {"no entry", "EPUB", R"J({"resultCode":"100","syncEbookList":[]})J", 7, 0, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one book, so it is reset each time; otherwise the CFI of the first case
        // would still be there in the second, which expects none.
        reading->seq = 7;
        reading->contentsType = QString::fromLatin1(c.contentsType);
        reading->tempLastReadCFI = QStringLiteral("");
        reading->tempLastReadXPath = QStringLiteral("");
        reading->tempLastReadOffset = 0;
        reading->tempLastReadFileIndex = 0;
        store.setReply(PositionPath, FakeStore::Reply::json(c.reply));
        // A reply without an entry for the book also counts as success; only the failed request at
        // the end gives no.
        EXPECT_TRUE(manager().SyncBookLastReadInfo(reading, QStringLiteral("S")));
        EXPECT_EQ(reading->seq, c.seq);
        EXPECT_EQ(reading->tempLastReadFileIndex, c.fileIndex);
        EXPECT_EQ(reading->tempLastReadCFI, c.cfi);
        EXPECT_EQ(reading->tempLastReadXPath, c.xpath);
        EXPECT_EQ(reading->tempLastReadOffset, c.offset);
    }
    store.setReply(PositionPath, FakeStore::Reply::json(R"J({"resultCode":"-3"})J", 500));
    EXPECT_FALSE(manager().SyncBookLastReadInfo(reading, QStringLiteral("U")));
}

TEST_F(ReadingStateTest, AnnotationListKeepsWhatTheStoreHasNotSeen)
{
    CoreDataManager &m = manager();
    CoreBookAnnotation numbered(reading->ebookId, CoreBookAnnotation::Highlight);
    // A mark with a number has been in the store before. Its absence from the store's list means
    // it was removed there, so the merge drops it here.
    numbered.seq = 5;
    numbered.startPos = QStringLiteral("old");
    // This mark has no number yet but starts where the store's bookmark 21 does. It must be
    // replaced by that one and not kept as a duplicate.
    CoreBookAnnotation alreadyThere(reading->ebookId, CoreBookAnnotation::Bookmark);
    alreadyThere.startPos = QStringLiteral("epubcfi(/6/4!/4/1:0)");
    alreadyThere.endPos = QStringLiteral("");
    CoreBookAnnotation offline(reading->ebookId, CoreBookAnnotation::Memo);
    offline.startPos = QStringLiteral("mine");
    offline.memo = QStringLiteral("오프라인 메모");
    for (const CoreBookAnnotation *note : {&numbered, &alreadyThere, &offline})
        ASSERT_TRUE(m.SaveScrapItem(*note));

    // The two replies are used in turn: the first answers the request for the store's list, the
    // second the upload of the mark the store did not have.
    store.queueReply(ScrapPath, FakeStore::Reply::json(
        R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":7,"statusCd":"U",
            "syncBookmarkList":[{"seq":21,"chapterNo":2,"startPath":"epubcfi(/6/4!/4/1:0)","syncType":1}],
            "syncHighlightList":[{"seq":23,"chapterNo":4,"startPath":"epubcfi(/6/8!)","endPath":"epubcfi(/6/8!/2)",
                                  "syncType":1,"backColor":"#ffcc00"}]}]})J"));
    // The number given to the uploaded memo comes as the text "99" and has to be written into the
    // local mark, or the next sync would take it for an unsent one again.
    store.queueReply(ScrapPath, FakeStore::Reply::json(
        R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","syncStatusList":[{"syncTypeCd":"3","lastUpdateSeq":"99"}]}]})J"));
    m.ScrapListSyncToServer(reading, QStringLiteral("S"), {});

    // A failed load becomes an empty list here, so it shows as a failed comparison.
    const auto notes = m.LoadScrapList(reading->ebookId).value_or(CoreBookAnnotationList());
    QStringList kinds;
    for (const auto &note : notes)
        kinds.append(QStringLiteral("%1:%2:%3").arg(note->annotationType).arg(note->seq).arg(note->startPos));
    // Sorted so that the comparison does not depend on the order in which the marks are loaded.
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"1:21:epubcfi(/6/4!/4/1:0)", "2:23:epubcfi(/6/8!)", "3:99:mine"}));
    const QList<FakeStore::Request> sent = requestsTo(ScrapPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(QString::fromUtf8(sent.last().body).contains(QStringLiteral("오프라인 메모")));
}

TEST_F(ReadingStateTest, AnOfflineMemoIsDroppedOnlyForTheStoresCopyOfItself)
{
    CoreDataManager &m = manager();
    // Two memos made here while the store could not be reached, on words that
    // another computer also wrote a memo on; the first one did reach the
    // store, but its number never came back.
    const QString range = QStringLiteral("epubcfi(/6/8!/4/2/1:0)");
    CoreBookAnnotation reached(reading->ebookId, CoreBookAnnotation::Memo);
    reached.startPos = range;
    reached.endPos = QStringLiteral("epubcfi(/6/8!/4/2/1:9)");
    reached.memo = QStringLiteral("이미 보낸 메모");
    CoreBookAnnotation mine(reading->ebookId, CoreBookAnnotation::Memo);
    // Both local memos cover exactly the same range, so only their text tells them apart. Matching
    // by range alone would take this one for stored and lose it.
    mine.startPos = range;
    mine.endPos = reached.endPos;
    mine.memo = QStringLiteral("내 메모");
    for (const CoreBookAnnotation *note : {&reached, &mine})
        ASSERT_TRUE(m.SaveScrapItem(*note));

    store.queueReply(ScrapPath, FakeStore::Reply::json(
        R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":7,"statusCd":"U",
            "syncMemoList":[
              {"seq":31,"chapterNo":4,"startPath":"epubcfi(/6/8!/4/2/1:0)","endPath":"epubcfi(/6/8!/4/2/1:9)",
               "syncType":1,"backColor":"#ffcc00","memo":"이미 보낸 메모"},
              {"seq":32,"chapterNo":4,"startPath":"epubcfi(/6/8!/4/2/1:0)","endPath":"epubcfi(/6/8!/4/2/1:9)",
               "syncType":1,"backColor":"#ffcc00","memo":"다른 컴퓨터의 메모"}]}]})J"));
    store.queueReply(ScrapPath, FakeStore::Reply::json(
        R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","syncStatusList":[{"syncTypeCd":"3","lastUpdateSeq":"33"}]}]})J"));
    m.ScrapListSyncToServer(reading, QStringLiteral("S"), {});

    QStringList memos;
    for (const auto &note : m.LoadScrapList(reading->ebookId).value_or(CoreBookAnnotationList()))
        memos.append(QStringLiteral("%1:%2").arg(note->seq).arg(note->memo));
    memos.sort();
    // The sent memo takes the store's number 31, the one from the other computer is added as 32,
    // and the reader's own is uploaded and numbered 33. Three memos on one range can stand side by
    // side.
    EXPECT_EQ(memos, (QStringList{"31:이미 보낸 메모", "32:다른 컴퓨터의 메모", "33:내 메모"}));
    const QList<FakeStore::Request> sent = requestsTo(ScrapPath);
    ASSERT_EQ(sent.size(), 2) << "only the reader's own memo goes to the store";
    EXPECT_TRUE(QString::fromUtf8(sent.last().body).contains(QStringLiteral("내 메모")));
}

TEST_F(ReadingStateTest, AMergeThatFailsHalfwayLeavesEveryLocalMark)
{
    CoreDataManager &m = manager();
    CoreBookAnnotation numbered(reading->ebookId, CoreBookAnnotation::Highlight);
    numbered.seq = 5;
    numbered.startPos = QStringLiteral("old");
    // Made here, and already in the store's list: the merge would replace it.
    CoreBookAnnotation alreadyThere(reading->ebookId, CoreBookAnnotation::Bookmark);
    alreadyThere.startPos = QStringLiteral("epubcfi(/6/4!/4/1:0)");
    alreadyThere.endPos = QStringLiteral("");
    for (const CoreBookAnnotation *note : {&numbered, &alreadyThere})
        ASSERT_TRUE(m.SaveScrapItem(*note));

    // The store's marks cannot be written: the merge fails after its deletions.
    ASSERT_TRUE(db().mSQLite()->executeStatements(QStringLiteral(
        "CREATE TEMP TRIGGER refuseMarks BEFORE INSERT ON BookAnnotation BEGIN SELECT RAISE(ABORT, 'full'); END;")));
    store.queueReply(ScrapPath, FakeStore::Reply::json(
        R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":7,"statusCd":"U",
            "syncBookmarkList":[{"seq":21,"chapterNo":2,"startPath":"epubcfi(/6/4!/4/1:0)","syncType":1}]}]})J"));
    m.ScrapListSyncToServer(reading, QStringLiteral("S"), {});
    ASSERT_TRUE(db().mSQLite()->executeStatements(QStringLiteral("DROP TRIGGER refuseMarks;")));

    QStringList kinds;
    for (const auto &note : m.LoadScrapList(reading->ebookId).value_or(CoreBookAnnotationList()))
        kinds.append(QStringLiteral("%1:%2:%3").arg(note->annotationType).arg(note->seq).arg(note->startPos));
    kinds.sort();
    // Both marks are back with their old numbers, 0 for the unsent one and 5 for the other. The
    // deletions and inserts of a merge therefore have to succeed or fail as one.
    EXPECT_EQ(kinds, (QStringList{"1:0:epubcfi(/6/4!/4/1:0)", "2:5:old"}));
}
