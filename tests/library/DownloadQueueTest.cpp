/*
 * Runs downloads from a fake store through the queue and the installer, and checks what reaches
 * the shelf, the disk and the listeners. A purchase record is added to the queue, its address is
 * requested, the file is fetched into "content" under a hashed name, installed into a book folder,
 * filed and reported to the store. The work goes on in the event loop, so tests wait for
 * conditions and slow the replies down to gain time for a cancel or a sign-out. The queue and the
 * installer are shared instances, which tear-down resets before the objects they report to
 * disappear. The last two tests check the naming and progress rules directly, without a store.
 */
#include "AlertService.h"
#include "AppDelegateInterface.h"
#include "BookInstallManager.h"
#include "DownloadProcess.h"
#include "DownloadProcessDelegate.h"
#include "DownloadStateCell.h"
#include "JOVePubParser.h"
#include "ProgressOverlay.h"
#include "StoreTestSupport.h"
#include "TestEnvironment.h"
#include "VORNAInstallItem.h"
#include "VORNAInstallItemConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

const QString DownloadUrlPath = QStringLiteral("/Service/License/LicenseService/GetDownloadUrl");
// The success report. An installed book must cause one request here and a failed one none.
const QString DownloadDonePath = QStringLiteral("/Service/License/LicenseService/SetDownloadSuccess");

// Every row call, as "waiting:id", "finished:id", "canceled:id" or
// "progressed:id", with the fractions per book.
class RowRecorder : public QObject, public DownloadStateCell {
public:
    QObject *rowObject() override { return this; }
    void waiting(const std::shared_ptr<CorePurchaseInfo> &p) override { events.append("waiting:" + p->uniqueId); }
    // Goes to the fractions and not to the event list, so comparing the list exactly does not
    // depend on how many progress reports arrived.
    void progressed(const std::shared_ptr<CorePurchaseInfo> &p, double progress) override
    {
        fractions[p->uniqueId].append(progress);
    }
    void finished(const std::shared_ptr<CorePurchaseInfo> &p) override { events.append("finished:" + p->uniqueId); }
    void canceled(const std::shared_ptr<CorePurchaseInfo> &p) override { events.append("canceled:" + p->uniqueId); }

    int count(const QString &event) const { return int(events.count(event)); }

    QStringList events;
    // Also serves as a signal: once it is not empty, bytes of some transfer have arrived, and
    // tests use that moment to interfere.
    QMap<QString, QList<double>> fractions;
};

// Used twice, as the queue's delegate and as its action delegate, so a test can tell which of the
// two was called. The result code is part of a finished entry, as in "finished:moby-dick:0".
class DelegateRecorder : public QObject, public DownloadProcessDelegate {
public:
    QObject *delegateObject() override { return this; }
    void downloadActionCanceled(const std::shared_ptr<CorePurchaseInfo> &p) override
    {
        events.append("canceled:" + p->uniqueId);
    }
    void downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &p, int result) override
    {
        events.append(QStringLiteral("finished:%1:%2").arg(p->uniqueId).arg(result));
    }
    void downloadActionAllFinished() override { ++allFinished; }

    QStringList events;
    int allFinished = 0;
};

// Joins title and description with a bar so that one string comparison covers both; the third
// argument is not recorded.
class NoticeRecorder : public AppDelegateInterface {
public:
    void addUserNotification(const QString &title, const QString &description, const QString &) override
    {
        notices.append(title + "|" + description);
    }
    QStringList notices;
};

// A free function because the failure cases are built outside the fixture, whose filePath is
// protected. Both must give the same route, or a case would change a reply that is not requested.
QString fileRoute(const QString &id)
{
    return QStringLiteral("/files/") + id + QStringLiteral(".epub");
}

QString bookFixture(const QString &name)
{
    return QDir(TestEnvironment::fixturesPath()).filePath(QStringLiteral("epub/") + name);
}

// One row recorder serves all books, which is why its entries carry the book's id. Tests reach the
// queue through its shared instance.
class DownloadQueueTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        // The listeners are installed before any download is added, so no early call is missed.
        AlertService::setShared(&alerts);
        AppDelegateInterface::setShared(&notices);
        queue().setDelegate(&screen);
        queue().setActionDelegate(&mainWindow);
        queue().setToastView(&toastView);
        // Finished books are filed on the default shelf, so there is no point in going on without
        // it.
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        // Checked after the wiring is done, as TearDown runs for a skipped test too and undoes all
        // of it.
        if (!QFileInfo(bookFixture(QStringLiteral("wasteland.epub"))).isFile())
            GTEST_SKIP() << "book fixtures not found (ORVEL_TEST_FIXTURES unset)";
    }

    void TearDown() override
    {
        // The queue goes first so that it starts nothing new, then the installer. The recorders
        // are fixture members and are still alive while remaining calls arrive during the wait.
        DownloadProcess::resetSharedDownloadProcessForTests();
        BookInstallManager::resetSharedInstanceForTests();
        // Let cancelled transfers and late deliveries settle before the
        // store and the manager go.
        QTest::qWait(50);
        AlertService::setShared(nullptr);
        AppDelegateInterface::setShared(nullptr);
        StoreDataManagerTest::TearDown();
    }

    static DownloadProcess &queue() { return DownloadProcess::sharedDownloadProcess(); }

    // A bought EPUB whose file the store serves with `reply` at "/files/<id>.epub".
    std::shared_ptr<CorePurchaseInfo> bought(const QString &id, const FakeStore::Reply &reply)
    {
        auto record = purchase(id);
        record->ebookId = id;
        // Maps the hash to 1 up to 100000, so the code is never 0: a hash of 250007 leaves 50007
        // and gives 50008. requestCountFor finds a book's requests by this number.
        record->ebookCode = int(qHash(id) % 100000) + 1;
        record->cellType = CorePurchaseInfo::Waiting;
        record->setCell(&rows);
        manager().m_PurchaseList().insert(id, record);
        // Address and file reply are set as a pair. The failure cases run after this and overwrite
        // one of the two.
        store.setDownloadAddress(id, filePath(id));
        store.setReply(filePath(id), reply);
        return record;
    }

    static QString filePath(const QString &id) { return fileRoute(id); }

    // Spreads a book over many small writes so that transfers overlap and can be interrupted. At
    // the defaults, 1 MiB is 16 chunks of 64 KiB and takes roughly 240 ms.
    static FakeStore::Reply throttled(const QString &book, int chunkBytes = 64 * 1024, int delayMs = 15)
    {
        FakeStore::Reply reply = FakeStore::Reply::bytesOfFile(bookFixture(book));
        reply.chunkBytes = chunkBytes;
        reply.chunkDelayMs = delayMs;
        return reply;
    }

    bool waitAllFinished(int timeoutMs = 20000)
    {
        // Needs both the all-finished call and an empty list. The counter is not reset here, so a
        // test that runs the queue twice has to set it to 0 in between. Waiting this way keeps the
        // event loop running, without which nothing would download.
        return QTest::qWaitFor([this] { return screen.allFinished > 0 && queue().downloadingBookArray().isEmpty(); },
                               timeoutMs);
    }

    QString contentFolder() { return manager().m_BookDataPath() + QStringLiteral("/content"); }

    // Files of ours left in "content": staging names and their temporaries.
    QStringList stagedLeftovers()
    {
        QStringList found;
        // Hidden files are listed as well, so a temporary with a leading dot would be seen by the
        // loop, though the pattern asks for the hash at the start.
        const QStringList names = QDir(contentFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            // Anchored at the start only: 40 hex digits followed by any ending match, which covers
            // "<hash>.epub" and longer temporary names, while "notes.txt" does not.
            if (QRegularExpression(QStringLiteral("^[0-9a-f]{40}")).match(name).hasMatch())
                found.append(name);
        }
        return found;
    }

    QString toastText()
    {
        QStringList texts;
        // Searches the children of the toast view, so the text is found without knowing which
        // overlay shows it.
        for (ProgressOverlay *overlay : toastView.findChildren<ProgressOverlay *>())
            texts.append(overlay->text());
        return texts.join(u'\n');
    }

    // Requests to a path; with a record, only those naming its book.
    int requestCountFor(const QString &path, const std::shared_ptr<CorePurchaseInfo> &record = nullptr)
    {
        int count = 0;
        for (const FakeStore::Request &request : requestsTo(path)) {
            // The request carries the code as a string, hence the conversion of the number.
            // Without a record the body is not looked at, which suits plain file requests.
            if (!record || request.json().value(QStringLiteral("ebookCode")).toString() == QString::number(record->ebookCode))
                ++count;
        }
        return count;
    }

    ScriptedAlertService alerts;
    NoticeRecorder notices;
    // Receives both the per-book calls and the all-finished call that the waits depend on.
    DelegateRecorder screen;
    DelegateRecorder mainWindow;
    RowRecorder rows;
    QWidget toastView;
};

TEST_F(DownloadQueueTest, ThreeBooksDownloadTwoAtATimeAndAreFiled)
{
    // The reader's own file in "content" is not the queue's to remove.
    ASSERT_TRUE(QDir().mkpath(contentFolder()));
    ASSERT_TRUE(TestEnvironment::writeFile(contentFolder() + QStringLiteral("/notes.txt"), "mine"));

    const QStringList books{QStringLiteral("moby-dick.epub"), QStringLiteral("childrens-literature.epub"),
                            QStringLiteral("wasteland.epub")};
    QList<std::shared_ptr<CorePurchaseInfo>> records;
    for (const QString &book : books)
        records.append(bought(QFileInfo(book).completeBaseName(), throttled(book)));
    for (const auto &record : records)
        queue().addDownload(record);

    // Read before the event loop has run. The first two books took the two slots without a waiting
    // call, so the third is the only one told to wait.
    EXPECT_EQ(rows.events, QStringList{QStringLiteral("waiting:wasteland")});
    EXPECT_TRUE(queue().isDownloading());

    // Sampled on each poll, so a brief peak can be missed. That is why the lower bound below is 1,
    // while the upper bound of 2 is the actual limit on simultaneous transfers.
    int mostAtOnce = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        int now = 0;
        for (const auto &record : records)
            now += store.inFlight(filePath(record->uniqueId));
        mostAtOnce = std::max(mostAtOnce, now);
        return screen.allFinished > 0;
    }, 30000));

    EXPECT_GE(mostAtOnce, 1);
    EXPECT_LE(mostAtOnce, 2);
    // The sum above could hide one book being fetched twice at once; this limit is per address.
    for (const auto &record : records)
        EXPECT_LE(store.maxInFlight(filePath(record->uniqueId)), 1);
    EXPECT_TRUE(queue().downloadingBookArray().isEmpty());
    EXPECT_FALSE(queue().isDownloading());
    EXPECT_EQ(queue().getKindOfDownloadView(), DownloadProcess::NoView);

    const auto &shelf = manager().GetDefaultBookShlef();
    for (const auto &record : records) {
        SCOPED_TRACE(record->uniqueId.toStdString());
        EXPECT_EQ(record->cellType, CorePurchaseInfo::Installed);
        EXPECT_EQ(rows.count("finished:" + record->uniqueId), 1);
        EXPECT_TRUE(mainWindow.events.contains("finished:" + record->uniqueId + ":0"));
        const auto book = manager().m_BookList().value(record->uniqueId);
        ASSERT_TRUE(book);
        EXPECT_TRUE(shelf->bookList.contains(book));
        ASSERT_TRUE(QFileInfo(book->savePath).isDir());
        // The two checks belong together: "content" lies inside the book data folder, so the first
        // alone would accept a book left in the staging area.
        EXPECT_TRUE(book->savePath.startsWith(manager().m_BookDataPath()));
        EXPECT_FALSE(book->savePath.startsWith(contentFolder()));
        // Parsing the installed folder shows that the unpacked files form a readable book, which
        // the existence of a folder would not.
        JOVePubParser parser;
        parser.initBook(book->savePath, QStringLiteral("EPUB"));
        EXPECT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
        // Counted by book, since all three reports go to the same path.
        EXPECT_EQ(requestCountFor(DownloadDonePath, record), 1);
        EXPECT_TRUE(notices.notices.contains(QStringLiteral("도서 다운로드 완료|") + record->title));
    }
    EXPECT_TRUE(stagedLeftovers().isEmpty()) << stagedLeftovers().join(u' ').toStdString();
    EXPECT_TRUE(QFile::exists(contentFolder() + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// A case changes the store or the record just before the books are queued, and states what the
// reader should see. The cancellation, clean-up and hand-over to the waiting book are the same for
// all cases and are checked in the test body.
struct FailureCase {
    const char *name;
    std::function<void(FakeStore &, CorePurchaseInfo &bad)> arrange;
    QString toast;  // expected toast text, empty for none
    bool alert = false;
};

class DownloadFailureTest : public DownloadQueueTest, public ::testing::WithParamInterface<FailureCase> {};

// The bad and the slow book take both slots and the third waits. When the bad one fails, its slot
// has to pass on, so the third being installed shows that a failure does not stall the queue.
TEST_P(DownloadFailureTest, FailedBookIsCancelledAndTheWaitingOneStarts)
{
    const FailureCase &c = GetParam();
    // A slow good book keeps the second slot busy, so that the third waits.
    auto bad = bought(QStringLiteral("bad"), throttled(QStringLiteral("wasteland.epub")));
    auto slow = bought(QStringLiteral("slow"), throttled(QStringLiteral("childrens-literature.epub"), 16 * 1024, 20));
    auto next = bought(QStringLiteral("next"), throttled(QStringLiteral("wasteland.epub")));
    // Has to follow bought(), which would otherwise put the good address and reply back.
    c.arrange(store, *bad);

    queue().addDownload(bad);
    queue().addDownload(slow);
    queue().addDownload(next);
    EXPECT_EQ(rows.count(QStringLiteral("waiting:next")), 1);
    ASSERT_TRUE(waitAllFinished(30000));

    // One failure must give exactly one cancel call to the row and to each delegate; counting
    // catches a failure reported from two places.
    EXPECT_EQ(rows.count(QStringLiteral("canceled:bad")), 1);
    EXPECT_EQ(screen.events.count(QStringLiteral("canceled:bad")), 1);
    EXPECT_EQ(mainWindow.events.count(QStringLiteral("canceled:bad")), 1);
    EXPECT_EQ(bad->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_FALSE(manager().m_BookList().contains(QStringLiteral("bad")));
    // The name depends on the unique id and the ending of the address, so the test can work out
    // where the file would have been. The next check covers any other name that starts with such a
    // hash.
    const QString staged = contentFolder() + u'/' + VORNAInstallItem::stagingFileName(QStringLiteral("bad"), filePath("bad"));
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_TRUE(stagedLeftovers().isEmpty());
    // The book that waited started and was installed.
    EXPECT_EQ(next->cellType, CorePurchaseInfo::Installed);
    EXPECT_EQ(slow->cellType, CorePurchaseInfo::Installed);
    EXPECT_TRUE(manager().m_BookList().contains(QStringLiteral("next")));
    EXPECT_EQ(requestCountFor(DownloadDonePath, bad), 0);
    // A failed book does not end the run: the call comes once, after the two good books are done.
    EXPECT_EQ(screen.allFinished, 1);
    EXPECT_EQ(alerts.shown.size(), c.alert ? 1 : 0);
    // Overlay texts are compared only for cases that name one, and the text may be part of a
    // longer message.
    if (!c.toast.isEmpty()) {
        EXPECT_TRUE(toastText().contains(c.toast)) << toastText().toStdString();
    }
}

// Builds a successful address answer by hand, for the test that has to delay it.
QByteArray addressReply(const QString &address)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("resultCode"), QStringLiteral("100")},
                                     {QStringLiteral("resultMessage"), QStringLiteral("OK")},
                                     {QStringLiteral("downloadUrl"), address}})
        .toJson(QJsonDocument::Compact);
}

// The cases fail at different stages: while asking for the address, during the transfer, or when
// the received file is unpacked. The two that get no usable answer to the address request expect
// an alert. The names become part of the test names, so they are limited to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailureTest,
    ::testing::Values(
        FailureCase{"AddressHttp500",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        // The store knows no address for this book: its
                        // request gets the path's standing reply.
                        bad.ebookId = QStringLiteral("unknown");
                        store.setReply(DownloadUrlPath, FakeStore::Reply::json(QByteArray(), 500));
                    },
                    QString(), true},
        FailureCase{"AddressWithoutUrl",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        // Changes the id sent to the store, not the unique id, so rows and
                        // delegates still know the book as "bad".
                        bad.ebookId = QStringLiteral("unknown");
                        store.setReply(DownloadUrlPath, FakeStore::Reply::json(R"({"resultCode":"-3","resultMessage":"no"})"));
                    },
                    QString(), true},
        FailureCase{"CutAfter100KB",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        const QString id = bad.uniqueId;
                        FakeStore::Reply reply = FakeStore::Reply::bytesOfFile(bookFixture(QStringLiteral("moby-dick.epub")));
                        // The reply stops after 102400 bytes, which leaves a partial file that
                        // must neither be installed nor stay in "content".
                        reply.cutAfter = 100 * 1024;
                        store.setReply(fileRoute(id), reply);
                    },
                    QString()},
        FailureCase{"ContentLengthLargerThanBody",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        const QString id = bad.uniqueId;
                        FakeStore::Reply reply = FakeStore::Reply::bytesOfFile(bookFixture(QStringLiteral("wasteland.epub")));
                        // Promises 5000 bytes more than are sent: a body of 20000 is declared as
                        // 25000. What arrives is a complete book, so only the length can give the
                        // fault away.
                        reply.declaredLength = reply.body.size() + 5000;
                        store.setReply(fileRoute(id), reply);
                    },
                    QString()},
        FailureCase{"HttpStatus404",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        const QString id = bad.uniqueId;
                        // The error reply has a body too, which must not be taken for the book.
                        store.setReply(fileRoute(id), FakeStore::Reply::json("missing", 404));
                    },
                    QString()},
        FailureCase{"BodyIsNotAZip",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        const QString id = bad.uniqueId;
                        // The transfer itself succeeds, so this failure comes from the install
                        // step, and it is the case that expects a toast.
                        store.setReply(fileRoute(id), FakeStore::Reply::bytes("this is not a zip archive"));
                    },
                    QStringLiteral("도서 설치 중 오류가 발생 하였습니다.[0xE2120001]")},
        FailureCase{"FileAddressRefused",
                    [](FakeStore &store, CorePurchaseInfo &bad) {
                        // The address request succeeds but names a local file in place of a web
                        // address; the book is cancelled like the rest, without an alert.
                        const QString id = bad.uniqueId; store.setDownloadAddress(id, QStringLiteral("file:///etc/hostname")); },
                    QString()}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// Both books have to fail one by one and the queue still has to run empty, even though the cause
// is the same for each.
TEST_F(DownloadQueueTest, ContentThatCannotBeMadeFailsEachBook)
{
    // "content" taken by a plain file: the staging folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(manager().m_BookDataPath()));
    ASSERT_TRUE(TestEnvironment::writeFile(contentFolder(), "not a folder"));
    auto first = bought(QStringLiteral("first"), throttled(QStringLiteral("wasteland.epub")));
    auto second = bought(QStringLiteral("second"), throttled(QStringLiteral("wasteland.epub")));
    queue().addDownload(first);
    queue().addDownload(second);
    ASSERT_TRUE(waitAllFinished());
    for (const QString &id : {QStringLiteral("first"), QStringLiteral("second")}) {
        EXPECT_EQ(rows.count("canceled:" + id), 1);
        EXPECT_EQ(mainWindow.events.count("canceled:" + id), 1);
        // No file request may go out, so the missing folder has to be noticed before the transfer
        // starts.
        EXPECT_EQ(requestCountFor(filePath(id)), 0);
    }
    EXPECT_EQ(first->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    // The file in the way belongs to someone else and must keep its contents; making room by
    // deleting it would fail here.
    EXPECT_EQ(TestEnvironment::readFile(contentFolder()), QByteArray("not a folder"));
}

TEST_F(DownloadQueueTest, CancelWhileTheAddressIsOnItsWaySendsNoGet)
{
    auto record = bought(QStringLiteral("late"), throttled(QStringLiteral("wasteland.epub")));
    FakeStore::Reply delayed = FakeStore::Reply::json(addressReply(store.baseUrl() + filePath("late")));
    // Holds the address back for 300 ms, so the cancel below arrives while the queue has nothing
    // but an open request.
    delayed.delayMs = 300;
    store.queueReply(DownloadUrlPath, delayed);
    queue().addDownload(record);
    queue().cancelBook(record);
    // Checked without waiting: the cancel and the all-finished call happen inside cancelBook and
    // not when the late answer comes in.
    EXPECT_EQ(rows.count(QStringLiteral("canceled:late")), 1);
    EXPECT_EQ(screen.events.count(QStringLiteral("canceled:late")), 1);
    EXPECT_EQ(screen.allFinished, 1);
    // Outlasts the 300 ms delay by 400 ms. By then the address has arrived, and a file request
    // caused by it would have been counted.
    QTest::qWait(700);
    EXPECT_EQ(requestCountFor(DownloadUrlPath), 1);
    EXPECT_EQ(requestCountFor(filePath("late")), 0);
    EXPECT_EQ(record->cellType, CorePurchaseInfo::NotDownloaded);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// With two slots and three books, the removal meets running transfers as well as a waiting book,
// and the same result is expected for all.
TEST_F(DownloadQueueTest, RemoveAllCancelsEveryBookWithoutPerBookDelegateCalls)
{
    QList<std::shared_ptr<CorePurchaseInfo>> records;
    for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        records.append(bought(id, throttled(QStringLiteral("moby-dick.epub"), 16 * 1024, 30)));
    for (const auto &record : records)
        queue().addDownload(record);
    // Waits for a first progress report, so at least one transfer is really under way when
    // everything is removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.fractions.isEmpty(); }, 10000));

    queue().removeAllDownload();
    for (const auto &record : records) {
        EXPECT_EQ(rows.count("canceled:" + record->uniqueId), 1);
        EXPECT_EQ(record->cellType, CorePurchaseInfo::NotDownloaded);
        EXPECT_EQ(record->progress, 0.0);
    }
    // Rows are told about each book, but the delegate gets just the single all-finished call.
    EXPECT_TRUE(screen.events.isEmpty());
    EXPECT_EQ(screen.allFinished, 1);
    EXPECT_TRUE(queue().downloadingBookArray().isEmpty());
    EXPECT_TRUE(queue().downloadBookList().isEmpty());
    EXPECT_TRUE(queue().willDownloadingBookList().isEmpty());
    // The store notices a dropped connection only once events are processed, so the count is given
    // time to fall to 0.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        int now = 0;
        for (const auto &record : records)
            now += store.inFlight(filePath(record->uniqueId));
        return now == 0;
    }, 5000));
    // Leaves room for a late delivery, which would show up as a filed book or a staged file.
    QTest::qWait(100);
    EXPECT_TRUE(manager().m_BookList().isEmpty());
    EXPECT_TRUE(stagedLeftovers().isEmpty());
}

TEST_F(DownloadQueueTest, ChunkedReplyWithoutLengthGivesNoFraction)
{
    FakeStore::Reply reply = throttled(QStringLiteral("wasteland.epub"), 8 * 1024, 5);
    // A chunked reply carries no content length, so the total is unknown and no fraction can be
    // worked out.
    reply.chunked = true;
    auto record = bought(QStringLiteral("chunked"), reply);
    queue().addDownload(record);
    ASSERT_TRUE(waitAllFinished());
    EXPECT_TRUE(rows.fractions.value(QStringLiteral("chunked")).isEmpty());
    // Dividing by an unknown total could leave infinity or a negative value in the record; it has
    // to stay between 0 and 1 while the book installs normally.
    EXPECT_TRUE(std::isfinite(record->progress));
    EXPECT_GE(record->progress, 0.0);
    EXPECT_LE(record->progress, 1.0);
    EXPECT_EQ(record->cellType, CorePurchaseInfo::Installed);
}

// Both transfers serve the same file at the same pace, so their reports interleave. A
// last-reported tenth shared between them would make each swallow reports of the other.
TEST_F(DownloadQueueTest, OverlappingTransfersReportTheirOwnTenths)
{
    auto one = bought(QStringLiteral("one"), throttled(QStringLiteral("moby-dick.epub"), 32 * 1024, 5));
    auto two = bought(QStringLiteral("two"), throttled(QStringLiteral("moby-dick.epub"), 32 * 1024, 5));
    queue().addDownload(one);
    queue().addDownload(two);
    ASSERT_TRUE(waitAllFinished(30000));
    for (const QString &id : {QStringLiteral("one"), QStringLiteral("two")}) {
        SCOPED_TRACE(id.toStdString());
        const QList<double> fractions = rows.fractions.value(id);
        // Every tenth the transfer reached is reported once, in order, up
        // to the whole; the other transfer's reports hold none back.
        ASSERT_GE(fractions.size(), 8);
        // Compares whole tenths, not raw values: 0.35 and 0.47 count as 3 and 4 and pass, while
        // 0.35 and 0.39 are both 3 and fail. A large chunk may skip a tenth, which is why fewer
        // than ten reports are accepted above.
        for (qsizetype i = 1; i < fractions.size(); ++i)
            EXPECT_GT(int(fractions[i] * 10), int(fractions[i - 1] * 10));
        EXPECT_EQ(fractions.last(), 1.0);
    }
}

TEST_F(DownloadQueueTest, BookOfAnAccountThatSignedOutIsNotFiled)
{
    auto record = bought(QStringLiteral("gone"), throttled(QStringLiteral("wasteland.epub"), 8 * 1024, 20));
    queue().addDownload(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.fractions.isEmpty(); }, 10000));
    // Clears the user number in the middle of the transfer. The file still arrives in full, so the
    // refusal has to come when the book is about to be filed.
    manager().m_UserList().value(QStringLiteral("mivo_paxel"))->userNo = QStringLiteral("");
    ASSERT_TRUE(waitAllFinished());
    EXPECT_FALSE(manager().m_BookList().contains(QStringLiteral("gone")));
    EXPECT_EQ(rows.count(QStringLiteral("canceled:gone")), 1);
    // A completion notice would announce a book that is not on the shelf.
    EXPECT_TRUE(notices.notices.isEmpty());
    // Nothing of the refused book is left in the book folder.
    const QStringList folders = QDir(manager().m_BookDataPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders)
        EXPECT_EQ(folder, QStringLiteral("content")) << folder.toStdString();
}

// The first call takes a free slot, so no waiting event is expected. The second must neither add
// an entry nor cause a second file request.
TEST_F(DownloadQueueTest, AddingAQueuedBookAgainChangesNothing)
{
    auto record = bought(QStringLiteral("twice"), throttled(QStringLiteral("wasteland.epub")));
    queue().addDownload(record);
    queue().addDownload(record);
    EXPECT_EQ(queue().downloadingBookArray().size(), 1);
    EXPECT_TRUE(rows.events.isEmpty());
    ASSERT_TRUE(waitAllFinished());
    EXPECT_EQ(requestCountFor(filePath("twice")), 1);
}

TEST_F(DownloadQueueTest, ReArmedDownloadThatIsCancelledKeepsTheEarlierBook)
{
    auto record = bought(QStringLiteral("again"), throttled(QStringLiteral("wasteland.epub")));
    queue().addDownload(record);
    ASSERT_TRUE(waitAllFinished());
    const auto book = manager().m_BookList().value(QStringLiteral("again"));
    ASSERT_TRUE(book);
    const QString earlier = book->savePath;
    ASSERT_TRUE(QFileInfo(earlier).isDir());
    // This is what makes the second attempt risky: the reused item has been through an install,
    // and a cancel must not clean up that result.
    ASSERT_TRUE(record->installItem) << "the record keeps its item, which a new download re-arms";

    // The same book downloaded once more, slowly, and cancelled on the way:
    // the files installed by the first download are not this attempt's.
    store.setReply(filePath("again"), throttled(QStringLiteral("moby-dick.epub"), 8 * 1024, 30));
    // Set by hand, as the first run left the record at Installed.
    record->cellType = CorePurchaseInfo::Waiting;
    // Without this the count from the first run would already satisfy half of the later wait.
    screen.allFinished = 0;
    queue().addDownload(record);
    // Waits for the file request itself, so the cancel meets a running transfer and not the
    // address request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.inFlight(filePath("again")) > 0; }, 10000));
    queue().cancelBook(record);
    ASSERT_TRUE(waitAllFinished());
    QTest::qWait(100);
    // An EPUB has this file at a fixed place, so finding it shows that the earlier folder was not
    // emptied. The pause before it gives a delayed clean-up the chance to do harm.
    EXPECT_TRUE(QFileInfo(earlier + QStringLiteral("/META-INF/container.xml")).isFile());
    EXPECT_EQ(record->cellType, CorePurchaseInfo::NotDownloaded);
}

// Covers the gap between the end of a transfer and the end of its install, when the queue may
// already be empty although the staged file is still being read.
TEST_F(DownloadQueueTest, StagedFileOfABookBeingInstalledSurvivesTheCleanUp)
{
    auto record = bought(QStringLiteral("busy"), throttled(QStringLiteral("moby-dick.epub")));
    const QString staged = contentFolder() + u'/' + VORNAInstallItem::stagingFileName(QStringLiteral("busy"), filePath("busy"));
    queue().addDownload(record);
    // At this state the transfer is complete and the installer has taken over, which the staged
    // file on disk confirms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->cellType == CorePurchaseInfo::Installing; }, 20000));
    ASSERT_TRUE(QFile::exists(staged));

    // The queue runs empty while the book is still being installed from
    // "content": its clean-up must leave the file the install reads.
    queue().removeAllDownload();
    EXPECT_TRUE(queue().downloadingBookArray().isEmpty());
    EXPECT_TRUE(QFile::exists(staged)) << "removed under a running install";
    // A book that is being installed is past cancelling, so its row gets no canceled call and the
    // install runs on to the shelf.
    EXPECT_EQ(rows.count(QStringLiteral("canceled:busy")), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().m_BookList().contains(QStringLiteral("busy")); }, 20000));
    const auto book = manager().m_BookList().value(QStringLiteral("busy"));
    JOVePubParser parser;
    parser.initBook(book->savePath, QStringLiteral("EPUB"));
    EXPECT_TRUE(parser.parseContent()) << parser.strErrorMsg().toStdString();
    // The staged file is removed by the install and not by the queue's clean-up, so it is gone
    // once the book is listed.
    EXPECT_FALSE(QFile::exists(staged)) << "the install removes what it used";
}

// The name comes from the unique id, and the address adds no more than a filtered ending. Thus
// ".ep_u-b" becomes ".epub", a query is left out, and the encoded slashes of the last case never
// reach the file name.
TEST(StagingFileName, HashOfUniqueIdWithTheAddressEnding)
{
    struct Case {
        const char *name;
        QString address;
        QString ending;
    } cases[] = {
        {"plain", QStringLiteral("https://cdn.example/books/a.epub"), QStringLiteral(".epub")},
        {"query ignored", QStringLiteral("https://cdn.example/b.pdf?token=1"), QStringLiteral(".pdf")},
        {"odd characters dropped", QStringLiteral("https://cdn.example/c.ep_u-b"), QStringLiteral(".epub")},
        {"no ending", QStringLiteral("https://cdn.example/file"), QString()},
        {"traversal name", QStringLiteral("https://cdn.example/..%2F..%2Fx"), QString()},
    };
    const QString hash = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");  // SHA-1 of "abc"
    for (const Case &c : cases)
        EXPECT_EQ(VORNAInstallItem::stagingFileName(QStringLiteral("abc"), c.address), hash + c.ending) << c.name;
}

// The last reported tenth is passed in and updated by the call, so each transfer needs its own. 35
// of 100 is tenth 3 and is reported, 39 is still 3 and is not, and 100 gives 10, which is reported
// once.
TEST(TransferProgress, ReportsEachTenthOnceAndNeverWithoutATotal)
{
    int last = 0;
    // 5 of 100 is tenth 0, no higher than the starting value, so a transfer's first few percent
    // stay unreported.
    EXPECT_FALSE(VORNAInstallItemConnection::shouldReport(5, 100, last));
    EXPECT_TRUE(VORNAInstallItemConnection::shouldReport(35, 100, last));  // jumps past 10 and 20
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(VORNAInstallItemConnection::shouldReport(39, 100, last));
    EXPECT_TRUE(VORNAInstallItemConnection::shouldReport(100, 100, last));
    EXPECT_FALSE(VORNAInstallItemConnection::shouldReport(100, 100, last));
    int unknown = 0;
    // Qt gives -1 as the total when the length is unknown. Neither that nor 0 can be divided by,
    // so both are turned down whatever the number of bytes received.
    EXPECT_FALSE(VORNAInstallItemConnection::shouldReport(50, -1, unknown));
    EXPECT_FALSE(VORNAInstallItemConnection::shouldReport(50, 0, unknown));
}

} // namespace
