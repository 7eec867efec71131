#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class DBManager;
class JOVePubContent;

// The engine-content registry: every EPUB book the reader imported through
// the engine, one row each in the table CONTENT_MASTER of the database
// "kavoengine". The library never reads it back; the import adds to it.
// Every value travels as a bound parameter. While the connection is closed
// every operation fails (no record, an empty list, false).
class SQLManager {
public:
    using ContentList = QList<std::shared_ptr<JOVePubContent>>;

    // The single instance; made on the first call, when it opens the
    // registry (a failure to open only makes every later operation fail).
    static SQLManager &sharedManager();
    // Forgets both single instances (closing the registry), for tests.
    static void resetSharedManagerForTests();

    SQLManager();
    SQLManager(const SQLManager &) = delete;
    SQLManager &operator=(const SQLManager &) = delete;

    DBManager &m_gDBMgr() const { return *m_gDBMgr_; }

    // Every row, in the order of their CONTENT_ID.
    ContentList loadContents();
    // Adds the book the import dictionary describes ("dc:title",
    // "dc:publisher", "dc:creator", "filetype", "epubpath", "uuid",
    // "thumbnailPath") and answers the record of the first row with its
    // uuid, without ContentPath and ThumbPath. No record when the insert or
    // the commit fails; a failed commit leaves the table as it was.
    // `import` has no effect.
    std::shared_ptr<JOVePubContent> addEpubContent(const QVariantMap &dictionary, bool import);
    // Registers nothing: only EPUB books are registered.
    std::shared_ptr<JOVePubContent> addZipContent(const QVariantMap &dictionary, bool import);
    std::shared_ptr<JOVePubContent> addFileContent(const QVariantMap &dictionary);
    // Deletes the record's row (by BookId); the result of the commit.
    bool removeContent(const JOVePubContent &content);
    // The last-read spine index and position of the record's row; the
    // position is stored with one decimal.
    bool updateContent(const JOVePubContent &content, int spine, float position);
    bool updateContent(const JOVePubContent &content, int spine, const QString &cfi);
    bool removeAllDBContents();

private:
    bool updatePosition(const JOVePubContent &content, int spine, const QString &position);

    DBManager *m_gDBMgr_;
};
