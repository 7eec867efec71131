#include "JOVePubParser.h"

#include "DataManager.h"
#include "FileSystem.h"
#include "JOVUnZip.h"
#include "JOVUtil.h"
#include "JOVePubContainerParser.h"
#include "JOVePubNavParser.h"
#include "JOVePubOPFParser.h"
#include "JOVePubParserDelegate.h"
#include "ReadingSpine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QFile>

#include <optional>

#include <stdlib.h>

struct JOVePubParser::Package {
    QVariantMap opf;
    QString version;
    QString packagePath;
};

struct JOVePubParser::Navigation {
    bool found = false;
    QVariantList toc;
    QString tocPath;
};

namespace {

const QString ContainerPath = QStringLiteral("META-INF/container.xml");
const QString ManifestKey = QStringLiteral("manifest");
const QString TocKey = QStringLiteral("toc");
const QString HrefKey = QStringLiteral("href");
const QString MediaTypeKey = QStringLiteral("media-type");
const QString NcxMediaType = QStringLiteral("application/x-dtbncx+xml");

// A manifest item's "properties": a list of tokens separated by white space.
QStringList propertyTokens(const QVariantMap &item)
{
    return item.value(QStringLiteral("properties")).toString().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool containsEither(const QString &text, const char *first, const char *second)
{
    return text.contains(QLatin1String(first), Qt::CaseInsensitive)
        || text.contains(QLatin1String(second), Qt::CaseInsensitive);
}

bool isImage(const QVariantMap &item)
{
    return item.value(MediaTypeKey).toString().contains(QLatin1String("image/"), Qt::CaseInsensitive);
}

QString unzipFailure(const QString &path, const QString &unpackFolder, qint64 result)
{
    return QStringLiteral("%1\n%2\n%3\n컨텐츠 파일 압축해제 실패 : 0x0%4")
        .arg(path, unpackFolder, unpackFolder, QString::number(result, 16).toUpper());
}

// The reader's own files in a book's folder: the engine's settings of the
// book. An archive never provides them.
const QStringList ReaderFiles{QStringLiteral("kavoconfig.plist"), QStringLiteral(".config")};

// The folder an import unpacks into; removed with whatever is in it unless
// the book was moved out of it. Its name marks it as staging, so that one
// left by a killed import is removed when the content folder is set up.
class StagingFolder {
public:
    explicit StagingFolder(const QString &content)
    {
        if (content.isEmpty())
            return;
        QByteArray pattern = QFile::encodeName(content + QStringLiteral("/.import-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            m_path = QFile::decodeName(pattern);
    }
    ~StagingFolder()
    {
        if (!m_path.isEmpty())
            FileSystem::removeItem(m_path);
    }
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

// The id of the book unpacked in a folder of the content folder, as an
// import would name it: its identifier without colons, else the folder's
// name (also when it holds no readable package).
QString JOVePubParser::placedBookId(const QString &folder) const
{
    JOVePubParser reader;
    reader.initBook(folder, QStringLiteral("EPUB"));
    Package package;
    if (!reader.readPackage(folder, QString(), QString(), false, package))
        return QFileInfo(folder).fileName();
    const QString identifier = package.opf.value(QStringLiteral("dc:identifier")).toString();
    if (!package.opf.contains(QStringLiteral("dc:identifier")))
        return QFileInfo(folder).fileName();
    return JOVUtil::safePathComponent(QString(identifier).remove(u':'));
}

// Moves the freshly unpacked book to its place in the content folder: the
// book id's folder when that is free, else the file name's folder. When the
// file name's folder holds the same book from an earlier import, its
// unpacked items are replaced and the reader's own files there stay; a
// folder of another book is never written into.
QString JOVePubParser::placeBook(const QString &staging, const QString &content, const QString &bookId,
                                 const QString &baseName) const
{
    const QString byId = content + QLatin1Char('/') + bookId;
    if (FileSystem::moveWithoutReplacing(staging, byId))
        return byId;
    const QString byName = content + QLatin1Char('/') + baseName;
    if (FileSystem::moveWithoutReplacing(staging, byName))
        return byName;
    const QFileInfo existing(byName);
    if (!existing.isDir() || existing.isSymLink() || placedBookId(byName) != bookId)
        return QString();
    const QStringList items =
        QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &item : items) {
        const QString target = byName + QLatin1Char('/') + item;
        if (!FileSystem::removeItem(target)
            || !FileSystem::moveWithoutReplacing(staging + QLatin1Char('/') + item, target))
            return QString();
    }
    return byName;
}

JOVePubParser::JOVePubParser() : m_unzip(std::make_unique<JOVUnZip>())
{
    m_unzip->setDelegate(this);
}

JOVePubParser::~JOVePubParser() = default;

bool JOVePubParser::fail(const QString &message)
{
    m_strErrorMsg = message;
    return false;
}

QString JOVePubParser::resolve(const QString &bookRoot, const QString &href) const
{
    return FileSystem::resolveInside(bookRoot, m_strContentRootPath, href);
}

bool JOVePubParser::importContent(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    name.replace(u'\'', u'`');
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    const QString baseName = dot > 0 ? name.left(dot) : name;
    if (!extension.contains(QLatin1String("EPUB"), Qt::CaseInsensitive))
        return fail(QStringLiteral("지원하지 않는 확장자 입니다."));
    // Only local files: an address is never fetched.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("파일경로가 잘못 되었습니다."));

    const QString content = JOVUtil::contentDirectory();
    const QString safeBaseName = JOVUtil::safePathComponent(baseName);
    // Unpacked into a fresh folder that disappears with everything in it
    // unless the import succeeds.
    const StagingFolder staging(content);
    const qint64 result =
        staging.path().isEmpty() ? JOVUnZip::MissingPath : m_unzip->unzipFile(path, staging.path());
    if (result != JOVUnZip::Success)
        return fail(unzipFailure(path, content + QLatin1Char('/') + safeBaseName, result));

    const QString bookRoot = staging.path();
    for (const QString &name : ReaderFiles) {
        if (!FileSystem::removeItem(bookRoot + QLatin1Char('/') + name))
            return fail(QStringLiteral("데이터가 손상되어 파일저장에 실패했습니다."));
    }
    Package package;
    if (!readPackage(bookRoot, QStringLiteral("container.xml 파일을 찾을 수 없습니다."),
                     QStringLiteral("EpubOpfParser 실패"), true, package))
        return false;
    const Navigation navigation = readNavigation(bookRoot, package);
    const QByteArray cover = readCover(bookRoot, package);

    const bool hasIdentifier = package.opf.contains(QStringLiteral("dc:identifier"));
    const QString bookId =
        hasIdentifier ? package.opf.value(QStringLiteral("dc:identifier")).toString().remove(u':') : baseName;
    const QString uuid = JOVUtil::safePathComponent(bookId);
    const QString epubPath = placeBook(bookRoot, content, uuid, safeBaseName);
    if (epubPath.isEmpty())
        return fail(QStringLiteral("데이터가 손상되어 파일저장에 실패했습니다."));
    m_strContentRootPath = epubPath + m_strContentRootPath.mid(bookRoot.size());

    QVariantMap book = package.opf;
    book.insert(QStringLiteral("prdtID"), hasIdentifier ? bookId : name);
    book.insert(QStringLiteral("uuid"), uuid);
    book.insert(QStringLiteral("epubpath"), epubPath);
    book.insert(QStringLiteral("filetype"), QStringLiteral("EPUB"));
    book.insert(QStringLiteral("seller"), QString(""));
    book.insert(QStringLiteral("sellerURL"), QString(""));
    if (navigation.found)
        book.insert(TocKey, navigation.toc);
    else
        book.remove(TocKey);
    // The cover is named after the folder the book went to: a book that
    // claims another book's id never replaces that book's cover.
    const QString coverPath = epubPath + QStringLiteral(".jpg");
    // A cover is made again by the next import: no need to wait for the disk.
    if (!cover.isNull() && FileSystem::writeAtomically(coverPath, cover, FileSystem::Durability::Unsynced))
        book.insert(QStringLiteral("thumbnailPath"), coverPath);
    m_dictEpub = book;
    return true;
}

void JOVePubParser::initBook(const QString &path, const QString & /*fileType*/)
{
    m_bookPath = path;
    m_strContentRootPath = path;
}

void JOVePubParser::unInitBook()
{
    m_bookPath.clear();
    m_strContentRootPath.clear();
}

bool JOVePubParser::parseContent()
{
    const QString bookRoot = m_bookPath;
    Package package;
    if (!readPackage(bookRoot, QStringLiteral("container.xml 파일을 찾을 수 없습니다.[%1]").arg(bookRoot),
                     QStringLiteral("OpfParser 실패"), false, package))
        return false;
    const Navigation navigation = readNavigation(bookRoot, package);

    QVariantMap book = package.opf;
    if (!package.version.isNull())
        book.insert(QStringLiteral("version"), package.version);
    book.insert(QStringLiteral("opf_path"), QFileInfo(package.packagePath).path() + QLatin1Char('/'));
    if (navigation.found) {
        book.insert(TocKey, navigation.toc);
        book.insert(QStringLiteral("toc_path"), navigation.tocPath);
    } else {
        book.remove(TocKey);
    }
    // Only the documents outside the reading order that the book reaches
    // are laid out.
    const QString nonLinearKey = QStringLiteral("spine_nonlinear");
    const QVariantList reached = ReadingSpine::reachedNonLinear(
        book, bookRoot, QFileInfo(package.packagePath).path(), navigation.toc, navigation.tocPath);
    if (reached.isEmpty())
        book.remove(nonLinearKey);
    else
        book.insert(nonLinearKey, reached);
    m_dictEpub = book;
    return true;
}

bool JOVePubParser::readPackage(const QString &bookRoot, const QString &missingContainer, const QString &opfFailed,
                                bool contentRootFirst, Package &package)
{
    const std::optional<QByteArray> container =
        FileSystem::readFile(FileSystem::resolveInside(bookRoot, bookRoot, ContainerPath));
    if (!container)
        return fail(missingContainer);
    JOVePubContainerParser containerParser(*container);
    if (!containerParser.parse())
        return fail(QStringLiteral("ContainerParser 실패"));
    const QString fullPath = containerParser.dictDatas().value(QStringLiteral("full-path")).toString();
    if (fullPath.isNull())
        return fail(QStringLiteral("full-path 경로를 찾을 수 없습니다."));

    const QString packagePath = FileSystem::resolveInside(bookRoot, bookRoot, fullPath);
    if (contentRootFirst && !packagePath.isNull())
        m_strContentRootPath = QFileInfo(packagePath).path();
    const std::optional<QByteArray> document =
        QFileInfo(packagePath).isFile() ? FileSystem::readFile(packagePath) : std::nullopt;
    if (!document)
        return fail(QStringLiteral("package.opf 파일을 찾을 수 없습니다."));
    JOVePubOPFParser opfParser(*document);
    opfParser.setStrPath(packagePath);
    if (!opfParser.parse())
        return fail(opfFailed);
    package = Package{opfParser.dictDatas(), opfParser.version(), packagePath};
    m_strContentRootPath = QFileInfo(packagePath).path();
    return true;
}

JOVePubParser::Navigation JOVePubParser::readNavigation(const QString &bookRoot, const Package &package)
{
    const QVariantMap manifest = package.opf.value(ManifestKey).toMap();
    // The NCX the spine names, and the first item marked as a navigation file.
    const bool spineNamesNcx = package.opf.contains(TocKey);
    QVariantMap ncxItem = manifest.value(package.opf.value(TocKey).toString()).toMap();
    QVariantMap navItem;
    bool navIsNcx = false;
    for (const QVariant &value : manifest) {
        const QVariantMap item = value.toMap();
        const QStringList properties = propertyTokens(item);
        if (navItem.isEmpty() && (properties.contains(QStringLiteral("nav")) || properties.contains(QStringLiteral("ncx")))) {
            navItem = item;
            navIsNcx = !properties.contains(QStringLiteral("nav"));
        }
        if (!spineNamesNcx && ncxItem.isEmpty() && item.value(MediaTypeKey).toString() == NcxMediaType)
            ncxItem = item;
    }

    const auto read = [&](const QVariantMap &item, bool fromDelegate, bool navigationDocument) {
        const QString path = item.contains(HrefKey) ? resolve(bookRoot, item.value(HrefKey).toString()) : QString();
        std::optional<QByteArray> bytes;
        if (QFileInfo(path).isFile()) {
            if (fromDelegate && m_delegate)
                bytes = m_delegate->getFileData(path);
            if (!bytes)
                bytes = FileSystem::readFile(path);
        }
        if (!bytes)
            return Navigation{};
        std::unique_ptr<JOVePubTocParser> parser = navigationDocument
            ? std::make_unique<JOVePubNavParser>(*bytes)
            : std::make_unique<JOVePubTocParser>(*bytes);
        parser->setStrTocFilePath(QFileInfo(path).path() + QLatin1Char('/'));
        // A broken navigation file still gives the entries read before the error.
        parser->parse();
        return Navigation{true, parser->arrResults(), parser->strTocFilePath()};
    };

    // The spine's NCX first; otherwise the navigation item, read as a
    // navigation document in an EPUB 3 package. When one table gives no
    // entry, the other is tried.
    Navigation first;
    Navigation second;
    if (spineNamesNcx) {
        first = read(ncxItem, false, false);
        if (first.toc.isEmpty() && !navItem.isEmpty() && !navIsNcx)
            second = read(navItem, true, true);
    } else if (!navItem.isEmpty()) {
        first = read(navItem, true, !navIsNcx && package.version == u"3.0");
        if (first.toc.isEmpty() && !ncxItem.isEmpty())
            second = read(ncxItem, false, false);
        else if (first.toc.isEmpty() && !navIsNcx && package.version != u"3.0")
            second = read(navItem, true, true);
    } else if (!ncxItem.isEmpty()) {
        first = read(ncxItem, false, false);
    }
    return !second.toc.isEmpty() || !first.found ? second : first;
}

QByteArray JOVePubParser::readCover(const QString &bookRoot, const Package &package) const
{
    const QVariantMap manifest = package.opf.value(ManifestKey).toMap();
    QStringList candidates;
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it) {
        const QVariantMap item = it.value().toMap();
        if (containsEither(it.key(), "cover", "thumbnail") && isImage(item))
            candidates << item.value(HrefKey).toString();
    }
    const QVariantMap guide = package.opf.value(QStringLiteral("guide")).toMap();
    for (auto it = guide.cbegin(); it != guide.cend(); ++it) {
        if (containsEither(it.key(), "cover", "thumbnail"))
            candidates << it.value().toMap().value(HrefKey).toString();
    }
    const QVariantMap metaCover = package.opf.value(QStringLiteral("meta:cover")).toMap();
    const QVariantMap named = manifest.value(metaCover.value(QStringLiteral("content")).toString()).toMap();
    if (isImage(named))
        candidates << named.value(HrefKey).toString();

    for (const QString &href : std::as_const(candidates)) {
        const QString path = resolve(bookRoot, href);
        if (!QFileInfo(path).isFile())
            continue;
        if (const std::optional<QByteArray> bytes = FileSystem::readFile(path))
            return *bytes;
    }
    return QByteArray();
}

QString JOVePubParser::getFileContent(const QString &path) const
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(path);
    if (!bytes)
        return QString();
    // Stateless: a sequence cut off at the end is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    return decoder.hasError() ? QString() : text;
}

void JOVePubParser::DeleteConfigCaches()
{
    DataManager::sharedManager()->deleteConfigAll();
}

void JOVePubParser::helper(JOVUnZip * /*unzip*/, int current, int total, int step)
{
    if (step == JOVUnZip::ProgressStep && m_delegate && total > 0)
        m_delegate->parser(this, float(current) / float(total));
}
