/*
 * Keeps the books as rows of CONTENT_MASTER and hands them out as JOVePubContent records, working
 * through the shared DBManager. Statements with parameters are prepared, bound counting from 1,
 * then executed or stepped through row by row. Adding and removing a book run between begin and
 * commit, while a reading position is written by a single statement. The mutex guards only the
 * making and dropping of the instance, not the queries.
 */
#include "SQLManager.h"

#include "DBManager.h"
#include "JOVePubContent.h"

#include <mutex>

namespace {

const QString ConnectionName = QStringLiteral("kavoengine");

// Column order of every selection below.
const QString SelectColumns = QStringLiteral(
    "SELECT CONTENT_ID, TITLE, PUBLISHER, WRITER, TYPE, PATH, LAST_SPINE_ID, LAST_POSITION, UUID, THUMBNAIL_PATH "
    "FROM CONTENT_MASTER");
// The values are the zero-based positions in the selection above, from ContentId at 0 to
// ThumbnailPath at 9, so both must change together. Bound parameters count from 1 instead.
enum Column { ContentId, Title, Publisher, Writer, Type, Path, LastSpineId, LastPosition, Uuid, ThumbnailPath };

std::mutex &instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SQLManager> &instanceSlot()
{
    static std::unique_ptr<SQLManager> instance;
    return instance;
}

// The dictionary's text, the empty text when it has none.
QString textOrEmpty(const QVariantMap &dictionary, const QString &key)
{
    // A missing key yields a null QString, which differs from an empty one. Title, publisher and
    // writer pass through here, so they are never bound as null.
    const QString text = dictionary.value(key).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// The record of the current row, without its folder and cover.
std::shared_ptr<JOVePubContent> contentOfRow(const DBManager &db)
{
    auto content = std::make_shared<JOVePubContent>();
    content->setBookId(db.getString(ContentId));
    content->setTitle(db.getString(Title));
    content->setPublisher(db.getString(Publisher));
    content->setWriter(db.getString(Writer));
    content->setType(db.getString(Type));
    content->setLastSpineID(db.getString(LastSpineId));
    content->setLastPosition(db.getString(LastPosition));
    content->setUuid(db.getString(Uuid));
    return content;
}

} // namespace

SQLManager &SQLManager::sharedManager()
{
    const std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<SQLManager> &instance = instanceSlot();
    if (!instance)
        instance = std::make_unique<SQLManager>();
    return *instance;
}

void SQLManager::resetSharedManagerForTests()
{
    // The manager goes first because it keeps a pointer to the DBManager. References handed out
    // earlier dangle after this.
    const std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
    DBManager::resetSharedManagerForTests();
}

SQLManager::SQLManager()
    : m_gDBMgr_(&DBManager::sharedManager())
{
    m_gDBMgr_->connection(ConnectionName);
}

SQLManager::ContentList SQLManager::loadContents()
{
    ContentList contents;
    DBManager &db = m_gDBMgr();
    if (!db.prepareConnecitonDB(SelectColumns + QStringLiteral(" ORDER BY CONTENT_ID")))
        return contents;
    // hasNext also moves to the row that the getString calls then read, so it must come before
    // them.
    while (db.hasNext()) {
        auto content = contentOfRow(db);
        content->setContentPath(db.getString(Path));
        content->setThumbPath(db.getString(ThumbnailPath));
        contents.append(content);
    }
    return contents;
}

std::shared_ptr<JOVePubContent> SQLManager::addEpubContent(const QVariantMap &dictionary, bool import)
{
    (void)import;
    DBManager &db = m_gDBMgr();
    if (!db.begin())
        return nullptr;
    std::shared_ptr<JOVePubContent> content;
    // The chain stops at the first step that fails, which skips the read-back and leaves the
    // result null. The insert names no CONTENT_ID, so the row is read back by its uuid to learn
    // it. With rows 3 and 8 under one uuid, the record returned is that of row 3.
    const bool inserted =
        db.prepareConnecitonDB(QStringLiteral(
            "INSERT INTO CONTENT_MASTER (TITLE, PUBLISHER, WRITER, TYPE, PATH, UUID, THUMBNAIL_PATH) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        && db.setString(1, textOrEmpty(dictionary, QStringLiteral("dc:title")))
        && db.setString(2, textOrEmpty(dictionary, QStringLiteral("dc:publisher")))
        && db.setString(3, textOrEmpty(dictionary, QStringLiteral("dc:creator")))
        && db.setString(4, dictionary.value(QStringLiteral("filetype")).toString())
        && db.setString(5, dictionary.value(QStringLiteral("epubpath")).toString())
        && db.setString(6, dictionary.value(QStringLiteral("uuid")).toString())
        && db.setString(7, dictionary.value(QStringLiteral("thumbnailPath")).toString()) && db.execPrepared();
    // A book already registered under the uuid keeps its older row first.
    if (inserted && db.prepareConnecitonDB(SelectColumns + QStringLiteral(" WHERE UUID = ? ORDER BY CONTENT_ID"))
        && db.setString(1, dictionary.value(QStringLiteral("uuid")).toString()) && db.hasNext())
        content = contentOfRow(db);
    // A record read inside a transaction that then rolled back would name
    // a row that does not exist.
    if (!db.commit())
        return nullptr;
    return content;
}

std::shared_ptr<JOVePubContent> SQLManager::addZipContent(const QVariantMap &dictionary, bool import)
{
    (void)dictionary;
    (void)import;
    return nullptr;
}

std::shared_ptr<JOVePubContent> SQLManager::addFileContent(const QVariantMap &dictionary)
{
    (void)dictionary;
    return nullptr;
}

bool SQLManager::removeContent(const JOVePubContent &content)
{
    DBManager &db = m_gDBMgr();
    if (!db.begin())
        return false;
    // The row is matched by its id and not by its uuid, so other rows registered under the same
    // uuid stay.
    if (db.prepareConnecitonDB(QStringLiteral("DELETE FROM CONTENT_MASTER WHERE CONTENT_ID = ?"))
        && db.setString(1, content.BookId()))
        db.execPrepared();
    return db.commit();
}

bool SQLManager::updateContent(const JOVePubContent &content, int spine, float position)
{
    // Never through printf: the locale could turn the decimal point into a comma.
    return updatePosition(content, spine, QString::number(double(position), 'f', 1));
}

bool SQLManager::updateContent(const JOVePubContent &content, int spine, const QString &cfi)
{
    // The text goes unchanged into the same LAST_POSITION column that the float overload fills
    // with one decimal, 12.34 becoming "12.3". The row does not record which of the two forms it
    // holds.
    return updatePosition(content, spine, cfi);
}

bool SQLManager::updatePosition(const JOVePubContent &content, int spine, const QString &position)
{
    DBManager &db = m_gDBMgr();
    return db.prepareConnecitonDB(
               QStringLiteral("UPDATE CONTENT_MASTER SET LAST_SPINE_ID = ?, LAST_POSITION = ? WHERE CONTENT_ID = ?"))
        && db.setString(1, QString::number(spine)) && db.setString(2, position) && db.setString(3, content.BookId())
        && db.execPrepared();
}

bool SQLManager::removeAllDBContents()
{
    // Only the rows go; the book files and covers they point to are not touched here.
    return m_gDBMgr().execQuery(QStringLiteral("DELETE FROM CONTENT_MASTER"));
}
