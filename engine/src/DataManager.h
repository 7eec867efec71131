#pragma once

#include "JOVePubConfig.h"
#include "JOVePubContent.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// The engine's settings store: one property-list file per book,
// contentDirectory / book id / "kavoconfig.plist", whose root holds the
// global reading settings, "page_cache_version" and one entry per book id
// (the book's own settings and its page-count cache). The store holds the
// file of the book loaded last. Writes to a key with an absent (invalid)
// value remove the key. While the file could not be read there is no
// current dictionary: reads answer none and writes do nothing.
//
// Numbers keep their type: store a float setting as a float QVariant so
// that it prints in its shortest float form, before and after a reload.
class DataManager {
public:
    static inline const QString PageCacheVersionKey = QStringLiteral("page_cache_version");
    static inline const QString PageCacheVersion = QStringLiteral("1.0.0.20261217001");
    static inline const QString DefaultKey = QStringLiteral("default");
    static inline const QString ConfigFileName = QStringLiteral("kavoconfig.plist");

    // The fifteen reading-settings keys, as global values and in a book entry.
    static inline const QString UseGlobalConfigKey = QStringLiteral("useglobalconfig");
    static inline const QString KeepBookStyleKey = QStringLiteral("keep_bookstyle");
    static inline const QString FontKey = QStringLiteral("font");
    static inline const QString FontPathKey = QStringLiteral("fontpath");
    static inline const QString FontWeightKey = QStringLiteral("fontweight");
    static inline const QString FontColorKey = QStringLiteral("font_color");
    static inline const QString BackColorKey = QStringLiteral("back_color");
    static inline const QString FontSizeKey = QStringLiteral("font_size");
    static inline const QString LineHeightKey = QStringLiteral("line_height");
    static inline const QString TextMarginKey = QStringLiteral("text_margin");
    static inline const QString TopBottomMarginKey = QStringLiteral("tb_margin");
    static inline const QString ParagraphMarginKey = QStringLiteral("para_margin");
    static inline const QString ParagraphIndentKey = QStringLiteral("para_indent");
    static inline const QString TextAlignKey = QStringLiteral("text_align");
    static inline const QString PagingEffectKey = QStringLiteral("paging_effect");
    static const QStringList &settingsKeys();

    // The shared store, created on first use.
    static std::shared_ptr<DataManager> sharedManager();

    DataManager() = default;
    DataManager(const DataManager &) = delete;
    DataManager &operator=(const DataManager &) = delete;

    // Makes the book's file current (a null id keeps the current book).
    void LoadData(const QString &bookId);
    // Drops the current dictionary and book id and forgets the shared store.
    void UnLoadData();

    QVariant getGlobalConfig(const QString &key) const;
    void setGlobalConfig(const QVariant &value, const QString &key);
    // Saves whatever the flag says.
    void setGlobalConfig(const QVariant &value, const QString &key, bool isSave);

    // The book's entry; when there is none, saves and answers none.
    std::optional<QVariantMap> getContentInfoAtUuid(const QString &bookId);
    std::optional<QVariantMap> getContentInfo(const std::shared_ptr<JOVePubContent> &content);
    QVariant getContentInfo(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey);
    QVariant getContentInfoData(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey);
    // The book's own settings; none without an entry. The key is not used.
    std::shared_ptr<JOVePubConfig> getConfig(const std::shared_ptr<JOVePubContent> &content,
                                             const QString &bookInfoKey);

    void setContent(const std::shared_ptr<JOVePubContent> &content, const QVariant &value, const QString &key);
    // Saves whatever the flag says.
    void setContent(const std::shared_ptr<JOVePubContent> &content, const QVariant &value, const QString &key,
                    bool isSave);
    // Sets the key in the entry's dictionary under bookInfoKey, then saves.
    void setContent(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey,
                    const QVariant &value, const QString &key);
    // Sets every key of the theme in the entry, then saves.
    void setContent(const std::shared_ptr<JOVePubContent> &content, const QVariantMap &theme);
    // Replaces the entry's value under the key, then saves.
    void setContentBookInfoKeyData(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey,
                                   const QVariant &data);
    // Sets the key in an existing entry only.
    void setConfig(const std::shared_ptr<JOVePubContent> &content, const QVariant &value, const QString &key);
    void setConfig(const std::shared_ptr<JOVePubContent> &content, const QVariant &value, const QString &key,
                   bool isSave);
    void removeContentInfo(const std::shared_ptr<JOVePubContent> &content);
    void removeContentInfoByKey(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey);

    // Deletes the book's settings file; true when it was deleted.
    bool deleteConfig(const QString &bookId);
    // Deletes everything in the content folder: settings, unpacked books, covers.
    void deleteConfigAll();

    // Writes the current dictionary to the current book's file.
    void _saveConfig();
    // Loads "kavoconfig.plist" directly in the content folder.
    void _loadConfig();

    // The current book id and dictionary; for tests and diagnostics.
    const QString &currentBookId() const { return m_bookId; }
    const std::optional<QVariantMap> &currentDictionary() const { return m_dict; }

    // Forgets the shared store; for tests.
    static void resetSharedManager();

private:
    static QString bookId(const std::shared_ptr<JOVePubContent> &content);
    static QString configPath(const QString &bookId);
    void loadFile(const QString &path);
    void upgradeCacheVersion();
    QVariantMap entry(const QString &bookId) const;
    void storeEntry(const QString &bookId, const QVariantMap &entry);

    std::optional<QVariantMap> m_dict;
    QString m_bookId;
    QMutex m_saveLock;
};
