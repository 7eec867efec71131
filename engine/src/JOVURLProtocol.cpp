#include "JOVURLProtocol.h"
#include "UrlText.h"

#include "FileSystem.h"
#include "JOVRequestInterceptor.h"
#include "JOVUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

Q_LOGGING_CATEGORY(lcUrlProtocol, "kavo.urlprotocol", QtWarningMsg)

const QByteArray JOVURLProtocol::FileScheme = QByteArrayLiteral("kavofile");
const QByteArray JOVURLProtocol::EngineScheme = QByteArrayLiteral("kavoengine");
const QString JOVURLProtocol::FileHost = QStringLiteral("book");

namespace {

const QString ScriptPath = QStringLiteral("/KavoEngine.min.js");
const QString ScriptResource = QStringLiteral(":/kavo/KavoEngine.min.js");
const QString FontFolder = QStringLiteral("/fonts/");
const QString MathScriptPath = QStringLiteral("/KavoMath.js");
const QString MathScriptResource = QStringLiteral(":/kavo/KavoMath.js");
const QString MathJaxPrefix = QStringLiteral("/mathjax/");
// Where Debian's libjs-mathjax installs MathJax 2.
const QString SystemMathJaxFolder = QStringLiteral("/usr/share/javascript/mathjax");

QString &mathJaxFolderSetting()
{
    static QString folder = SystemMathJaxFolder;
    return folder;
}
const QStringList FontSuffixes{QStringLiteral("ttf"), QStringLiteral("otf"), QStringLiteral("ttc"),
                               QStringLiteral("woff"), QStringLiteral("woff2")};

// Characters a URL fragment may hold, less "#" and "+": a path encoded with
// them reads back unchanged even where "+" is taken for a blank.
const QByteArray PathKeeps = QByteArrayLiteral("!$&'()*,/:;=?@");

void registerScheme(const QByteArray &name, QWebEngineUrlScheme::Flags flags,
                    QWebEngineUrlScheme::Syntax syntax = QWebEngineUrlScheme::Syntax::Path)
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(syntax);
    scheme.setFlags(flags);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool readWhole(const QString &path, QByteArray *data)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(path);
    if (bytes)
        *data = *bytes;
    return bytes.has_value();
}

// What the web engine says on the page's console when a font it fetched
// cannot be used (the font's address follows).
const QString FontDecodeFailure = QStringLiteral("Failed to decode downloaded font: ");

// A font file's size and time of change, by which a file written anew at
// the same path (another book, a new copy of a reader's font) is told apart.
QPair<qint64, QDateTime> fileState(const QFileInfo &info)
{
    return {info.size(), info.lastModified()};
}

QByteArray mimeTypeOf(const QString &path)
{
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
}

} // namespace

const QList<QByteArray> &JOVURLProtocol::reportSchemes()
{
    static const QList<QByteArray> schemes{"touchstart", "touchend", "kavoscheme", "kavoimgscheme", "ios-log"};
    return schemes;
}

void JOVURLProtocol::registerSchemes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const auto served = QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled;
    // Book files are addressed below one host, so that every page of every
    // book has the same origin: a page web view then keeps its renderer
    // process from item to item. Under a scheme without hosts each address
    // is an origin of its own, and every load starts a new renderer process
    // (hundreds of milliseconds, and the view's drawing surface is made anew
    // on the GUI thread).
    registerScheme(FileScheme, served, QWebEngineUrlScheme::Syntax::Host);
    registerScheme(EngineScheme, served);
    for (const QByteArray &name : reportSchemes())
        registerScheme(name, QWebEngineUrlScheme::NoAccessAllowed);
}

JOVURLProtocol::JOVURLProtocol(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

namespace {

struct EngineWeb {
    QWebEngineProfile *profile = nullptr;
    JOVURLProtocol *protocol = nullptr;
};

} // namespace

JOVURLProtocol &JOVURLProtocol::sharedProtocol()
{
    static const EngineWeb shared = [] {
        // Off the record: nothing of a book is written to disk by the engine.
        EngineWeb web;
        web.profile = new QWebEngineProfile(QCoreApplication::instance());
        web.profile->setHttpCacheType(QWebEngineProfile::NoCache);
        web.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        web.profile->setSpellCheckEnabled(false);
        web.profile->setUrlRequestInterceptor(new JOVRequestInterceptor(web.profile));
        web.protocol = new JOVURLProtocol(web.profile);
        web.profile->installUrlSchemeHandler(FileScheme, web.protocol);
        web.profile->installUrlSchemeHandler(EngineScheme, web.protocol);
        for (const QByteArray &name : reportSchemes())
            web.profile->installUrlSchemeHandler(name, web.protocol);
        return web;
    }();
    return *shared.protocol;
}

QWebEngineProfile *JOVURLProtocol::profile()
{
    return qobject_cast<QWebEngineProfile *>(sharedProtocol().parent());
}

QString JOVURLProtocol::percentEncodedPath(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, PathKeeps));
}

QUrl JOVURLProtocol::fileURL(const QString &path)
{
    return QUrl(QString::fromLatin1(FileScheme) + QStringLiteral("://") + FileHost + percentEncodedPath(path),
                QUrl::StrictMode);
}

QString JOVURLProtocol::filePath(const QUrl &url)
{
    // Only the book host names files: any other host, a user or a port
    // makes the address name nothing.
    if (url.scheme().toLatin1() == FileScheme
        && (url.host() != FileHost || !url.userInfo().isEmpty() || url.port() != -1))
        return QString();
    return UrlText::percentDecoded(url.path(QUrl::FullyEncoded));
}

QString JOVURLProtocol::scriptURL()
{
    return QString::fromLatin1(EngineScheme) + QLatin1Char(':') + ScriptPath;
}

QString JOVURLProtocol::fontURL(const QString &fontPath)
{
    return QString::fromLatin1(EngineScheme) + QLatin1Char(':') + FontFolder + percentEncodedPath(fontPath);
}

QString JOVURLProtocol::servedFontFile(const QString &fontPath)
{
    const QString cache = JOVUtil::cacheDirectory();
    const QString font = FileSystem::resolveInside(cache, cache, fontPath);
    if (font.isNull() || !FontSuffixes.contains(QFileInfo(font).suffix().toLower()))
        return QString();
    return font;
}

QString JOVURLProtocol::mathScriptURL()
{
    return QString::fromLatin1(EngineScheme) + QLatin1Char(':') + MathScriptPath;
}

QString JOVURLProtocol::mathJaxFolder()
{
    return mathJaxFolderSetting();
}

void JOVURLProtocol::setMathJaxFolder(const QString &folder)
{
    mathJaxFolderSetting() = folder;
}

bool JOVURLProtocol::mathTypesetterInstalled()
{
    return QFileInfo(mathJaxFolder() + QStringLiteral("/MathJax.js")).isFile();
}

void JOVURLProtocol::addRoot(const QString &folder)
{
    if (!folder.isEmpty())
        ++m_roots[folder];
}

void JOVURLProtocol::removeRoot(const QString &folder)
{
    const auto found = m_roots.find(folder);
    if (found != m_roots.end() && --found.value() <= 0)
        m_roots.erase(found);
}

void JOVURLProtocol::setPage(const QString &path, const QByteArray &html)
{
    ServedPage &page = m_pages[path];
    page.html = html;
    ++page.users;
}

void JOVURLProtocol::removePage(const QString &path)
{
    const auto found = m_pages.find(path);
    if (found != m_pages.end() && --found.value().users <= 0)
        m_pages.erase(found);
}

bool JOVURLProtocol::answer(const QUrl &url, QByteArray *data, QByteArray *mimeType) const
{
    const QByteArray scheme = url.scheme().toLatin1();
    if (scheme == FileScheme)
        return answerFile(filePath(url), data, mimeType);
    if (scheme == EngineScheme)
        return answerEngine(filePath(url), data, mimeType);
    return false;
}

QString JOVURLProtocol::insideRoot(const QString &path) const
{
    for (auto root = m_roots.keyBegin(); root != m_roots.keyEnd(); ++root) {
        const QString resolved = FileSystem::resolveInside(*root, QString(), path);
        if (!resolved.isNull())
            return resolved;
    }
    return QString();
}

QString JOVURLProtocol::servedFile(const QUrl &url) const
{
    const QByteArray scheme = url.scheme().toLatin1();
    const QString path = filePath(url);
    QString file;
    if (scheme == FileScheme && !path.isEmpty() && !m_pages.contains(path))
        file = insideRoot(path);
    else if (scheme == EngineScheme && path.startsWith(FontFolder))
        file = servedFontFile(path.mid(FontFolder.size()));
    return !file.isNull() && QFileInfo(file).isFile() ? file : QString();
}

void JOVURLProtocol::noteConsoleMessage(const QString &message)
{
    const qsizetype at = message.indexOf(FontDecodeFailure);
    if (at < 0)
        return;
    const QString address = message.mid(at + FontDecodeFailure.size()).section(QLatin1Char(' '), 0, 0).trimmed();
    const QString file = servedFile(QUrl(address, QUrl::StrictMode));
    if (file.isNull())
        return;
    const QFileInfo info(file);
    m_undecodableFonts.insert(info.canonicalFilePath(), fileState(info));
}

bool JOVURLProtocol::undecodableFont(const QString &path) const
{
    if (m_undecodableFonts.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    const auto found = m_undecodableFonts.constFind(info.canonicalFilePath());
    return found != m_undecodableFonts.constEnd() && found.value() == fileState(info);
}

bool JOVURLProtocol::answerFile(const QString &path, QByteArray *data, QByteArray *mimeType) const
{
    const auto page = m_pages.constFind(path);
    if (page != m_pages.constEnd()) {
        *data = page.value().html;
        *mimeType = QByteArrayLiteral("text/html");
        return true;
    }
    // Only the path that was checked is read: the path as asked for may
    // pass through a link before a "..", and so lead somewhere else on disk.
    const QString checked = insideRoot(path);
    if (checked.isNull() || QFileInfo(checked).isDir() || undecodableFont(checked))
        return false;
    // A book file that cannot be read is answered empty, as a missing
    // picture or style sheet must not stop the page.
    if (!readWhole(checked, data))
        data->clear();
    *mimeType = mimeTypeOf(checked);
    return true;
}

bool JOVURLProtocol::answerEngine(const QString &path, QByteArray *data, QByteArray *mimeType) const
{
    if (path == ScriptPath || path == MathScriptPath) {
        *mimeType = QByteArrayLiteral("text/javascript");
        return readWhole(path == ScriptPath ? ScriptResource : MathScriptResource, data);
    }
    if (path.startsWith(MathJaxPrefix)) {
        // Confined to the typesetter's folder: a "..", or a link, that
        // leads out of it is refused.
        const QString folder = mathJaxFolder();
        const QString file = FileSystem::resolveInside(folder, folder, path.mid(MathJaxPrefix.size()));
        if (file.isNull() || !QFileInfo(file).isFile())
            return false;
        *mimeType = mimeTypeOf(file);
        return readWhole(file, data);
    }
    if (!path.startsWith(FontFolder))
        return false;
    const QString font = servedFontFile(path.mid(FontFolder.size()));
    if (font.isNull() || undecodableFont(font))
        return false;
    *mimeType = mimeTypeOf(font);
    return readWhole(font, data);
}

void JOVURLProtocol::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    qCDebug(lcUrlProtocol) << "JOVURLProtocol" << url;
    QByteArray data;
    QByteArray mimeType;
    if (job->requestMethod() != QByteArrayLiteral("GET") || !answer(url, &data, &mimeType)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}
