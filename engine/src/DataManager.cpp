/*
 * Keeps one settings dictionary in memory and moves it between the setters and a property-list
 * file. A load must come first, since a new store has no dictionary and its setters then change
 * nothing. Book setters copy the entry out, change the copy and store it back, and those that save
 * then rewrite the whole file. The file written is chosen by the current book id, not by the
 * content passed to a setter, so an entry for another book lands in the current book's file.
 */
#include "DataManager.h"

#include "FileSystem.h"
#include "JOVUtil.h"
#include "ObjectValue.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// Returned by reference so that callers can fill or empty the holder itself, not a copy of the
// pointer.
std::shared_ptr<DataManager> &sharedInstance()
{
    static std::shared_ptr<DataManager> instance;
    return instance;
}

// Layout keys of an earlier page-count scheme.
bool isOldLayoutKey(const QString &key)
{
    return key.startsWith(QLatin1String("iPhone_")) || key.startsWith(QLatin1String("iPAD_"));
}

void setOrRemove(QVariantMap &map, const QString &key, const QVariant &value)
{
    // Only an invalid variant removes the key; an empty string or a zero is valid and is stored.
    if (value.isValid())
        map.insert(key, value);
    else
        map.remove(key);
}

} // namespace

const QStringList &DataManager::settingsKeys()
{
    static const QStringList keys = {
        UseGlobalConfigKey, KeepBookStyleKey, FontKey, FontPathKey, FontWeightKey,
        FontColorKey, BackColorKey, FontSizeKey, LineHeightKey, TextMarginKey,
        TopBottomMarginKey, ParagraphMarginKey, ParagraphIndentKey, TextAlignKey, PagingEffectKey,
    };
    return keys;
}

// Creating the store loads nothing; LoadData() or _loadConfig() has to follow before settings can
// be read or kept.
std::shared_ptr<DataManager> DataManager::sharedManager()
{
    std::shared_ptr<DataManager> &instance = sharedInstance();
    if (!instance)
        instance = std::make_shared<DataManager>();
    return instance;
}

void DataManager::resetSharedManager()
{
    sharedInstance().reset();
}

// Nothing is saved here, so changes made since the last save are lost. Other holders of the
// pointer keep a store without a dictionary.
void DataManager::UnLoadData()
{
    m_dict.reset();
    m_bookId.clear();
    // Moved out first: the shared pointer may hold the last reference to this store.
    std::shared_ptr<DataManager> forgotten;
    if (sharedInstance().get() == this)
        forgotten = std::move(sharedInstance());
}

QString DataManager::bookId(const std::shared_ptr<JOVePubContent> &content)
{
    return content ? content->BookId() : QString();
}

QString DataManager::configPath(const QString &bookId)
{
    const QString content = JOVUtil::contentDirectory();
    // Tests for a null id, not an empty one, so an empty id still goes on to form a path.
    if (content.isEmpty() || bookId.isNull())
        return QString();
    return content + QLatin1Char('/') + JOVUtil::safePathComponent(bookId) + QLatin1Char('/') + ConfigFileName;
}

// Replaces the dictionary in memory without saving it first, so pending changes to the earlier
// book need _saveConfig() before this call.
void DataManager::LoadData(const QString &bookId)
{
    if (!bookId.isNull())
        m_bookId = bookId;
    loadFile(configPath(m_bookId));
}

void DataManager::_loadConfig()
{
    // The current book id stays as it is, so a later save goes to that book's folder, or nowhere
    // when no book was loaded.
    const QString content = JOVUtil::contentDirectory();
    loadFile(content.isEmpty() ? QString() : content + QLatin1Char('/') + ConfigFileName);
}

void DataManager::loadFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // A missing file counts as a new book: the dictionary exists, so setters work, but nothing
        // reaches the disk until a save.
        m_dict = QVariantMap{{PageCacheVersionKey, PageCacheVersion}};
        return;
    }
    const std::optional<QVariant> root = PropertyList::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        // Without a dictionary _saveConfig() returns early, which keeps an unreadable file from
        // being overwritten with empty settings.
        m_dict.reset();
        return;
    }
    m_dict = root->toMap();
    if (m_dict->value(PageCacheVersionKey).toString() != PageCacheVersion)
        upgradeCacheVersion();
}

// Drops page counts laid out by the earlier scheme from every book entry.
void DataManager::upgradeCacheVersion()
{
    for (auto it = m_dict->begin(); it != m_dict->end(); ++it) {
        const QString &key = it.key();
        // Skips the global values, so only dictionaries under other keys are taken for book
        // entries.
        if (key == DefaultKey || key == PageCacheVersionKey || settingsKeys().contains(key)
            || it.value().typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap entry = it.value().toMap();
        // keys() returns a separate list, so removing from the entry inside the loop is safe for
        // the iteration. An entry with "iPhone_a" and "font" keeps only "font".
        for (const QString &entryKey : entry.keys()) {
            if (isOldLayoutKey(entryKey))
                entry.remove(entryKey);
        }
        it.value() = entry;
    }
    // Stamped after the loop, so the map gains no key while it is iterated and the next load of
    // the saved file skips the upgrade.
    m_dict->insert(PageCacheVersionKey, PageCacheVersion);
    _saveConfig();
}

void DataManager::_saveConfig()
{
    // Held until the file is written, so two saves on this store cannot overlap. The setters do
    // not take this lock.
    QMutexLocker locker(&m_saveLock);
    const QString content = JOVUtil::contentDirectory();
    if (!m_dict || content.isEmpty() || m_bookId.isNull())
        return;
    const QString folder = JOVUtil::makeDirectory(content, JOVUtil::safePathComponent(m_bookId));
    if (folder.isEmpty())
        return;
    PropertyList::writeFile(*m_dict, folder + QLatin1Char('/') + ConfigFileName);
}

QVariant DataManager::getGlobalConfig(const QString &key) const
{
    return m_dict ? m_dict->value(key) : QVariant();
}

void DataManager::setGlobalConfig(const QVariant &value, const QString &key)
{
    if (m_dict)
        setOrRemove(*m_dict, key, value);
}

void DataManager::setGlobalConfig(const QVariant &value, const QString &key, bool /*isSave*/)
{
    setGlobalConfig(value, key);
    _saveConfig();
}

// Gives a copy, empty when the entry is missing, so changes count only once storeEntry() puts them
// back.
QVariantMap DataManager::entry(const QString &bookId) const
{
    return m_dict ? m_dict->value(bookId).toMap() : QVariantMap();
}

void DataManager::storeEntry(const QString &bookId, const QVariantMap &entry)
{
    if (m_dict)
        m_dict->insert(bookId, entry);
}

std::optional<QVariantMap> DataManager::getContentInfoAtUuid(const QString &bookId)
{
    if (m_dict) {
        const auto it = m_dict->constFind(bookId);
        if (it != m_dict->cend() && it->typeId() == QMetaType::QVariantMap)
            return it->toMap();
    }
    // A lookup that finds nothing therefore writes the file, so even a read can touch the disk.
    _saveConfig();
    return std::nullopt;
}

std::optional<QVariantMap> DataManager::getContentInfo(const std::shared_ptr<JOVePubContent> &content)
{
    return getContentInfoAtUuid(bookId(content));
}

QVariant DataManager::getContentInfo(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey)
{
    const std::optional<QVariantMap> info = getContentInfo(content);
    return info ? info->value(bookInfoKey) : QVariant();
}

QVariant DataManager::getContentInfoData(const std::shared_ptr<JOVePubContent> &content,
                                         const QString &bookInfoKey)
{
    return getContentInfo(content, bookInfoKey);
}

// Reads the book's entry alone. Global values are not mixed in, even when the entry's
// useglobalconfig is true; a missing key is converted from an invalid variant.
std::shared_ptr<JOVePubConfig> DataManager::getConfig(const std::shared_ptr<JOVePubContent> &content,
                                                      const QString & /*bookInfoKey*/)
{
    const std::optional<QVariantMap> info = getContentInfo(content);
    if (!info)
        return nullptr;
    auto config = std::make_shared<JOVePubConfig>();
    auto text = [&](const QString &key) { return ObjectValue::description(info->value(key)); };
    auto real = [&](const QString &key) { return float(ObjectValue::doubleValue(info->value(key))); };
    auto integer = [&](const QString &key) { return ObjectValue::intValue(info->value(key)); };
    auto truth = [&](const QString &key) { return ObjectValue::boolValue(info->value(key)); };
    config->setFont(text(FontKey));
    config->setFontPath(text(FontPathKey));
    config->setFontColor(text(FontColorKey));
    config->setBackColor(text(BackColorKey));
    config->setFontWeight(text(FontWeightKey));
    config->setLineHeight(real(LineHeightKey));
    config->setLeftRightMargin(real(TextMarginKey));
    config->setTopBottomMargin(real(TopBottomMarginKey));
    config->setParagraphMargin(real(ParagraphMarginKey));
    config->setParagraphIndent(real(ParagraphIndentKey));
    config->setPagingEffect(integer(PagingEffectKey));
    config->setFontSize(integer(FontSizeKey));
    config->setTextAlign(integer(TextAlignKey));
    config->setKeepBookStyle(truth(KeepBookStyleKey));
    config->setUseGlobalConfig(truth(UseGlobalConfigKey));
    return config;
}

// Creates the entry when the book has none. Removing its last key leaves an empty entry, which
// still counts as existing for setConfig(). Changes memory only.
void DataManager::setContent(const std::shared_ptr<JOVePubContent> &content, const QVariant &value,
                             const QString &key)
{
    const QString id = bookId(content);
    QVariantMap info = entry(id);
    setOrRemove(info, key, value);
    storeEntry(id, info);
}

void DataManager::setContent(const std::shared_ptr<JOVePubContent> &content, const QVariant &value,
                             const QString &key, bool /*isSave*/)
{
    setContent(content, value, key);
    _saveConfig();
}

void DataManager::setContent(const std::shared_ptr<JOVePubContent> &content, const QString &bookInfoKey,
                             const QVariant &value, const QString &key)
{
    const QString id = bookId(content);
    QVariantMap info = entry(id);
    // Goes one level deeper than the other setters: bookInfoKey "a", key "3" and value 12 give
    // {"a": {"3": 12}} in the entry. A value there that is no dictionary is replaced by one.
    QVariantMap layout = info.value(bookInfoKey).toMap();
    setOrRemove(layout, key, value);
    info.insert(bookInfoKey, layout);
    storeEntry(id, info);
    _saveConfig();
}

// Merges into the entry: keys the theme does not name keep their values, and one save covers them
// all.
void DataManager::setContent(const std::shared_ptr<JOVePubContent> &content, const QVariantMap &theme)
{
    const QString id = bookId(content);
    QVariantMap info = entry(id);
    for (auto it = theme.cbegin(); it != theme.cend(); ++it)
        info.insert(it.key(), it.value());
    storeEntry(id, info);
    _saveConfig();
}

void DataManager::setContentBookInfoKeyData(const std::shared_ptr<JOVePubContent> &content,
                                            const QString &bookInfoKey, const QVariant &data)
{
    // The bool selects the overload that stores straight under the key and saves; invalid data
    // removes the key.
    setContent(content, data, bookInfoKey, true);
}

void DataManager::setConfig(const std::shared_ptr<JOVePubContent> &content, const QVariant &value,
                            const QString &key)
{
    // Only a book that already has settings takes one.
    if (m_dict && m_dict->value(bookId(content)).typeId() == QMetaType::QVariantMap)
        setContent(content, value, key);
}

void DataManager::setConfig(const std::shared_ptr<JOVePubContent> &content, const QVariant &value,
                            const QString &key, bool /*isSave*/)
{
    setConfig(content, value, key);
    // Saves even when the book had no entry and nothing was set.
    _saveConfig();
}

void DataManager::removeContentInfo(const std::shared_ptr<JOVePubContent> &content)
{
    const QString id = bookId(content);
    // An unknown book returns before the save, so the file is not rewritten for nothing.
    if (!m_dict || !m_dict->contains(id))
        return;
    m_dict->remove(id);
    _saveConfig();
}

void DataManager::removeContentInfoByKey(const std::shared_ptr<JOVePubContent> &content,
                                         const QString &bookInfoKey)
{
    const QString id = bookId(content);
    if (m_dict && m_dict->value(id).typeId() == QMetaType::QVariantMap) {
        QVariantMap info = entry(id);
        // The entry stays even when this was its last key; removeContentInfo() drops it whole.
        info.remove(bookInfoKey);
        storeEntry(id, info);
    }
    _saveConfig();
}

// Removes the file only. The dictionary in memory stays, so a later save for the current book
// creates the file again. A missing file answers false.
bool DataManager::deleteConfig(const QString &bookId)
{
    const QString path = configPath(bookId);
    return !path.isEmpty() && QFile::remove(path);
}

// The loaded dictionary and book id survive this too; UnLoadData() clears them.
void DataManager::deleteConfigAll()
{
    const QString content = JOVUtil::contentDirectory();
    if (content.isEmpty())
        return;
    // By the names on disk: also items whose names are not UTF-8 go.
    FileSystem::removeContents(content);
}
