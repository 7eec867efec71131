/*
 * Drives the program's data manager against an installed sample store and checks what each answer
 * leaves behind. Each test signs in first, then sends its requests through manager() and reads the
 * result from the manager's lists, from the book object it handed in, or from the local database.
 * Sign-in, the purchase list and the membership check are waited for through a flag that the
 * callbacks set. The book-club list, reading-position, book-state and annotation requests are
 * checked straight after the call, so these tests need them to answer before they return.
 */
#include "ShellTestSupport.h"

#include "CoreBookAnnotation.h"
#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "OrvelDB.h"
#include "CorePurchaseInfo.h"
#include "CoreUserInfo.h"
#include "SampleStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// The sample store that scripts/fake-store serves, read through the
// program's own store client: a sign-in, then lists whose rows carry what
// the screens show (titles, authors, dates, covers, the set's volumes).
namespace {

class SampleStoreTest : public ShellTest {
protected:
    // The base set-up goes first because the store that receives the sample content is a member
    // the base class provides.
    void SetUp() override
    {
        ShellTest::SetUp();
        SampleStore::install(store);
    }

    // Returns null when the sign-in fails, because the failure callback ends the wait without
    // setting the account; callers assert on the result before they use it. The wait is checked
    // with EXPECT since ASSERT macros return void and cannot stand in a function that returns a
    // value.
    std::shared_ptr<CoreUserInfo> signInAsReader()
    {
        std::shared_ptr<CoreUserInfo> account;
        bool done = false;
        manager().RegisterUserSyncToServer(
            QStringLiteral("anyone"), QStringLiteral("any password"), SampleStore::StoreId,
            [&](const std::shared_ptr<CoreUserInfo> &user, const QString &) {
                account = user;
                done = true;
            },
            [&](const std::shared_ptr<PlatformError> &) { done = true; });
        EXPECT_TRUE(waitFor(done));
        return account;
    }

    // A book of the account's as the library holds it.
    static std::shared_ptr<CoreBookInfo> accountBook(const CoreUserInfo &account, const QString &ebookId, int saleType)
    {
        // Just the fields that identify the book and its owner are filled. Position, progress and
        // favourite mark keep their defaults, so a value found there after a sync came with the
        // answer.
        auto book = std::make_shared<CoreBookInfo>();
        book->storeId = account.storeId;
        book->userId = account.userId;
        book->userNo = account.userNo;
        book->ebookId = ebookId;
        book->contentsType = QStringLiteral("EPUB");
        book->saleType = saleType;
        return book;
    }
};

TEST_F(SampleStoreTest, SignsInAndListsPurchasesSetsAndBookClubTitles)
{
    const std::shared_ptr<CoreUserInfo> account = signInAsReader();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userId, SampleStore::UserId);
    EXPECT_EQ(account->userNo, SampleStore::UserNo);
    EXPECT_TRUE(manager().isLogin());

    // Success and failure both set the flag, so a refused request ends the wait at once and shows
    // up as a non-empty error list instead of a time-out.
    bool done = false;
    CoreErrorList errors;
    manager().GetPurchaseListSyncToServer([&] { done = true; },
                                          [&](const CoreErrorList &e) {
                                              errors = e;
                                              done = true;
                                          });
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(errors.isEmpty());
    int books = 0;
    int sets = 0;
    // std::as_const selects the const iterators, which walk a Qt container without detaching it
    // from its shared data.
    for (const std::shared_ptr<CorePurchaseInfo> &record : std::as_const(manager().m_PurchaseList())) {
        SCOPED_TRACE(record->title.toStdString());
        EXPECT_FALSE(record->title.isEmpty());
        EXPECT_FALSE(record->authorName.isEmpty());
        EXPECT_TRUE(record->orderDate.isValid());
        // A filled setEbookList is what tells the set's own row from a book. The volumes also
        // appear as rows with an empty list, so they are counted as books.
        if (record->setEbookList.isEmpty()) {
            ++books;
            continue;
        }
        ++sets;
        EXPECT_EQ(record->setEbookList.size(), 2);
    }
    // Three books bought one by one and the set's two volumes, each a row of
    // its own, and the set itself.
    EXPECT_EQ(books, 5);
    EXPECT_EQ(sets, 1);

    // The membership runs, so the book-club list answers with its titles.
    bool checked = false;
    // The answer updates the account object passed in. Both callbacks end the wait, so a failed
    // check is caught by the isBookClubUsed expectation below.
    manager().CheckBookClubUse(account, [&](const std::shared_ptr<CoreUserInfo> &) { checked = true; },
                               [&](const std::shared_ptr<CoreError> &) { checked = true; });
    ASSERT_TRUE(waitFor(checked));
    EXPECT_TRUE(account->isBookClubUsed);
    bool listed = false;
    // There is no wait here: the flag has to be set before the call returns. The error callback
    // does nothing, so a failure leaves the flag false.
    manager().GetBookClubListSyncToServer([&] { listed = true; }, [&](const std::shared_ptr<CoreError> &) {});
    EXPECT_TRUE(listed);
    EXPECT_EQ(manager().m_BookClubList().size(), 2);
    for (const std::shared_ptr<CoreBookClubBookInfo> &title : std::as_const(manager().m_BookClubList())) {
        SCOPED_TRACE(title->title.toStdString());
        EXPECT_FALSE(title->title.isEmpty());
        // What a club row shows: publisher, size, the e-book's date and the choice date.
        EXPECT_FALSE(title->publishingName.isEmpty());
        EXPECT_GT(title->fileSize, 0);
        EXPECT_FALSE(title->ebookDateStr.isEmpty());
        EXPECT_FALSE(title->ebookSelectDateStr.isEmpty());
    }
}

TEST_F(SampleStoreTest, ServesEveryBookAndCoverItLists)
{
    ASSERT_TRUE(signInAsReader());
    bool done = false;
    // The outcome of the request is not looked at here; an empty list after a failure would be
    // caught by the count of five books at the end of the first loop.
    manager().GetPurchaseListSyncToServer([&] { done = true; }, [&](const CoreErrorList &) { done = true; });
    ASSERT_TRUE(waitFor(done));

    QNetworkAccessManager network;
    // Fetches with a plain network manager instead of the store client, so the addresses
    // themselves are put to the test. qWaitFor keeps the event loop running, without which the
    // reply could not finish, and gives up after ten seconds. The caller owns a reply from get(),
    // hence the deleteLater once the body is read.
    const auto fetch = [&](const QUrl &address) {
        QNetworkReply *reply = network.get(QNetworkRequest(address));
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    };
    // Counting the books visited keeps the test from passing on a list with nothing in it.
    int checked = 0;
    for (const std::shared_ptr<CorePurchaseInfo> &record : std::as_const(manager().m_PurchaseList())) {
        if (!record->setEbookList.isEmpty())
            continue;  // its volumes are rows of their own
        SCOPED_TRACE(record->title.toStdString());
        // A PNG file starts with the byte 0x89 followed by the letters PNG. The hex escape ends at
        // P, which is no hex digit.
        EXPECT_TRUE(fetch(QUrl(record->coverUrl)).startsWith("\x89PNG"));
        const QByteArray book = fetch(QUrl(store.baseUrl() + QStringLiteral("/files/%1.epub").arg(record->ebookId)));
        // An EPUB is a ZIP archive, and its first entry starts with the letters PK.
        EXPECT_TRUE(book.startsWith("PK"));
        // The rows show the publisher and the size of the file served.
        EXPECT_FALSE(record->publishingName.isEmpty());
        EXPECT_EQ(record->fileSize, book.size());
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    for (const std::shared_ptr<CorePurchaseInfo> &record : std::as_const(manager().m_PurchaseList())) {
        if (record->setEbookList.isEmpty())
            continue;
        EXPECT_FALSE(record->publishingName.isEmpty());
        // A set carries its size in dFileSize, a floating-point field, and it must equal the sum
        // of its volumes. Whole byte counts add up exactly in a double up to 2^53, so the
        // comparison can be strict.
        double volumes = 0;
        for (const std::shared_ptr<CorePurchaseInfo> &volume : std::as_const(record->setEbookList))
            volumes += volume->fileSize;
        EXPECT_GT(record->dFileSize, 0.0);
        EXPECT_EQ(record->dFileSize, volumes);
    }
}

TEST_F(SampleStoreTest, KeepsAReadersPositionAndMarksForTheNextComputer)
{
    const std::shared_ptr<CoreUserInfo> account = signInAsReader();
    ASSERT_TRUE(account);
    // Builds a new object on each call, so the two computers share nothing but the identity of the
    // book and the account.
    const auto book = [&] { return accountBook(*account, QStringLiteral("S-B3001"), 3); };
    const std::shared_ptr<CoreBookInfo> here = book();
    here->lastReadFileIndex = 2;
    here->lastReadPosType = 1;
    here->lastReadCFI = QStringLiteral("epubcfi(/6/6!/4/2/1:0)");
    // In these tests "U" sends the book's values to the store and "S" asks for the ones it holds.
    ASSERT_TRUE(manager().BookLastReadInfoSyncToServer(here, QStringLiteral("U")));
    CoreBookAnnotation memo(here->ebookId, 3);
    memo.startPos = QStringLiteral("/4/4/1:24");
    memo.endPos = QStringLiteral("/4/4/1:41");
    memo.memo = QStringLiteral("다시 읽을 곳");
    // The call writes the sequence number into memo, which starts without one from the store; the
    // last check of this test compares it with the number that comes back.
    manager().ScrapItemSyncToServer(here, memo, QStringLiteral("C"));
    EXPECT_GT(memo.seq, 0);

    // Another computer: nothing of the book is kept there yet.
    ASSERT_TRUE(db().DeleteBookAnnotationById(here->ebookId));
    const std::shared_ptr<CoreBookInfo> there = book();
    ASSERT_TRUE(manager().BookLastReadInfoSyncToServer(there, QStringLiteral("S")));
    // The position from the store arrives in the tempLastRead fields of the book.
    EXPECT_EQ(there->tempLastReadFileIndex, 2);
    EXPECT_EQ(there->tempLastReadCFI, here->lastReadCFI);
    manager().ScrapListSyncToServer(there, QStringLiteral("S"), {});
    // A failed load becomes an empty list, which the size assertion then stops on before first()
    // is called; first() must not be called on an empty list.
    const CoreBookAnnotationList marks = db().LoadBookAnnotationInfo(there->ebookId).value_or(CoreBookAnnotationList());
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first()->memo, memo.memo);
    EXPECT_EQ(marks.first()->seq, memo.seq);
}

TEST_F(SampleStoreTest, KeepsOneProgressPerBookWhicheverRequestSentIt)
{
    const std::shared_ptr<CoreUserInfo> account = signInAsReader();
    ASSERT_TRUE(account);
    const std::shared_ptr<CoreBookInfo> here = accountBook(*account, QStringLiteral("S-E1001"), 1);

    // Marked as a favourite early on, then read on and closed at 77%.
    here->favor = 1;
    // This 10 travels with the favourite mark and the later 77 with the reading position, so two
    // kinds of request have each sent a progress for one book.
    here->lastReadPercent = 10;
    manager().BookInfoSyncToServer(here, QStringLiteral("U"), nullptr, nullptr);
    here->lastReadPercent = 77;
    here->lastReadFileIndex = 2;
    here->lastReadPosType = 1;
    here->lastReadCFI = QStringLiteral("/4/14/1:0");
    ASSERT_TRUE(manager().BookLastReadInfoSyncToServer(here, QStringLiteral("U")));

    // The library's detail pane asks for the book's state: the progress is
    // the last one sent, not the one that came with the favourite mark.
    bool answered = false;
    // The book already holds 77 before it asks, so the check below fails if the answer brings the
    // older 10 back.
    manager().BookInfoSyncToServer(here, QStringLiteral("S"),
                                   [&](const std::shared_ptr<CoreBookInfo> &) { answered = true; }, nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(here->lastReadPercent, 77);
    EXPECT_EQ(here->favor, 1);

    // A later favourite change carries the progress over to the position too.
    here->favor = 0;
    // This request carries 77 along with the cleared mark. The position request that follows must
    // therefore return 77 and leave the mark at 0.
    manager().BookInfoSyncToServer(here, QStringLiteral("U"), nullptr, nullptr);
    ASSERT_TRUE(manager().BookLastReadInfoSyncToServer(here, QStringLiteral("S")));
    EXPECT_EQ(here->favor, 0);
    EXPECT_EQ(here->tempLastReadPercent, 77);
}

TEST_F(SampleStoreTest, RemembersWhichClubTitlesTheReaderChose)
{
    const std::shared_ptr<CoreUserInfo> account = signInAsReader();
    ASSERT_TRUE(account);
    bool listed = false;
    manager().GetBookClubListSyncToServer([&] { listed = true; }, [&](const std::shared_ptr<CoreError> &) {});
    ASSERT_TRUE(listed);
    ASSERT_EQ(manager().m_BookClubList().size(), 2);

    // The second title is let go, then chosen again: each answer is about it.
    std::shared_ptr<CoreBookClubBookInfo> second;
    // The title is looked up by its id, so the test does not depend on the order in which the
    // store lists the two.
    for (const auto &title : std::as_const(manager().m_BookClubList()))
        if (title->ebookId == QLatin1String("S-B3002"))
            second = title;
    ASSERT_TRUE(second);
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select ? "chosen" : "let go");
        std::shared_ptr<CoreBookClubBookInfo> answered;
        manager().SetFlatRateBook(
            account, second->ebookCode, select, [&](const std::shared_ptr<CoreBookClubBookInfo> &t) { answered = t; },
            [](const std::shared_ptr<CoreError> &error) { ADD_FAILURE() << error->str().toStdString(); });
        // Compares the pointers: the callback has to hand back the very object held in the list,
        // so the list shows the new choice without being fetched again.
        ASSERT_EQ(answered, second);
        EXPECT_EQ(bool(second->userSelected), select);
        int chosen = 0;
        for (const auto &title : std::as_const(manager().m_BookClubList()))
            chosen += title->userSelected ? 1 : 0;
        // Both titles start out chosen. Letting the second go leaves 1, and choosing it again
        // gives 2.
        EXPECT_EQ(chosen, select ? 2 : 1) << "the other title stays chosen";
    }
}

} // namespace
