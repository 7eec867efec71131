/*
 * Tests the check that drops set volumes whose folder has gone from disk, and how the shared
 * library process lets go of its chain of steps. The fixture loads the manager's data first
 * because the tests build on its default shelf. A test then installs sets, calls checkBookList and
 * compares the manager's book list, the BookInfo table and the shelf or set lists, which must
 * agree. The shared process is discarded after each test, before the manager goes.
 */
#include "LibraryTestSupport.h"

#include "MyLibraryProcess.h"

#include <QDir>
#include <QFile>

namespace {

class LibraryProcessTest : public DataManagerTest {
protected:
    void SetUp() override
    {
        DataManagerTest::SetUp();
        // The default shelf must be available as soon as this call returns, since the assertion
        // below asks for it without waiting.
        manager().LoadDataAsync(nullptr);
        ASSERT_TRUE(manager().GetDefaultBookShlef());
    }
    void TearDown() override
    {
        MyLibraryProcess::resetSharedForTests();
        DataManagerTest::TearDown();
    }

    QString shelfId() { return manager().GetDefaultBookShlef()->bookshelfId; }

    // An installed set on the default shelf with one volume per entry; a
    // true entry has its folder on disk, a false one has lost it.
    std::shared_ptr<CoreBookInfo> installSet(const QString &setId, const QList<bool> &present)
    {
        // Volume ids are the set id followed by the position, so set "S" with two entries holds
        // "S0" and "S1".
        auto set = book(setId, shelfId());
        makeSet(*set, 1);
        for (int i = 0; i < present.size(); ++i) {
            auto volume = book(setId + QString::number(i), shelfId());
            volume->parentCode = setId;
            // A lost volume also gets a path, but no folder is made for it, which is how the check
            // can notice the loss.
            volume->savePath = QDir(manager().m_BookDataPath()).filePath(volume->uniqueId);
            if (present[i]) {
                EXPECT_TRUE(QDir().mkpath(volume->savePath));
            }
            set->AddBook(volume);
            EXPECT_TRUE(manager().SaveBookInfo(volume));
        }
        EXPECT_TRUE(manager().GetDefaultBookShlef()->addBookInfo(set));
        // The count is set by hand to the number of volumes; the set itself is not counted.
        manager().GetDefaultBookShlef()->bookCount = present.size();
        return set;
    }
    bool installed(const QString &uniqueId) { return manager().m_BookList().contains(uniqueId); }
    int storedRows() { return countOf(QStringLiteral("BookInfo")); }
};

TEST_F(LibraryProcessTest, SetWithItsOnlyVolumeLostGoesWithIt)
{
    installSet(QStringLiteral("S"), {false});
    MyLibraryProcess::sharedMyLibraryProcess().checkBookList();
    EXPECT_FALSE(installed(QStringLiteral("S0")));
    EXPECT_FALSE(installed(QStringLiteral("S")));
    // Two rows were stored, the set and its volume. Both must go, because a set left without
    // volumes is not kept.
    EXPECT_EQ(storedRows(), 0);
    EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.isEmpty());
}

TEST_F(LibraryProcessTest, SetKeepsItsRemainingVolume)
{
    const auto set = installSet(QStringLiteral("S"), {true, false});
    MyLibraryProcess::sharedMyLibraryProcess().checkBookList();
    EXPECT_TRUE(installed(QStringLiteral("S")));
    EXPECT_TRUE(installed(QStringLiteral("S0")));
    EXPECT_FALSE(installed(QStringLiteral("S1")));
    // The set created by the test must itself lose the volume, so the check has to work on the
    // same object that the shelf holds.
    ASSERT_EQ(set->setEbookList.size(), 1);
    EXPECT_EQ(set->setEbookList[0]->uniqueId, QStringLiteral("S0"));
    EXPECT_EQ(storedRows(), 2);
}

TEST_F(LibraryProcessTest, AbsentBookFolderDeletesNothing)
{
    // The book folder lives on a drive that is not mounted now.
    installSet(QStringLiteral("S"), {true, false});
    installSet(QStringLiteral("T"), {false});
    // This also removes the folder of S0, so now all three volumes look lost. The check has to
    // tell a missing parent folder from single lost books, or it would empty the library.
    ASSERT_TRUE(QDir(manager().m_BookDataPath()).removeRecursively());
    MyLibraryProcess::sharedMyLibraryProcess().checkBookList();
    for (const char *id : {"S", "S0", "S1", "T", "T0"})
        EXPECT_TRUE(installed(QString::fromLatin1(id))) << id;
    // Two sets and three volumes make five rows, all of them still there.
    EXPECT_EQ(storedRows(), 5);
}

TEST_F(LibraryProcessTest, LostBookOutsideASetStays)
{
    auto single = book(QStringLiteral("one"), shelfId());
    // The path points to a folder that is never made, and the book has no parentCode, so it
    // belongs to no set.
    single->savePath = QDir(manager().m_BookDataPath()).filePath(QStringLiteral("gone"));
    ASSERT_TRUE(manager().GetDefaultBookShlef()->addBookInfo(single));
    MyLibraryProcess::sharedMyLibraryProcess().checkBookList();
    EXPECT_TRUE(installed(QStringLiteral("one")));
}

TEST_F(LibraryProcessTest, PreparingTheLibraryDropsTheChainAndZeroesEmptyShelves)
{
    MyLibraryProcess &process = MyLibraryProcess::sharedMyLibraryProcess();
    auto first = std::make_shared<MyLibraryProcessStep>();
    first->add({book(QStringLiteral("x"), shelfId())}, 0);
    first->addNext({}, 3);
    std::weak_ptr<MyLibraryProcessStep> firstNode = first;
    std::weak_ptr<MyLibraryProcessStep> secondNode = first->next();
    // The process receives the second node. After the local pointer is released below, the first
    // node lives through the link back from the second.
    process.setMyLibraryData(first->next());
    first.reset();

    // The view type and the book count start at values other than 0, so that the zeros expected
    // later prove a change.
    manager().setViewType(2);
    manager().GetDefaultBookShlef()->bookCount = 7;
    process.initMyLibraryView();

    EXPECT_EQ(process.myLibraryData(), nullptr);
    // Nodes own their neighbours: a chain dropped without being cut would live on.
    EXPECT_TRUE(firstNode.expired());
    EXPECT_TRUE(secondNode.expired());
    EXPECT_EQ(manager().getViewType(), 0);
    EXPECT_EQ(manager().GetDefaultBookShlef()->bookCount, 0);
}

TEST_F(LibraryProcessTest, DestroyingTheProcessFreesItsChain)
{
    auto node = std::make_shared<MyLibraryProcessStep>();
    // The process is given the middle node, with one neighbour on either side, so freeing the
    // chain has to cut it in both directions.
    node->addNext({}, 2);
    node->addPrev({}, 0);
    std::weak_ptr<MyLibraryProcessStep> next = node->next();
    std::weak_ptr<MyLibraryProcessStep> prev = node->prev();
    MyLibraryProcess::sharedMyLibraryProcess().setMyLibraryData(node);
    node.reset();
    MyLibraryProcess::resetSharedForTests();
    EXPECT_TRUE(next.expired());
    EXPECT_TRUE(prev.expired());
}

} // namespace
