/*
 * Opens one stored book against a scripted store and checks three results: the reading position
 * the record ends with, the questions shown, and the viewer asked for by notification. The record
 * starts at 40 percent and the store offers 45, so the percentage tells which position won. Tests
 * alter the shared record in place, open it by its unique id and then read the same record. The
 * alert service and the notification observers are process-wide, so they are installed before a
 * book is opened and taken back at tear-down. openBook is expected to have finished its store
 * exchange, question and notification when it returns, so nothing here waits.
 */
#include "StoreTestSupport.h"

#include "AlertService.h"
#include "BookOpener.h"
#include "Localized.h"
#include "MyLibraryProcess.h"
#include "NotificationCenter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>

#include <functional>

namespace {

// Both the scripted reply and the request counts use this path, so a count of 1 means the store
// was asked for a position once.
const QString PositionPath = QStringLiteral("/Service/Synchronization/SyncService/RequestLastReadPageSync");

// The store's last-read position of the test book: spine item 6 at the CFI
// below, 45 percent.
const QByteArray StorePosition = R"J({"resultCode":"100","syncEbookList":[{"ebookId":"E-b","seq":11,"favor":0,
    "lastReadPercent":45,"lastUpdateDate":"2024-05-01 09:30:00","syncLastpage":{"seq":12,"chapterNo":6,"statusCd":"U",
    "syncType":1,"startPath":"epubcfi(/6/12!/4/2:0)"}}]})J";

class BookOpenerTest : public StoreDataManagerTest {
protected:
    // The base set-up comes first because the sign-in, the store and the manager used below belong
    // to it. The record is given the id of the signed-in reader.
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        reading = book(QStringLiteral("b"), manager().GetDefaultBookShlef()->bookshelfId);
        reading->userId = QStringLiteral("reader01");
        // Index and CFI agree with the store's reply and only the percentage differs, 40 against
        // 45. A test that leaves these alone therefore gets no question, while a position taken
        // over by mistake would still show.
        reading->lastReadFileIndex = 6;
        reading->lastReadCFI = QStringLiteral("epubcfi(/6/12!/4/2:0)");
        reading->lastReadPercent = 40;
        reading->finishRead = CoreBookInfo::Opened;
        // Saved because openBook is handed nothing but an id. Later changes to the record take
        // effect without another save, as the manager hands out this same object; the pointer
        // comparison of the posted book relies on that.
        ASSERT_TRUE(manager().SaveBookInfo(reading));
        store.setReply(PositionPath, FakeStore::Reply::json(StorePosition));
        manager().m_AppInfo()->isSyncLastReadInfo = true;

        AlertService::setShared(&alerts);
        // All three viewer names are registered under this fixture, so the single removeObserver
        // call in TearDown drops them together.
        for (const QString &name : {BookOpener::ShowEPUBViewer, BookOpener::ShowPDFViewer, BookOpener::ShowComicViewer})
            NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const Notification &n) {
                posted.append(n.name);
                postedBook = n.objectAs<std::shared_ptr<CoreBookInfo>>();
                // Runs while the notification is still being delivered, which lets a test look at
                // the database or the pointer at the moment the viewer is asked for.
                if (onPost)
                    onPost();
            });
    }
    // The observers capture this fixture and the shared alert service points to one of its
    // members, so both are withdrawn before the fixture is destroyed.
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        AlertService::setShared(nullptr);
        StoreDataManagerTest::TearDown();
    }

    ScriptedAlertService alerts;
    std::shared_ptr<CoreBookInfo> reading;
    QStringList posted;
    std::shared_ptr<CoreBookInfo> postedBook;
    std::function<void()> onPost;
};

// With synchronisation on, a differing CFI is enough for a question even though both sides are at
// index 6. From /4/8:3 at 40 percent, yes gives /4/2:0 at 45, and no leaves both values alone.
TEST_F(BookOpenerTest, PositionQuestionTable)
{
    // Button codes follow the order in which the buttons are listed, which is no and then yes; the
    // check on the button texts below keeps the two in step.
    constexpr int No = AlertService::FirstButtonReturn;
    constexpr int Yes = AlertService::FirstButtonReturn + 1;
    struct Case {
        const char *name;
        const char *ownCfi;
        bool syncOn;
        int saleType;
        int answer;          // 0: none scripted
        // Kept apart from the next field because an exchange need not lead to a question: with
        // synchronisation off the request still goes out and its answer is not offered.
        bool storeAsked;
        bool asked;
        int expectIndex;
        const char *expectCfi;
        int expectPercent;
    };
    const char *storeCfi = "epubcfi(/6/12!/4/2:0)";
    const Case cases[] = {
        {"same index and CFI: no question", storeCfi, true, 1, 0, true, false, 6, storeCfi, 40},
        {"other CFI, yes takes the store's position", "epubcfi(/6/12!/4/8:3)", true, 1, Yes, true, true, 6, storeCfi, 45},
        {"other CFI, no keeps the book's position", "epubcfi(/6/12!/4/8:3)", true, 1, No, true, true, 6,
         "epubcfi(/6/12!/4/8:3)", 40},
        {"synchronisation off: store asked, no question", "epubcfi(/6/12!/4/8:3)", false, 1, 0, true, false, 6,
         "epubcfi(/6/12!/4/8:3)", 40},
        {"own file: no store exchange", "epubcfi(/6/12!/4/8:3)", true, 4, 0, false, false, 6, "epubcfi(/6/12!/4/8:3)", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.clearRequests();
        alerts.shown.clear();
        alerts.answers.clear();
        if (c.answer)
            alerts.answers.append(c.answer);
        posted.clear();
        // A yes in an earlier row leaves the store's CFI and 45 percent in the shared record, so
        // both are put back. The index needs no reset, since it is 6 on either side.
        reading->lastReadCFI = QString::fromLatin1(c.ownCfi);
        reading->lastReadPercent = 40;
        reading->saleType = c.saleType;
        manager().m_AppInfo()->isSyncLastReadInfo = c.syncOn;

        // Enters through the library process, where the other tests call BookOpener directly. The
        // handler is there to fail the test if it runs.
        MyLibraryProcess::sharedMyLibraryProcess().openBook(reading->uniqueId, [](const QString &) {
            ADD_FAILURE() << "the completion handler is never called";
        });

        EXPECT_EQ(requestsTo(PositionPath).size(), c.storeAsked ? 1 : 0);
        ASSERT_EQ(alerts.shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(alerts.shown[0].messageText, Localized::string(QStringLiteral("SyncPositionDiffMove")));
            EXPECT_EQ(alerts.shown[0].buttons,
                      QStringList({Localized::string(QStringLiteral("no")), Localized::string(QStringLiteral("yes"))}));
        }
        EXPECT_EQ(reading->lastReadFileIndex, c.expectIndex);
        EXPECT_EQ(reading->lastReadCFI, QString::fromLatin1(c.expectCfi));
        EXPECT_EQ(reading->lastReadPercent, c.expectPercent);
        // Compares the whole list, so a second notification for the same click would fail as well
        // as a wrong viewer.
        EXPECT_EQ(posted, QStringList{BookOpener::ShowEPUBViewer});
        EXPECT_EQ(postedBook, reading);
    }
}

// Here the CFI is equal and the index alone differs, 2 against 6, which also has to raise the
// question. Yes moves the record to 6 and 45 percent.
TEST_F(BookOpenerTest, OtherSpineItemAsksForAPdfToo)
{
    reading->contentsType = QStringLiteral("PDF");
    reading->lastReadFileIndex = 2;
    alerts.answers = {AlertService::FirstButtonReturn + 1};
    BookOpener::openBook(reading->uniqueId);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(reading->lastReadFileIndex, 6);
    EXPECT_EQ(reading->lastReadPercent, 45);
    EXPECT_EQ(posted, QStringList{BookOpener::ShowPDFViewer});
}

TEST_F(BookOpenerTest, AStoreWithoutAPositionForTheBookAsksNothing)
{
    // Read here while the store was out of reach: the store has no position
    // to offer, and the reader keeps their place without a question.
    store.setReply(PositionPath, FakeStore::Reply::json(R"({"resultCode":"100","syncEbookList":[]})"));
    for (const char *kind : {"EPUB", "PDF"}) {
        SCOPED_TRACE(kind);
        alerts.shown.clear();
        // A yes is ready although no question is expected; a question shown by mistake could then
        // also move the index from 3.
        alerts.answers = {AlertService::FirstButtonReturn + 1};
        reading->contentsType = QString::fromLatin1(kind);
        reading->lastReadFileIndex = 3;
        reading->lastReadCFI = QStringLiteral("epubcfi(/6/8!/4/2:0)");
        BookOpener::openBook(reading->uniqueId);
        EXPECT_TRUE(alerts.shown.isEmpty());
        EXPECT_EQ(reading->lastReadFileIndex, 3);
        EXPECT_EQ(reading->lastReadCFI, QStringLiteral("epubcfi(/6/8!/4/2:0)"));
    }
}

TEST_F(BookOpenerTest, ViewerByKind)
{
    // Switched off so that a position question cannot come between the call and the viewer.
    manager().m_AppInfo()->isSyncLastReadInfo = false;
    const struct {
        const char *contentsType;
        QString expected;  // empty: nothing posted
    } cases[] = {{"EPUB", BookOpener::ShowEPUBViewer}, {"PDF", BookOpener::ShowPDFViewer},
                 {"COMIC", BookOpener::ShowComicViewer}, {"ZIP", BookOpener::ShowComicViewer},
                 {"HTML", QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentsType);
        posted.clear();
        reading->contentsType = QString::fromLatin1(c.contentsType);
        BookOpener::openBook(reading->uniqueId);
        // An empty expectation becomes an empty list, so HTML must post nothing, while ZIP must
        // post the comic viewer exactly once.
        EXPECT_EQ(posted, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
}

TEST_F(BookOpenerTest, NeverOpenedBookIsSavedOpenedBeforeTheViewerIsAsked)
{
    reading->saleType = 4;
    reading->finishRead = CoreBookInfo::NeverOpened;
    ASSERT_TRUE(manager().SaveBookInfo(reading));
    // Stays at -1 if no viewer is asked for or the stored row is not found, so the last check
    // cannot pass by accident.
    int storedAtPost = -1;
    // Reads the database instead of the record in memory. Finding Opened there during the
    // notification shows that the save came before it.
    onPost = [&] {
        for (const std::shared_ptr<CoreBookInfo> &row : db().LoadBookInfo().value_or(CoreBookInfoList()))
            if (row->uniqueId == reading->uniqueId)
                storedAtPost = row->finishRead;
    };
    BookOpener::openBook(reading->uniqueId);
    EXPECT_EQ(reading->finishRead, CoreBookInfo::Opened);
    EXPECT_EQ(storedAtPost, CoreBookInfo::Opened);
}

// The questions are logged in the order of everything else.
class LoggingAlerts : public ScriptedAlertService {
public:
    // Holds the log by reference, so the list has to outlive this object; the test declares it
    // first.
    explicit LoggingAlerts(QStringList &log)
        : m_log(log)
    {
    }
    int runModal(const AlertRequest &request) override
    {
        m_log.append(QStringLiteral("question"));
        return ScriptedAlertService::runModal(request);
    }

private:
    QStringList &m_log;
};

TEST_F(BookOpenerTest, TheClickIsAnsweredAtOnceUntilTheViewerIsAskedForExceptDuringTheQuestion)
{
    QStringList events;
    LoggingAlerts questions(events);
    // Replaces the fixture's alerts so that questions land in the same list as feedback and viewer
    // events, which makes their relative order testable.
    AlertService::setShared(&questions);
    const auto busyPointer = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    BookOpener::setFeedback([&](bool opening) {
        // Shown before the store is asked, with the busy pointer; gone with it.
        events.append(QStringLiteral("%1 store:%2 busy:%3")
                          .arg(opening ? QStringLiteral("on") : QStringLiteral("off"))
                          .arg(requestsTo(PositionPath).size())
                          .arg(busyPointer()));
    });
    onPost = [&] { events.append(QStringLiteral("viewer busy:%1").arg(busyPointer())); };

    reading->lastReadCFI = QStringLiteral("epubcfi(/6/12!/4/8:3)");
    BookOpener::openBook(reading->uniqueId);
    // The wait display goes up before the first request and comes down before the question, so the
    // reader answers with a normal pointer. It returns afterwards and is still up when the viewer
    // is asked for.
    EXPECT_EQ(events, QStringList({QStringLiteral("on store:0 busy:1"), QStringLiteral("off store:1 busy:0"),
                                   QStringLiteral("question"), QStringLiteral("on store:1 busy:1"),
                                   QStringLiteral("viewer busy:1"), QStringLiteral("off store:1 busy:0")}));

    // No question, and a book that is not there shows nothing.
    events.clear();
    reading->saleType = 4;
    BookOpener::openBook(reading->uniqueId);
    BookOpener::openBook(QStringLiteral("not-installed"));
    // The store count stays at 1 from the first opening, as sale type 4 makes no exchange. The
    // three events all come from that book; the unknown id adds none.
    EXPECT_EQ(events, QStringList({QStringLiteral("on store:1 busy:1"), QStringLiteral("viewer busy:1"),
                                   QStringLiteral("off store:1 busy:0")}));
    // Override cursors stack in Qt, so a null here proves that each one set was also restored.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // The callback refers to locals of this test and would be left dangling in BookOpener if it
    // were not cleared.
    BookOpener::setFeedback({});
}

// An id without a record and an empty id both end before the store is contacted.
TEST_F(BookOpenerTest, UnknownBookOpensNothing)
{
    BookOpener::openBook(QStringLiteral("not-installed"));
    BookOpener::openBook(QString());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_TRUE(store.requests().isEmpty());
}

} // namespace
