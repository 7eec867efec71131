/*
 * Tests how DataManager loads, changes and saves the settings file kavoconfig.plist in a book's
 * folder below the content folder. The fixture gives each test an emptied content folder and a
 * newly fetched shared store; a test may place a prepared file, calls LoadData, and works on
 * entries addressed by the book id in a JOVePubContent. Results are checked through the store's
 * getters and by reading the file again, because some writes stay in memory until a later one
 * saves. LoadData comes first, since it selects the file that the later calls read and write.
 */
#include "DataManager.h"
#include "JOVUtil.h"
#include "PropertyList.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    // The store is reset before the folder is removed and fetched after it, so settings of a
    // previous test survive neither in memory nor on disk.
    void SetUp() override
    {
        DataManager::resetSharedManager();
        QDir(JOVUtil::contentDirectory()).removeRecursively();
        store = DataManager::sharedManager();
    }

    static std::shared_ptr<JOVePubContent> content(const QString &bookId)
    {
        auto book = std::make_shared<JOVePubContent>();
        book->setBookId(bookId);
        return book;
    }

    static QString configPath(const QString &bookId)
    {
        return JOVUtil::contentDirectory() + QLatin1Char('/') + bookId + QStringLiteral("/kavoconfig.plist");
    }

    // Places a fixture as the book's settings file.
    static QString placeFixture(const QString &fixture, const QString &bookId)
    {
        const QString path = configPath(bookId);
        // QFile::copy neither creates folders nor replaces an existing file, so the book's folder
        // is made first and the target must not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        QFile::copy(TestEnvironment::fixturesPath() + QStringLiteral("/engine/") + fixture, path);
        return path;
    }

    // An absent or unparsable file reads as an empty map, so a caller cannot tell these cases from
    // an empty dictionary.
    static QVariantMap fileContents(const QString &bookId)
    {
        const auto root = PropertyList::readFile(configPath(bookId));
        return root ? root->toMap() : QVariantMap();
    }

    // This reference keeps the object alive after resetSharedManager and UnLoadData, so tests can
    // still examine it.
    std::shared_ptr<DataManager> store;
};

} // namespace

TEST_F(DataManagerTest, MissingFileGivesOnlyTheVersionAndTheFirstMissedLookupWritesIt)
{
    store->LoadData(QStringLiteral("new-book"));
    ASSERT_TRUE(store->currentDictionary());
    EXPECT_EQ(store->currentDictionary()->keys(), QStringList{QStringLiteral("page_cache_version")});
    EXPECT_FALSE(QFileInfo::exists(configPath(QStringLiteral("new-book"))));

    // Loading a book without a file sets the version key in memory only. This lookup finds no
    // entry and returns nothing, yet it saves the dictionary, so the file exists from here on.
    EXPECT_FALSE(store->getContentInfo(content(QStringLiteral("new-book"))));
    const QVariantMap written = fileContents(QStringLiteral("new-book"));
    EXPECT_EQ(written, (QVariantMap{{QStringLiteral("page_cache_version"), QStringLiteral("1.0.0.20261217001")}}));
}

TEST_F(DataManagerTest, OldCacheVersionDropsOldLayoutKeysAndSavesAtOnce)
{
    const QString path = placeFixture(QStringLiteral("kavoconfig-old.plist"), QStringLiteral("book-1"));
    store->LoadData(QStringLiteral("book-1"));

    // Written during the load, before any other call.
    const QVariantMap onDisk = fileContents(QStringLiteral("book-1"));
    EXPECT_EQ(onDisk.value(QStringLiteral("page_cache_version")).toString(), QStringLiteral("1.0.0.20261217001"));
    const QVariantMap book1 = onDisk.value(QStringLiteral("book-1")).toMap();
    // QVariantMap sorts its keys, and the capital O comes before the small f, so the expected
    // order does not depend on the file.
    EXPECT_EQ(book1.keys(), (QStringList{QStringLiteral("OSX_1060_620_1_1_100"), QStringLiteral("font")}));
    EXPECT_EQ(book1.value(QStringLiteral("OSX_1060_620_1_1_100")).toMap().value(QStringLiteral("total_page")).toInt(), 204);
    EXPECT_TRUE(onDisk.value(QStringLiteral("book-2")).toMap().isEmpty());
    // The global settings and the reserved "default" entry are left alone.
    EXPECT_TRUE(onDisk.value(QStringLiteral("default")).toMap().contains(QStringLiteral("iPAD_default")));
    EXPECT_EQ(onDisk.value(QStringLiteral("font_size")).toDouble(), 120.0);
    EXPECT_EQ(onDisk.value(QStringLiteral("useglobalconfig")), QVariant(true));
    EXPECT_EQ(store->getGlobalConfig(QStringLiteral("font")).toString(), QStringLiteral("NanumGothic"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(DataManagerTest, CurrentVersionIsLoadedWithoutARewrite)
{
    const QString path = placeFixture(QStringLiteral("kavoconfig-current.plist"), QStringLiteral("book-1"));
    QFile fixture(path);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray before = fixture.readAll();
    fixture.close();

    store->LoadData(QStringLiteral("book-1"));
    EXPECT_EQ(store->getContentInfo(content(QStringLiteral("book-1")), QStringLiteral("font_size")).toDouble(), 100.0);
    // Even layout keys of the old scheme stay when the version is current.
    EXPECT_TRUE(store->getContentInfo(content(QStringLiteral("book-1")), QStringLiteral("iPAD_768_1024_0_1_100")).isValid());
    // Opening the file again starts at its first byte. The comparison comes after the getters, so
    // a save caused by a lookup would be caught as well as one caused by the load.
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(fixture.readAll(), before);
}

// An invalid QVariant means absence at each level: a global key, a key of an existing entry, a
// layout dictionary and a whole entry.
TEST_F(DataManagerTest, MissingKeysReadAsNone)
{
    placeFixture(QStringLiteral("kavoconfig-current.plist"), QStringLiteral("book-1"));
    store->LoadData(QStringLiteral("book-1"));
    EXPECT_FALSE(store->getGlobalConfig(QStringLiteral("font")).isValid());
    EXPECT_FALSE(store->getContentInfo(content(QStringLiteral("book-1")), QStringLiteral("anchor_list")).isValid());
    EXPECT_FALSE(store->getContentInfoData(content(QStringLiteral("book-1")), QStringLiteral("OSX_1_2")).isValid());
    EXPECT_FALSE(store->getContentInfo(content(QStringLiteral("other")), QStringLiteral("font")).isValid());
}

TEST_F(DataManagerTest, ConfigOfAnEntryReadsTypesAndTheNullWordForMissingTexts)
{
    placeFixture(QStringLiteral("kavoconfig-current.plist"), QStringLiteral("book-1"));
    store->LoadData(QStringLiteral("book-1"));
    // An id without an entry gives a null config, so callers must test the pointer before using
    // it.
    EXPECT_EQ(store->getConfig(content(QStringLiteral("nobody")), QString()), nullptr);

    store->setContent(content(QStringLiteral("book-1")), QVariant(1.5f), QStringLiteral("line_height"));
    store->setContent(content(QStringLiteral("book-1")), QVariant(true), QStringLiteral("keep_bookstyle"));
    store->setContent(content(QStringLiteral("book-1")), QVariant(3), QStringLiteral("text_align"));
    const auto config = store->getConfig(content(QStringLiteral("book-1")), QString());
    ASSERT_TRUE(config);
    // No font was stored, so the text getters answer the literal word "(null)" instead of an empty
    // string, while the absent flag and number below read as false and 0.
    EXPECT_EQ(config->Font(), QStringLiteral("(null)"));
    EXPECT_EQ(config->FontColor(), QStringLiteral("(null)"));
    EXPECT_EQ(config->FontSize(), 100);
    EXPECT_EQ(config->LineHeight(), 1.5f);
    EXPECT_EQ(config->TextAlign(), 3);
    EXPECT_TRUE(config->KeepBookStyle());
    EXPECT_FALSE(config->UseGlobalConfig());
    EXPECT_EQ(config->ParagraphIndent(), 0.0f);
}

TEST_F(DataManagerTest, WritesThatSaveAndWritesThatWait)
{
    store->LoadData(QStringLiteral("b"));
    const auto book = content(QStringLiteral("b"));
    // Neither call passes a save argument, so both changes stay in memory and no file exists yet.
    store->setGlobalConfig(QVariant(1.2f), QStringLiteral("line_height"));
    store->setContent(book, QVariant(QStringLiteral("Noto")), QStringLiteral("font"));
    EXPECT_FALSE(QFileInfo::exists(configPath(QStringLiteral("b"))));

    // The flag is not consulted: the file is written.
    store->setGlobalConfig(QVariant(1), QStringLiteral("text_align"), false);
    // A save writes the whole dictionary: the font set earlier without saving reaches the disk
    // together with text_align.
    QVariantMap onDisk = fileContents(QStringLiteral("b"));
    EXPECT_EQ(onDisk.value(QStringLiteral("text_align")).toInt(), 1);
    EXPECT_EQ(onDisk.value(QStringLiteral("b")).toMap().value(QStringLiteral("font")).toString(), QStringLiteral("Noto"));

    // A layout dictionary is made with the entry when neither exists.
    const auto other = content(QStringLiteral("c"));
    // This overload saves without being asked. The entry for c goes into the file of b, because
    // the loaded book decides the file and the content object only the entry.
    store->setContent(other, QStringLiteral("OSX_1060_620_x"), QVariant(12), QStringLiteral("total_page"));
    onDisk = fileContents(QStringLiteral("b"));
    EXPECT_EQ(onDisk.value(QStringLiteral("c")).toMap().value(QStringLiteral("OSX_1060_620_x")).toMap()
                  .value(QStringLiteral("total_page")).toInt(), 12);

    // An absent value removes the key.
    store->setContent(book, QVariant(), QStringLiteral("font"), true);
    EXPECT_FALSE(fileContents(QStringLiteral("b")).value(QStringLiteral("b")).toMap().contains(QStringLiteral("font")));

    store->setContentBookInfoKeyData(book, QStringLiteral("anchor_list"), QByteArray("bytes"));
    EXPECT_EQ(fileContents(QStringLiteral("b")).value(QStringLiteral("b")).toMap().value(QStringLiteral("anchor_list")),
              QVariant(QByteArray("bytes")));
}

TEST_F(DataManagerTest, ReloadedNumbersKeepTheirText)
{
    store->LoadData(QStringLiteral("b"));
    const auto book = content(QStringLiteral("b"));
    store->setContent(book, QVariant(float(120)), QStringLiteral("font_size"));
    store->setContent(book, QVariant(1.2f), QStringLiteral("line_height"));
    // Only this call asks for a save, and it takes the two waiting values with it.
    store->setContent(book, QVariant(0.7f), QStringLiteral("text_margin"), true);

    DataManager::resetSharedManager();
    auto reloaded = DataManager::sharedManager();
    reloaded->LoadData(QStringLiteral("b"));
    const QVariantMap entry = *reloaded->getContentInfo(book);
    EXPECT_EQ(entry.value(QStringLiteral("font_size")).toString(), QStringLiteral("120"));
    // 1.2f widened to double is about 1.20000005, so equality with 1.2 holds only if the file
    // keeps the short text 1.2. Converted to float, 1.2 rounds to 1.2f again, which the config
    // check below relies on.
    EXPECT_EQ(entry.value(QStringLiteral("line_height")).toDouble(), 1.2);
    EXPECT_EQ(reloaded->getConfig(book, QString())->LineHeight(), 1.2f);
    EXPECT_EQ(reloaded->getConfig(book, QString())->LeftRightMargin(), 0.7f);
}

TEST_F(DataManagerTest, UnreadableFileLeavesNoDictionaryUntilTheNextLoad)
{
    const QString path = placeFixture(QStringLiteral("kavoconfig-broken.plist"), QStringLiteral("bad"));
    store->LoadData(QStringLiteral("bad"));
    EXPECT_FALSE(store->currentDictionary());
    // With no dictionary loaded, a write is dropped even when it asks for a save. Otherwise the
    // unreadable file would be replaced and its bytes lost.
    store->setGlobalConfig(QVariant(1), QStringLiteral("font_size"), true);
    EXPECT_FALSE(store->getGlobalConfig(QStringLiteral("font_size")).isValid());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("this is not a property list\n"));

    store->LoadData(QStringLiteral("good"));
    EXPECT_TRUE(store->currentDictionary());
}

TEST_F(DataManagerTest, BookIdsCannotLeaveTheContentFolder)
{
    // Each slash of the id becomes an underscore while the dots stay, so "../../escape" turns into
    // the single folder name ".._.._escape".
    store->LoadData(QStringLiteral("../../escape"));
    store->setGlobalConfig(QVariant(1), QStringLiteral("font_size"), true);
    EXPECT_FALSE(QFileInfo::exists(JOVUtil::documentDirectory() + QStringLiteral("/escape")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(JOVUtil::documentDirectory()).path() + QStringLiteral("/escape")));
    EXPECT_TRUE(QFileInfo::exists(JOVUtil::contentDirectory() + QStringLiteral("/.._.._escape/kavoconfig.plist")));

    // This id has no slash to replace and would still name the parent folder, so here the dots
    // themselves are replaced, giving "__".
    store->LoadData(QStringLiteral(".."));
    store->setGlobalConfig(QVariant(1), QStringLiteral("font_size"), true);
    EXPECT_TRUE(QFileInfo::exists(JOVUtil::contentDirectory() + QStringLiteral("/__/kavoconfig.plist")));
    EXPECT_FALSE(QFileInfo::exists(JOVUtil::documentDirectory() + QStringLiteral("/kavoconfig.plist")));
}

TEST_F(DataManagerTest, DeletesOneConfigOrTheWholeContentFolder)
{
    store->LoadData(QStringLiteral("b"));
    store->setGlobalConfig(QVariant(1), QStringLiteral("font_size"), true);
    EXPECT_TRUE(store->deleteConfig(QStringLiteral("b")));
    // The first call removed the config, so the second has nothing to delete and reports false.
    EXPECT_FALSE(store->deleteConfig(QStringLiteral("b")));

    const QString content = JOVUtil::contentDirectory();
    QDir().mkpath(content + QStringLiteral("/book/OEBPS"));
    // Opening the temporary QFile for writing creates an empty file, and its destructor closes it
    // at the end of the statement.
    QFile(content + QStringLiteral("/book.jpg")).open(QIODevice::WriteOnly);
    // A link to a folder outside is removed, never followed.
    const QString outside = TestEnvironment::freshFolder(QStringLiteral("outside"));
    QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    QFile::link(outside, content + QStringLiteral("/.link"));

    store->deleteConfigAll();
    // The Hidden and System filters make sure that a remaining .link, even a dangling one, would
    // be listed and fail the check.
    EXPECT_TRUE(QDir(content).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(DataManagerTest, UnLoadDataForgetsTheSharedStore)
{
    store->LoadData(QStringLiteral("b"));
    store->UnLoadData();
    EXPECT_FALSE(store->currentDictionary());
    EXPECT_TRUE(store->currentBookId().isNull());
    // The fixture still holds the unloaded store, so its address cannot be reused and unequal
    // pointers prove that another object is handed out.
    EXPECT_NE(DataManager::sharedManager(), store);
}
