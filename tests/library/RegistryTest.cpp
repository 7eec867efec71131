/*
 * Checks the book registry, an SQLite file that SQLManager opens on first use and DBManager drives
 * underneath. A test hands an import dictionary to the manager, then looks at the outcome from two
 * sides: the record that is answered or loaded back, and the raw column text read through the same
 * connection. Both managers are reached through one shared instance, so the fixture drops it and
 * removes the file around each test, and a reset in the middle of a test stands for a new start of
 * the program. Failures are provoked with a damaged file, a blocked folder and a commit made to
 * fail.
 */
#include "DBManager.h"
#include "JOVUtil.h"
#include "JOVePubContent.h"
#include "SQLManager.h"
#include "TQDatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Must name the very file the manager opens, since the tests delete it, damage it and look for it
// here. The first test would notice a mismatch, because it waits for the file to appear at this
// path.
QString registryPath()
{
    return QDir(JOVUtil::dbDirectory()).filePath(QStringLiteral("kavoengine.db"));
}

// A complete dictionary in the shape addEpubContent takes; only the uuid and the title vary. Tests
// that need a gap or another text remove or overwrite single keys afterwards.
QVariantMap importDictionary(const QString &uuid, const QString &title)
{
    return {
        {QStringLiteral("dc:title"), title},
        {QStringLiteral("dc:publisher"), QStringLiteral("Harbour Press")},
        {QStringLiteral("dc:creator"), QStringLiteral("Ann Writer")},
        {QStringLiteral("filetype"), QStringLiteral("EPUB")},
        {QStringLiteral("epubpath"), QStringLiteral("/books/20240501101010123")},
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("thumbnailPath"), QStringLiteral("file:///books/20240501101010123/cover.jpg")},
    };
}

// Each test starts without a registry file and with fresh single instances.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared instance goes before the file, so that no manager of an earlier test still
        // holds the registry while it is removed.
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(registryPath());
    }
    void TearDown() override
    {
        SQLManager::resetSharedManagerForTests();
        TQDatabaseFiles::remove(registryPath());
    }

    // Looked up on each call instead of being kept, because a test may reset the shared manager
    // half way and a held reference would then belong to the dropped one.
    static SQLManager &registry() { return SQLManager::sharedManager(); }
    static DBManager &db() { return SQLManager::sharedManager().m_gDBMgr(); }

    // The stored text of one column of the row, read through the connection
    // itself so that NULL (a null text) shows apart from the empty text.
    static QString storedText(const QString &column, const QString &contentId)
    {
        // A bound parameter can stand for a value but not for a column name, so the column is
        // written into the statement while the id is bound.
        EXPECT_TRUE(db().prepareConnecitonDB(
            QStringLiteral("SELECT %1 FROM CONTENT_MASTER WHERE CONTENT_ID = ?").arg(column)));
        db().setString(1, contentId);
        // The statement has to be stepped onto its row before a column can be read. The marker
        // text keeps an absent row apart from a NULL and from an empty text.
        if (!db().hasNext())
            return QStringLiteral("<no row>");
        return db().getString(0);
    }

    static QStringList storedIds()
    {
        QStringList ids;
        for (const auto &content : registry().loadContents())
            ids.append(content->BookId());
        return ids;
    }
};

} // namespace

TEST_F(RegistryTest, IsMadeFromTheShippedSchemaOnceAndThenKept)
{
    // Guards the premise: the file must be made by the first use of the connection, not be left
    // over from elsewhere.
    ASSERT_FALSE(QFileInfo::exists(registryPath()));
    ASSERT_TRUE(db().isConnect());
    EXPECT_TRUE(QFileInfo::exists(registryPath()));
    EXPECT_TRUE(registry().loadContents().isEmpty());
    // The row tells a kept file from a remade one, as a new registry would load no contents after
    // the reset below.
    ASSERT_NE(registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:1"), QStringLiteral("Kept")), true),
              nullptr);

    // The next start opens the same file instead of making a new one.
    SQLManager::resetSharedManagerForTests();
    const auto contents = registry().loadContents();
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(contents.first()->Title(), "Kept");
    EXPECT_EQ(contents.first()->ContentPath(), "/books/20240501101010123");
    EXPECT_EQ(contents.first()->ThumbPath(), "file:///books/20240501101010123/cover.jpg");
    EXPECT_TRUE(contents.first()->LastSpineID().isNull()) << "not written on insert";
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideAndANewRegistryMade)
{
    // 4096 bytes of "x" lack the header every SQLite database begins with, so the file exists but
    // cannot be read as one.
    const QByteArray damaged(4096, 'x');
    QFile file(registryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();

    ASSERT_TRUE(db().isConnect());
    EXPECT_TRUE(registry().loadContents().isEmpty());
    EXPECT_NE(registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:1"), QStringLiteral("New")), true),
              nullptr);
    // The damaged file is kept beside it, not deleted.
    QFile aside(registryPath() + QStringLiteral(".0.corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // TearDown is given the registry's own path, so the test itself clears away the copy that was
    // set aside.
    aside.remove();
}

TEST_F(RegistryTest, WithoutItsFolderEveryOperationFails)
{
    // A file where the database folder should be: nothing can be opened.
    const QString folder = JOVUtil::dbDirectory();
    // The folder is replaced by a plain file of the same name, so the database can neither be
    // opened there nor its folder be made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));

    EXPECT_FALSE(db().isConnect());
    EXPECT_TRUE(registry().loadContents().isEmpty());
    EXPECT_EQ(registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:1"), QStringLiteral("T")), true),
              nullptr);
    EXPECT_FALSE(registry().removeAllDBContents());

    // The manager that met the blocked folder is dropped first, then the file is removed so that
    // the path is free to be a folder again.
    SQLManager::resetSharedManagerForTests();
    ASSERT_TRUE(QFile::remove(folder));
}

TEST_F(RegistryTest, TextsAreStoredExactlyAsTheImportHoldsThem)
{
    // Quotes, a statement hidden in a title, LIKE wildcards and a lone question mark would change
    // or break a statement built by joining texts. Bound values come back unchanged.
    const struct {
        const char *name;
        QString title;
        QString publisher;
        QString writer;
    } cases[] = {
        {"apostrophes", QStringLiteral("Don't Panic"), QStringLiteral("O'Reilly"), QStringLiteral("Flann O'Brien")},
        {"quotation marks", QStringLiteral("The \"Quoted\" Book"), QStringLiteral("\"Press\""),
         QStringLiteral("A \"B\" C")},
        {"SQL-like text", QStringLiteral("x'); DROP TABLE CONTENT_MASTER; --"), QStringLiteral("%_"),
         QStringLiteral("?")},
        {"Korean", QStringLiteral("어린 왕자"), QStringLiteral("문학사"), QStringLiteral("생텍쥐페리")},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a uuid of its own, "urn:uuid:1" to "urn:uuid:4", since a repeated one
        // would be answered with the record of an earlier case.
        QVariantMap dictionary = importDictionary(QStringLiteral("urn:uuid:%1").arg(++number), c.title);
        dictionary.insert(QStringLiteral("dc:publisher"), c.publisher);
        dictionary.insert(QStringLiteral("dc:creator"), c.writer);
        const auto content = registry().addEpubContent(dictionary, true);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(storedText(QStringLiteral("TITLE"), content->BookId()), c.title);
        EXPECT_EQ(storedText(QStringLiteral("PUBLISHER"), content->BookId()), c.publisher);
        EXPECT_EQ(storedText(QStringLiteral("WRITER"), content->BookId()), c.writer);
        EXPECT_EQ(content->Title(), c.title);
        EXPECT_EQ(content->Writer(), c.writer);
        EXPECT_TRUE(content->ContentPath().isNull()) << "the caller sets the folder";
        EXPECT_TRUE(content->ThumbPath().isNull()) << "the caller sets the cover";
    }
    EXPECT_EQ(registry().loadContents().size(), int(std::size(cases)));
}

TEST_F(RegistryTest, MissingTextsAreStoredEmptyAndMissingFieldsAsNull)
{
    QVariantMap dictionary = importDictionary(QStringLiteral("urn:uuid:9"), QStringLiteral("T"));
    dictionary.remove(QStringLiteral("dc:creator"));
    dictionary.remove(QStringLiteral("dc:publisher"));
    dictionary.remove(QStringLiteral("thumbnailPath"));
    const auto content = registry().addEpubContent(dictionary, true);
    ASSERT_NE(content, nullptr);

    const QString writer = storedText(QStringLiteral("WRITER"), content->BookId());
    // A null QString also compares equal to "", so the comparison below cannot tell NULL from an
    // empty text; this check does.
    EXPECT_FALSE(writer.isNull());
    EXPECT_EQ(writer, "");
    EXPECT_EQ(content->Writer(), "");
    EXPECT_EQ(content->Publisher(), "");
    EXPECT_TRUE(storedText(QStringLiteral("THUMBNAIL_PATH"), content->BookId()).isNull()) << "a book without a cover";
}

TEST_F(RegistryTest, ASecondRowForAKnownUuidAnswersTheOlderRecord)
{
    const QString uuid = QStringLiteral("urn:uuid:same");
    const auto first = registry().addEpubContent(importDictionary(uuid, QStringLiteral("First")), true);
    const auto second = registry().addEpubContent(importDictionary(uuid, QStringLiteral("Second")), true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The answered record is found by uuid, so a caller that imports a known uuid gets the first
    // row's id and title although a new row was written.
    EXPECT_EQ(second->BookId(), first->BookId());
    EXPECT_EQ(second->Title(), "First");
    EXPECT_EQ(storedIds().size(), 2) << "the second row is added all the same";
}

TEST_F(RegistryTest, AFailedCommitGivesNoRecordAndLeavesTheTableAsItWas)
{
    // One committed row gives the failing removal something to delete, and its survival shows that
    // the delete was rolled back.
    const auto kept = registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:1"), QStringLiteral("A")), true);
    ASSERT_NE(kept, nullptr);
    const QStringList before = storedIds();

    db().setCommitFailsForTests(true);
    EXPECT_EQ(registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:2"), QStringLiteral("B")), true),
              nullptr);
    EXPECT_FALSE(registry().removeContent(*kept));
    db().setCommitFailsForTests(false);

    EXPECT_EQ(storedIds(), before);
    // The connection goes on working after the rollback.
    EXPECT_NE(registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:3"), QStringLiteral("C")), true),
              nullptr);
    // The rows of "A" and "C" remain; "B" fell with its failed commit.
    EXPECT_EQ(storedIds().size(), 2);
}

TEST_F(RegistryTest, PositionsRemovalAndClearing)
{
    const auto a = registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:a"), QStringLiteral("A")), true);
    const auto b = registry().addEpubContent(importDictionary(QStringLiteral("urn:uuid:b"), QStringLiteral("B")), true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // A numeric position is stored as text with one decimal, so 12.34 becomes "12.3". The text
    // overload used for the other book stores its position unchanged.
    EXPECT_TRUE(registry().updateContent(*a, 4, 12.34f));
    EXPECT_EQ(storedText(QStringLiteral("LAST_SPINE_ID"), a->BookId()), "4");
    EXPECT_EQ(storedText(QStringLiteral("LAST_POSITION"), a->BookId()), "12.3");
    EXPECT_TRUE(registry().updateContent(*b, 7, QStringLiteral("epubcfi(/6/14!/4/2/1:0)")));
    EXPECT_EQ(storedText(QStringLiteral("LAST_POSITION"), b->BookId()), "epubcfi(/6/14!/4/2/1:0)");
    EXPECT_TRUE(storedText(QStringLiteral("LAST_POSITION"), QStringLiteral("999")) == "<no row>");

    EXPECT_TRUE(registry().removeContent(*a));
    EXPECT_EQ(storedIds(), QStringList{b->BookId()});
    EXPECT_TRUE(registry().removeAllDBContents());
    EXPECT_TRUE(registry().loadContents().isEmpty());

    // Zip and plain file contents are answered with null and add no row, even with a dictionary
    // that would do for an EPUB.
    EXPECT_EQ(registry().addZipContent(importDictionary(QStringLiteral("z"), QStringLiteral("Z")), true), nullptr);
    EXPECT_EQ(registry().addFileContent(importDictionary(QStringLiteral("f"), QStringLiteral("F"))), nullptr);
    EXPECT_TRUE(registry().loadContents().isEmpty());
}

TEST_F(RegistryTest, HeldStatementReadsEveryColumnKind)
{
    // Four bound values and two literals give one row with an integer, a real, a text, a blob, a
    // NULL and a date text. Parameters are numbered from 1 but columns from 0, so parameter 4 is
    // read back as column 3.
    ASSERT_TRUE(db().prepareConnecitonDB(QStringLiteral("SELECT ?, ?, ?, ?, NULL, '2024-05-01 09:30:00'")));
    EXPECT_FALSE(db().setInt(0, 1)) << "parameters count from 1";
    EXPECT_TRUE(db().setInt(1, 42));
    // 0.5 has an exact binary form, so passing it as a float loses nothing and the comparison as a
    // double holds.
    EXPECT_TRUE(db().setDouble(2, 0.5f));
    EXPECT_TRUE(db().setString(3, QStringLiteral("text")));
    EXPECT_TRUE(db().setData(4, QByteArray("\x01\x02", 2)));
    ASSERT_TRUE(db().hasNext());
    EXPECT_EQ(db().getInt(0), 42);
    EXPECT_EQ(db().getNumberInt(0), QVariant(42));
    EXPECT_DOUBLE_EQ(db().getDouble(1), 0.5);
    EXPECT_EQ(db().getString(2), "text");
    EXPECT_EQ(db().getData(3), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(db().getString(4).isNull());
    EXPECT_FALSE(db().getDate(4).isValid());
    EXPECT_EQ(db().getDate(5), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    EXPECT_FALSE(db().hasNext());

    // A statement that fails to prepare also replaces the one held before, which is why stepping
    // and binding are refused afterwards.
    EXPECT_FALSE(db().prepareConnecitonDB(QStringLiteral("SELECT FROM WHERE"))) << "refused by SQLite";
    EXPECT_FALSE(db().hasNext());
    EXPECT_FALSE(db().setInt(1, 1)) << "no statement is held";
    EXPECT_FALSE(db().execQuery(QStringLiteral("NOT SQL")));
}
