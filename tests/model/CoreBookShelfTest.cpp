/*
 * Follows books and sets as they are put on a shelf, taken off and moved to another, and checks
 * the counts and saves that result. Two numbers are kept apart: bookCount counts volumes, so a set
 * of three adds 3, while bookshelfItemCount counts entries and rises by 1. Adding and moving save
 * each record through the manager double, which notes it as "id@shelf id". The remaining tests
 * cover generated shelf ids, copies without books, and renaming through the database double.
 */
#include "CoreBookShelfItem.h"
#include "ModelTestDoubles.h"
#include "Utilities.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<CoreBookInfo> book(const QString &id)
{
    auto record = std::make_shared<CoreBookInfo>();
    record->uniqueId = id;
    record->contentsType = QStringLiteral("EPUB");
    return record;
}

// A set's record with volumes id-1 … id-n.
std::shared_ptr<CoreBookInfo> set(const QString &id, int volumes)
{
    auto root = std::make_shared<CoreBookInfo>();
    root->uniqueId = id;
    // These two values are what separates a set without volumes from a record made by book(). The
    // difference shows in bookCount, where an empty set adds 0 and a single book adds 1.
    root->productType = 1;
    root->contentsType = QStringLiteral("");
    for (int i = 1; i <= volumes; ++i) {
        auto volume = book(id + u'-' + QString::number(i));
        // Links the volume to its set by the set's uniqueId; the volume's own id is, for example,
        // "s-2".
        volume->parentCode = id;
        root->AddBook(volume);
    }
    return root;
}

class CoreBookShelfTest : public ::testing::Test {
protected:
    // Members are constructed in order, so the doubles are in place before the two shelves are
    // made and outlive them.
    ModelDoublesScope doubles;
    CoreBookShelfItem shelf{QStringLiteral("소설"), 0, CoreBookShelf::UserShelf};
    CoreBookShelfItem target{QStringLiteral("기본"), 0, CoreBookShelf::DefaultShelf};
};

TEST_F(CoreBookShelfTest, AddingPutsTheBookOnTheShelfAndSavesIt)
{
    const auto novel = book(QStringLiteral("b1"));
    EXPECT_TRUE(shelf.addBookToBookshelf(novel));
    EXPECT_EQ(novel->bookShelfId, shelf.bookshelfId);
    EXPECT_EQ(shelf.bookCount, 1);
    EXPECT_EQ(shelf.books().size(), 1);
    // The saved text already names this shelf, so the book must get its bookShelfId before it is
    // saved.
    EXPECT_EQ(doubles.manager.savedBooks, QStringList{QStringLiteral("b1@") + shelf.bookshelfId});
    EXPECT_FALSE(shelf.addBookToBookshelf(nullptr));
    EXPECT_FALSE(shelf.addBookInfo(nullptr));
}

TEST_F(CoreBookShelfTest, AddingTwiceChangesNothingTheSecondTime)
{
    const auto novel = book(QStringLiteral("b1"));
    shelf.addBookInfo(novel);
    // This is another object with the same uniqueId. The book is recognised by id, and the call
    // returns true although it adds nothing, so true means "is on the shelf", not "was added".
    EXPECT_TRUE(shelf.addBookInfo(book(QStringLiteral("b1"))));
    EXPECT_EQ(shelf.bookCount, 1);
    EXPECT_EQ(shelf.bookshelfItemCount(), 1);
    EXPECT_EQ(doubles.manager.savedBooks.size(), 1);
}

TEST_F(CoreBookShelfTest, AVolumeOfAShelvedSetIsAlreadyThere)
{
    const auto series = set(QStringLiteral("s"), 3);
    shelf.addBookInfo(series);
    EXPECT_EQ(shelf.bookCount, 3);
    // The id is also looked for among the volumes of shelved sets: "s-2" is found inside "s", so
    // neither count changes.
    EXPECT_TRUE(shelf.addBookInfo(book(QStringLiteral("s-2"))));
    EXPECT_EQ(shelf.bookCount, 3);
    EXPECT_EQ(shelf.bookshelfItemCount(), 1);
}

TEST_F(CoreBookShelfTest, ASetThatComesAgainCountsOneMoreVolume)
{
    shelf.addBookInfo(set(QStringLiteral("s"), 2));
    // The set is already an entry, so no second one appears. The count goes from 2 to 3; adding
    // the new set's three volumes on top would have given 5.
    shelf.addBookInfo(set(QStringLiteral("s"), 3));
    EXPECT_EQ(shelf.bookCount, 3);
    EXPECT_EQ(shelf.bookshelfItemCount(), 1);
}

TEST_F(CoreBookShelfTest, ANewSetCountsItsVolumes)
{
    shelf.addBookInfo(set(QStringLiteral("five"), 5));
    EXPECT_EQ(shelf.bookCount, 5);
    EXPECT_EQ(shelf.bookshelfItemCount(), 1);
    shelf.addBookInfo(set(QStringLiteral("none"), 0));
    EXPECT_EQ(shelf.bookCount, 5);
    EXPECT_EQ(shelf.bookshelfItemCount(), 2);
}

TEST_F(CoreBookShelfTest, RemovingTakesOnlyThatRecordAndLeavesTheCount)
{
    const auto novel = book(QStringLiteral("b1"));
    shelf.addBookInfo(novel);
    // Goes straight to the list and past the counting, so the list now has two entries while
    // bookCount is still 1.
    shelf.books().append(novel);
    // Removal compares pointers where adding compares ids. This equal-looking record is not in the
    // list, so nothing is removed, yet the answer is true.
    EXPECT_TRUE(shelf.removeBookToBookshelf(book(QStringLiteral("b1"))));
    EXPECT_EQ(shelf.books().size(), 2);
    // Both occurrences of the pointer disappear in one call.
    EXPECT_TRUE(shelf.removeBookInfo(novel));
    EXPECT_TRUE(shelf.books().isEmpty());
    // Removing does not lower bookCount; it stays at 1 until clear() sets it to 0.
    EXPECT_EQ(shelf.bookCount, 1);
    EXPECT_FALSE(shelf.removeBookInfo(nullptr));
    shelf.clear();
    EXPECT_EQ(shelf.bookCount, 0);
}

TEST_F(CoreBookShelfTest, AVolumeInsideASetDoesNotMoveOnItsOwn)
{
    const auto series = set(QStringLiteral("s"), 3);
    shelf.addBookInfo(series);
    // The list is typed for the base record. The cast is valid because set() puts only
    // CoreBookInfo objects into it.
    const auto volume = std::static_pointer_cast<CoreBookInfo>(series->setEbookList[0]);
    // Only an entry of the shelf can be moved. A volume belongs to its set's entry and "elsewhere"
    // is not on the shelf at all, so both calls fail and leave both shelves as they were.
    EXPECT_FALSE(shelf.MoveBook(target, volume));
    EXPECT_FALSE(shelf.MoveBook(target, book(QStringLiteral("elsewhere"))));
    EXPECT_EQ(shelf.bookCount, 3);
    EXPECT_EQ(target.bookCount, 0);
    EXPECT_TRUE(target.books().isEmpty());
}

TEST_F(CoreBookShelfTest, MovingASetCarriesItsVolumes)
{
    const auto series = set(QStringLiteral("s"), 3);
    shelf.addBookInfo(series);
    shelf.addBookInfo(book(QStringLiteral("b1")));
    // The two additions above have saved records too; clearing the list leaves only what the move
    // saves.
    doubles.manager.savedBooks.clear();

    EXPECT_TRUE(shelf.MoveBook(target, series));

    // The shelf had 3 volumes and 1 single book, 4 in all. The move takes 3 away and gives them to
    // the target.
    EXPECT_EQ(shelf.bookCount, 1);
    EXPECT_EQ(target.bookCount, 3);
    EXPECT_EQ(series->bookShelfId, target.bookshelfId);
    for (const auto &volume : series->setEbookList)
        EXPECT_EQ(std::static_pointer_cast<CoreBookInfo>(volume)->bookShelfId, target.bookshelfId);
    EXPECT_EQ(target.books(), QList<std::shared_ptr<CoreBookInfo>>{series});
    EXPECT_EQ(shelf.bookshelfItemCount(), 1);
    const QString at = QStringLiteral("@") + target.bookshelfId;
    // The order is part of the check: each volume is saved with its new shelf id first, and the
    // set's own record last.
    EXPECT_EQ(doubles.manager.savedBooks,
              (QStringList{QStringLiteral("s-1") + at, QStringLiteral("s-2") + at, QStringLiteral("s-3") + at,
                           QStringLiteral("s") + at}));
}

TEST_F(CoreBookShelfTest, MovingToTheSameShelfKeepsTheEntry)
{
    const auto novel = book(QStringLiteral("b1"));
    shelf.addBookInfo(novel);
    // An add would find the book already there and a removal would then take it off, so carrying
    // out such a move would lose the entry. The call is refused instead.
    EXPECT_FALSE(shelf.MoveBook(shelf, novel));
    EXPECT_EQ(shelf.books(), QList<std::shared_ptr<CoreBookInfo>>{novel});
    EXPECT_EQ(shelf.bookCount, 1);
}

TEST_F(CoreBookShelfTest, MovingASetWithoutVolumesKeepsBothCountsRight)
{
    shelf.addBookInfo(book(QStringLiteral("b1")));
    const auto empty = set(QStringLiteral("e"), 0);
    shelf.addBookInfo(empty);
    // A set without volumes moves as an entry but shifts both counts by 0, so the single book
    // still accounts for the 1 left behind.
    EXPECT_TRUE(shelf.MoveBook(target, empty));
    EXPECT_EQ(shelf.bookCount, 1);
    EXPECT_EQ(target.bookCount, 0);
}

TEST_F(CoreBookShelfTest, MovingEverythingGoesFromTheLastEntryToTheFirst)
{
    // An empty shelf counts as success, not as failure.
    EXPECT_TRUE(shelf.MoveAllToBookShelf(target));
    EXPECT_TRUE(target.books().isEmpty());

    for (const char *id : {"a", "b", "c"})
        shelf.addBookInfo(book(QString::fromLatin1(id)));
    shelf.addBookInfo(set(QStringLiteral("s"), 2));
    EXPECT_TRUE(shelf.MoveAllToBookShelf(target));

    EXPECT_TRUE(shelf.books().isEmpty());
    EXPECT_EQ(shelf.bookCount, 0);
    EXPECT_EQ(target.bookCount, 5);
    QStringList order;
    for (const auto &entry : target.books())
        order.append(entry->uniqueId);
    // Entries leave from the end and are appended to the target, so a, b, c, s arrives as s, c, b,
    // a. The target's count is 3 single books plus 2 volumes, 5.
    EXPECT_EQ(order, (QStringList{QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(CoreBookShelfTest, NewShelfIdsAreTheTimeAndTwoSmallNumbers)
{
    // The time takes 14 digits and each number one or two, so an id is 16 to 18 digits long and
    // its length is not fixed.
    static const QRegularExpression form(QStringLiteral("^\\d{14}\\d{1,2}\\d{1,2}$"));
    const QString start = Utilities::dateStringFromDate(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"));
    for (int i = 0; i < 200; ++i) {
        const QString id = CoreBookShelf::_genBookshelfId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        // With a fixed width and the year first, comparing the texts gives the order in time. Only
        // the first 14 characters are compared, as the rest is not part of the time.
        EXPECT_GE(id.left(14), start);
    }
}

TEST_F(CoreBookShelfTest, ShelvesMadeInOneSecondNeverShareAnId)
{
    QSet<QString> ids;
    // The ids come from the constructor here, not from _genBookshelfId, whose own test asks only
    // for the form. A QSet drops duplicates, so a size of 1000 means that no id came twice.
    for (int i = 0; i < 1000; ++i)
        ids.insert(CoreBookShelf(QStringLiteral("책장"), i, CoreBookShelf::UserShelf).bookshelfId);
    EXPECT_EQ(ids.size(), 1000);
}

TEST_F(CoreBookShelfTest, CopiesTakeTheIdentityButNoBooks)
{
    shelf.sequence = 4;
    shelf.addBookInfo(book(QStringLiteral("b1")));
    const auto copy = CoreBookShelfItem::initWithInfo(shelf);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bookshelfId, shelf.bookshelfId);
    EXPECT_EQ(copy->name, QStringLiteral("소설"));
    EXPECT_EQ(copy->editedTitle, QStringLiteral("소설"));
    EXPECT_EQ(copy->sequence, 4);
    EXPECT_EQ(copy->type, CoreBookShelf::UserShelf);
    EXPECT_TRUE(copy->books().isEmpty());
    EXPECT_EQ(copy->bookCount, 0);

    // A shelf without an id cannot be copied: both initWithInfo functions return a null pointer,
    // which callers have to check for.
    shelf.bookshelfId = QString();
    EXPECT_EQ(CoreBookShelfItem::initWithInfo(shelf), nullptr);
    EXPECT_EQ(CoreBookShelf::initWithInfo(shelf), nullptr);
}

TEST_F(CoreBookShelfTest, DefaultShelfStartsEmpty)
{
    const CoreBookShelfItem fresh;
    EXPECT_EQ(fresh.type, CoreBookShelf::DefaultShelf);
    EXPECT_EQ(fresh.name, QStringLiteral(""));
    EXPECT_FALSE(fresh.editedTitle.isNull());
    EXPECT_FALSE(fresh.bookshelfId.isEmpty());
}

TEST_F(CoreBookShelfTest, RenamingStoresTheShelf)
{
    // Only name changes; editedTitle keeps the earlier title, so the two differ after a rename.
    EXPECT_TRUE(shelf.ChangeTitle(QStringLiteral("시")));
    EXPECT_EQ(shelf.name, QStringLiteral("시"));
    EXPECT_EQ(shelf.editedTitle, QStringLiteral("소설"));
    EXPECT_EQ(doubles.database.savedShelves, QStringList{QStringLiteral("시")});
    // Makes the database double report a failed save, and ChangeTitle passes that result on to its
    // caller.
    doubles.database.answer = false;
    EXPECT_FALSE(shelf.ChangeTitle(QStringLiteral("수필")));
}

} // namespace
