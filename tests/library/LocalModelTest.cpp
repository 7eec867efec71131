/*
 * Drives the data manager through purchases, sets, shelves, book folders and sign-out, then
 * compares what it holds in memory with the database rows and files left behind. The fixture loads
 * users and library data before each test, because many steps start from the default shelf. Its
 * helpers build a stored set with volumes and turn the shelf list into text that shows order and
 * numbering together. Refused changes are tested beside successful ones: a deletion or move that
 * answers no has to leave the model as it was.
 */
#include "LibraryTestSupport.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class LocalModelTest : public DataManagerTest {
protected:
    // The helpers below read bookshelfId straight from the default shelf without a null check, so
    // that shelf has to exist by the end of this set-up.
    void SetUp() override
    {
        DataManagerTest::SetUp();
        manager().LoadUserList();
        // The tests use the library right after this call without waiting, so they depend on the
        // load being complete when it returns.
        manager().LoadDataAsync(nullptr);
    }
    std::shared_ptr<CoreBookShelfItem> defaultShelf() { return manager().GetDefaultBookShlef(); }

    // A set with `count` volumes on the default shelf, stored and placed.
    std::shared_ptr<CoreBookInfo> installSet(const QString &id, int count)
    {
        auto set = book(id, defaultShelf()->bookshelfId);
        // This runs before the save so that the stored row already carries what makeSet changes.
        makeSet(*set, 1);
        manager().SaveBookInfo(set);
        for (int i = 0; i < count; ++i) {
            auto volume = book(id + QStringLiteral("-%1").arg(i), set->bookShelfId);
            // The link is made twice: parentCode ties the volume to its set by id and goes into
            // the saved row, while AddBook below ties the two objects in memory.
            volume->parentCode = id;
            manager().SaveBookInfo(volume);
            set->AddBook(volume);
        }
        // Only the set goes on the shelf; its volumes are reached through setEbookList. With count
        // 2 this gives three BookInfo rows but places one book.
        defaultShelf()->placeBookInfo(set);
        return set;
    }
    // Joins name and number in list order, for example "d:0", so one comparison catches both a
    // shelf in the wrong place and a sequence that no longer matches its place.
    QStringList shelfOrder()
    {
        QStringList ids;
        for (const auto &shelf : manager().GetUserBookShelfList())
            ids.append(QStringLiteral("%1:%2").arg(shelf->name).arg(shelf->sequence));
        return ids;
    }
};

} // namespace

TEST_F(LocalModelTest, RebuildingThePurchaseListListsEachVolumeOnce)
{
    CoreDataManager &m = manager();
    auto set = purchase(QStringLiteral("s"));
    makeSet(*set, 1);
    m.m_PurchaseList().insert(set->uniqueId, set);
    // The volumes go into the purchase map as entries of their own and name their set only through
    // parentCode. Attaching them to set->setEbookList is left to MakePurchaseList.
    for (int i = 0; i < 3; ++i) {
        auto volume = purchase(QStringLiteral("s-%1").arg(i));
        volume->parentCode = QStringLiteral("s");
        m.m_PurchaseList().insert(volume->uniqueId, volume);
    }
    auto series = purchase(QStringLiteral("z"));
    makeSet(*series, 2);
    m.m_PurchaseList().insert(series->uniqueId, series);

    // The second pass is the point of the test. A rebuild that added to the previous result would
    // give 6 volumes and a size of 60 instead of 3 and 30.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        m.MakePurchaseList();
        EXPECT_EQ(set->setEbookList.size(), 3);
        EXPECT_DOUBLE_EQ(set->dFileSize, 30.0);
        ASSERT_EQ(m.m_arrPurchaseList().size(), 1) << "volumes and series are not top-level";
        EXPECT_EQ(m.m_arrPurchaseList().first(), set);
        // The series is listed apart from the top-level purchases, so five map entries end as one
        // top-level set, three volumes inside it and one series.
        EXPECT_EQ(m.m_arrPurchaseSeriesList(), CorePurchaseInfoList{series});
    }
}

TEST_F(LocalModelTest, DeletingTheLastVolumeRemovesItsSet)
{
    CoreDataManager &m = manager();
    auto set = installSet(QStringLiteral("set"), 2);
    // Both volumes are fetched before anything is deleted, because the map lookup for a deleted
    // volume would give a null pointer.
    const auto first = m.m_BookList().value(QStringLiteral("set-0"));
    const auto second = m.m_BookList().value(QStringLiteral("set-1"));

    EXPECT_TRUE(m.DeleteBookData(first));
    EXPECT_TRUE(m.m_BookList().contains(QStringLiteral("set")));
    // One of two volumes is left, so the set has to survive this deletion with its list shortened
    // from 2 to 1.
    EXPECT_EQ(set->setEbookList.size(), 1);
    EXPECT_TRUE(m.DeleteBookData(second));
    EXPECT_FALSE(m.m_BookList().contains(QStringLiteral("set")));
    EXPECT_TRUE(defaultShelf()->bookList.isEmpty());
    // The second deletion takes two rows, the volume's and that of the set it leaves empty.
    // Together with the first deletion this clears all three rows.
    EXPECT_EQ(countOf(QStringLiteral("BookInfo")), 0);
}

TEST_F(LocalModelTest, ASetWhoseRowCannotBeDeletedStaysAndAnswersNo)
{
    CoreDataManager &m = manager();
    auto set = installSet(QStringLiteral("stuck"), 1);
    // The trigger makes SQLite abort the delete of this one row, which gives a real database
    // failure without touching the manager.
    run(QStringLiteral("create trigger keepStuck before delete on BookInfo when old.uniqueId = 'stuck' "
                       "begin select raise(abort, 'kept'); end"));

    EXPECT_FALSE(m.DeleteBookData(set));
    // The set must still be in the map and on the shelf. Dropping it from memory while its row
    // remains would bring it back at the next load.
    EXPECT_TRUE(m.m_BookList().contains(QStringLiteral("stuck")));
    EXPECT_TRUE(defaultShelf()->bookList.contains(set));

    // This book was built but not saved, so there is nothing to delete and the answer is no as
    // well.
    EXPECT_FALSE(m.DeleteBookData(book(QStringLiteral("unknown"), defaultShelf()->bookshelfId)));
}

TEST_F(LocalModelTest, ShelvesStayNumberedInOrder)
{
    CoreDataManager &m = manager();
    QList<std::shared_ptr<CoreBookShelfItem>> shelves;
    for (const char *name : {"a", "b", "c", "d"}) {
        // The current list size serves as the new shelf's number, giving 0, 1, 2 and 3 for a to d.
        // The default shelf is not part of that list.
        auto shelf = std::make_shared<CoreBookShelfItem>(QString::fromLatin1(name), int(m.GetUserBookShelfList().size()),
                                                         CoreBookShelf::UserShelf);
        shelf->bookshelfId = QStringLiteral("shelf-") + QString::fromLatin1(name);
        ASSERT_TRUE(m.AddBookShelf(shelf));
        shelves.append(shelf);
    }
    EXPECT_FALSE(m.AddBookShelf(shelves.first())) << "a known id";

    // Moving d from 3 to 0 pushes a, b and c up by one, so the numbers stay dense. With four
    // shelves the valid targets are 0 to 3, which is why 4 and -1 are refused below and the order
    // is compared again afterwards.
    EXPECT_TRUE(m.ChangeBookShelfSeq(shelves.at(3), 0));
    EXPECT_EQ(shelfOrder(), (QStringList{"d:0", "a:1", "b:2", "c:3"}));
    EXPECT_FALSE(m.ChangeBookShelfSeq(shelves.at(0), 4)) << "past the end";
    EXPECT_FALSE(m.ChangeBookShelfSeq(shelves.at(0), -1));
    EXPECT_EQ(shelfOrder(), (QStringList{"d:0", "a:1", "b:2", "c:3"}));
    // The default shelf can be neither moved nor, further down, deleted; books of deleted shelves
    // need it as their destination.
    EXPECT_FALSE(m.ChangeBookShelfSeq(defaultShelf(), 0));

    auto onB = book(QStringLiteral("onB"), QString());
    ASSERT_TRUE(shelves.at(1)->addBookInfo(onB));
    EXPECT_FALSE(m.DeleteBookShelf(defaultShelf()));
    EXPECT_TRUE(m.DeleteBookShelf(shelves.at(1)));
    // Removing b, then number 2, closes the gap: c goes from 3 to 2, while d and a keep 0 and 1.
    EXPECT_EQ(shelfOrder(), (QStringList{"d:0", "a:1", "c:2"}));
    EXPECT_TRUE(defaultShelf()->bookList.contains(onB));
    EXPECT_EQ(onB->bookShelfId, defaultShelf()->bookshelfId);
    // The same result is looked up in the tables, since renumbering or moving a book only in
    // memory would be lost at the next start.
    EXPECT_EQ(countOf(QStringLiteral("BookShelf"), QStringLiteral("sequence = 2 and bookshelfId = 'shelf-c'")), 1);
    EXPECT_EQ(countOf(QStringLiteral("BookInfo"), QStringLiteral("uniqueId = 'onB' and bookshelfId = '%1'")
                                                      .arg(defaultShelf()->bookshelfId)), 1);
}

TEST_F(LocalModelTest, DeletingTheShelfListsOwnElementMovesItsBooks)
{
    CoreDataManager &m = manager();
    auto shelf = std::make_shared<CoreBookShelfItem>(QStringLiteral("own"), int(m.GetUserBookShelfList().size()),
                                                     CoreBookShelf::UserShelf);
    shelf->bookshelfId = QStringLiteral("shelf-own");
    ASSERT_TRUE(m.AddBookShelf(shelf));
    auto onIt = book(QStringLiteral("onOwn"), QString());
    ASSERT_TRUE(shelf->addBookInfo(onIt));
    // Gives up the test's own ownership. Otherwise this pointer would keep the shelf alive and
    // hide a deletion that goes on using its argument after removing it from the list.
    shelf.reset();
    // The reference names the list's element itself, its only other owner
    // being the id map that the deletion also clears.
    const auto &element = m.GetUserBookShelfList().last();
    ASSERT_EQ(element->bookshelfId, QStringLiteral("shelf-own"));
    EXPECT_TRUE(m.DeleteBookShelf(element));
    EXPECT_TRUE(defaultShelf()->bookList.contains(onIt));
    EXPECT_EQ(onIt->bookShelfId, defaultShelf()->bookshelfId);
}

TEST_F(LocalModelTest, DeleteBookPathRemovesOnlyFoldersInsideABookFolder)
{
    CoreDataManager &m = manager();
    const QString sandbox = TestEnvironment::freshFolder(QStringLiteral("deletepath"));
    const QString root = sandbox + QStringLiteral("/books");
    const QString earlier = sandbox + QStringLiteral("/earlier");
    const QString outside = sandbox + QStringLiteral("/outside");
    // The folder ending in "2/x" lies in "books2", beside the book folder rather than in it,
    // although its path begins with the same characters. A plain prefix test would take it for a
    // folder inside.
    for (const QString &folder : {root + QStringLiteral("/book1/OEBPS"), root + QStringLiteral("/pdfbook"),
                                  earlier + QStringLiteral("/old1"), outside + QStringLiteral("/keep"), root + QStringLiteral("/mixed"),
                                  root + QStringLiteral("/shared"), root + QStringLiteral("/comic/pages"),
                                  root + QStringLiteral("/nested/own"), root + QStringLiteral("2/x")})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/book1/OEBPS/a.xhtml"), "x"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/pdfbook/b.pdf"), "%PDF-"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/x.pdf"), "%PDF-"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/mixed/x.Pdf"), "%PDF-"));
    // The two names differ only in case and must be two separate files, so this pair needs a file
    // system that distinguishes case.
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/shared/a.pdf"), "%PDF-"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/shared/a.PDF"), "%PDF-"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/comic/pages/001.jpg"), "jpg"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/nested/own/002.jpg"), "jpg"));
    ASSERT_TRUE(TestEnvironment::writeFile(root + QStringLiteral("/nested/other.jpg"), "jpg"));
    ASSERT_TRUE(TestEnvironment::writeFile(outside + QStringLiteral("/keep/file"), "mine"));
    // The link sits inside the book folder but leads out of it, so a check on the path text alone
    // would let a deletion reach the outside folder.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link")));

    // The order matters: the second call makes root the current book folder and turns this one
    // into an earlier one, whose books must still be deletable.
    ASSERT_TRUE(m.changeUserBookPath(earlier));
    ASSERT_TRUE(m.changeUserBookPath(root));

    struct Case {
        const char *name;
        QString path;
        QString removed;  // empty: nothing may go
        QString kept;
    };
    // The path given is not always what goes. A PDF or page folder that is alone in its own folder
    // takes that folder along, so "comic/pages" removes "comic". With something else beside it,
    // only the path itself goes, so "nested/own" leaves "nested/other.jpg". The cases share one
    // tree and run in order, so what a case expects to be kept must not be removed by an earlier
    // one.
    const QList<Case> cases{
        {"a folder inside the book folder", root + "/book1", root + "/book1", root},
        {"a PDF inside its own folder", root + "/pdfbook/b.pdf", root + "/pdfbook", root},
        {"a PDF whose extension is in mixed case", root + "/mixed/x.Pdf", root + "/mixed", root},
        {"a PDF sharing its folder with another book's", root + "/shared/a.PDF", root + "/shared/a.PDF",
         root + "/shared/a.pdf"},
        {"a comic whose pages sit in a sub-folder of its own folder", root + "/comic/pages", root + "/comic", root},
        {"a sub-folder beside other files", root + "/nested/own", root + "/nested/own", root + "/nested/other.jpg"},
        {"a sibling folder whose name starts with the book folder's", root + "2/x", {}, root + "2/x"},
        {"the book folder itself", root, {}, root + "/x.pdf"},
        {"a PDF lying in the book folder", root + "/x.pdf", {}, root + "/x.pdf"},
        {"a folder outside", outside + "/keep", {}, outside + "/keep/file"},
        {"a link pointing outside", root + "/link", {}, outside + "/keep/file"},
        {"a folder through a link", root + "/link/keep", {}, outside + "/keep/file"},
        {"the root of the file system", "/", {}, root + "/x.pdf"},
        {"a folder under an earlier book folder", earlier + "/old1", earlier + "/old1", earlier},
        {"nothing at the path", root + "/gone", {}, root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is yes even where nothing may be removed or nothing exists, so a caller
        // cannot read it as proof that files were deleted. The existence checks below carry the
        // real result.
        EXPECT_TRUE(m.DeleteBookPath(c.path));
        if (!c.removed.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.removed));
        }
        EXPECT_TRUE(QFileInfo::exists(c.kept));
    }
}

TEST_F(LocalModelTest, SignOutForgetsTheAccountsReadingData)
{
    CoreDataManager &m = manager();
    m.LoadUserList();
    auto mine = book(QStringLiteral("mine"), defaultShelf()->bookshelfId);
    // The third argument sets this book apart from the account that signs out; its note and
    // settings must still be there at the end.
    auto other = book(QStringLiteral("other"), defaultShelf()->bookshelfId, QStringLiteral("books"));
    for (const auto &b : {mine, other}) {
        ASSERT_TRUE(m.SaveBookInfo(b));
        CoreBookAnnotation note(b->ebookId, CoreBookAnnotation::Highlight);
        ASSERT_TRUE(m.SaveScrapItem(note));
        // Loading and saving back makes sure a BookConfig row exists; without it the later count
        // of 0 would prove nothing.
        auto config = m.LoadBookConfig(b->uniqueId);
        ASSERT_TRUE(m.SaveBookConfig(*config));
    }
    // Titles of the account whose books the reader removed from the library
    // earlier: their notes and settings stay in the database until now.
    auto bought = purchase(QStringLiteral("removed"));
    auto volume = purchase(QStringLiteral("volume"));
    auto chosen = clubTitle(QStringLiteral("chosen"));
    bought->ebookId = QStringLiteral("E-removed");
    volume->ebookId = QStringLiteral("E-volume");
    chosen->ebookId = QStringLiteral("E-chosen");
    auto set = purchase(QStringLiteral("set"));
    // The volume is not put into the purchase map itself and can be found only through its set, so
    // signing out has to look inside sets as well.
    set->setEbookList.append(volume);
    m.m_PurchaseList().insert(bought->uniqueId, bought);
    m.m_PurchaseList().insert(set->uniqueId, set);
    m.m_BookClubList().insert(chosen->uniqueId, chosen);
    for (const QString &id : {QStringLiteral("removed"), QStringLiteral("volume"), QStringLiteral("chosen")}) {
        CoreBookAnnotation note(QStringLiteral("E-") + id, CoreBookAnnotation::Memo);
        ASSERT_TRUE(m.SaveScrapItem(note));
        auto config = m.LoadBookConfig(id);
        ASSERT_TRUE(m.SaveBookConfig(*config));
    }
    auto user = m.m_UserList().value(QStringLiteral("mivo_paxel"));
    ASSERT_TRUE(user);
    user->isRegistered = true;
    user->userNo = QStringLiteral("U-77");
    m.SaveUserInfo(user);
    m.setCurrentViewSetId(QStringLiteral("set"), 0);
    ASSERT_EQ(m.GetRegisteredUsers(), 1);

    // An unknown account is refused, while a known one that is already signed out is accepted
    // again. The repeated call checks that the count stays at 0 and does not fall to -1.
    EXPECT_FALSE(m.LogOut(QStringLiteral("nobody")));
    EXPECT_TRUE(m.LogOut(QStringLiteral("mivo_paxel")));
    EXPECT_TRUE(m.LogOut(QStringLiteral("mivo_paxel")));
    EXPECT_EQ(m.GetRegisteredUsers(), 0) << "signing out twice does not go below the signed-in accounts";
    EXPECT_FALSE(m.isLogin());
    EXPECT_TRUE(m.getCurrentViewSetId(0).isEmpty());
    // Notes are looked up by ebookId and settings by uniqueId, so each title needs both checks.
    EXPECT_EQ(countOf(QStringLiteral("BookAnnotation"), QStringLiteral("ebookId = 'E-mine'")), 0);
    EXPECT_EQ(countOf(QStringLiteral("BookAnnotation"), QStringLiteral("ebookId = 'E-other'")), 1);
    EXPECT_EQ(countOf(QStringLiteral("BookConfig"), QStringLiteral("uniqueId = 'mine'")), 0);
    EXPECT_EQ(countOf(QStringLiteral("BookConfig"), QStringLiteral("uniqueId = 'other'")), 1);
    for (const char *id : {"removed", "volume", "chosen"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(countOf(QStringLiteral("BookAnnotation"), QStringLiteral("ebookId = 'E-%1'").arg(QLatin1String(id))), 0);
        EXPECT_EQ(countOf(QStringLiteral("BookConfig"), QStringLiteral("uniqueId = '%1'").arg(QLatin1String(id))), 0);
    }
    EXPECT_TRUE(m.userInfoForStoreId(QStringLiteral("mivo_paxel"))->userNo.isEmpty());
}
