#pragma once

#include "KavoEngineExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves the engine's pages. Book files and the pages built from them live
// under the "kavofile" scheme at the one host "book", the URL path being the
// file's path on disk ("kavofile://book/home/.../chapter.xhtml"); the page
// scripts, the reader's font files and the formula typesetter under
// "kavoengine". Nothing outside the folders of the books being shown, the
// engine's resources, the font files of the user's cache folder and the
// typesetter's install folder is answered, and answers are never cached
// (the engine's profile keeps no cache).
//
// The page script reports to the engine over the page's report channel.
// The report names (reportSchemes()) are still known to the web engine as
// schemes so that an address using one is never taken for something else:
// pages refuse navigations to them and this handler refuses their requests.
class KAVOENGINE_EXPORT JOVURLProtocol : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static const QByteArray FileScheme;
    static const QByteArray EngineScheme;
    // The host of every "kavofile" address: one origin for all pages.
    static const QString FileHost;
    static const QList<QByteArray> &reportSchemes();

    // Declares the schemes to the web engine. Must run before the
    // application object is created (the first lines of main()); later
    // calls do nothing.
    static void registerSchemes();

    // The handler and the off-the-record profile every engine page uses,
    // created on first use (after the application object).
    static JOVURLProtocol &sharedProtocol();
    static QWebEngineProfile *profile();

    // A path percent-encoded for a URL: everything but the characters a URL
    // fragment may hold is encoded, "#" and "+" included.
    static QString percentEncodedPath(const QString &path);
    // "kavofile" URL of a (plain, absolute) file path, and the plain path of
    // such a URL (null for a "kavofile" URL at another host).
    static QUrl fileURL(const QString &path);
    static QString filePath(const QUrl &url);
    // URL of the page script, and of a font file below the user's cache folder.
    static QString scriptURL();
    static QString fontURL(const QString &fontPath);
    // The font file that a font path (relative to the user's cache folder)
    // names, when it is one that fontURL serves; null otherwise.
    static QString servedFontFile(const QString &fontPath);
    // The formula typesetter: the script a page with MathML links, and
    // whether the system's MathJax it loads is installed. MathJax's files
    // are served below "kavoengine:/mathjax/" from its install folder and
    // from nowhere else; tests may point that folder elsewhere.
    static QString mathScriptURL();
    static bool mathTypesetterInstalled();
    static QString mathJaxFolder();
    static void setMathJaxFolder(const QString &folder);

    // Files below the folder may be served while it is added; every add
    // needs its own remove.
    void addRoot(const QString &folder);
    void removeRoot(const QString &folder);
    // A built page answered from memory at its (plain) path. Views showing
    // the same item share its path, so each set needs its own remove: the
    // page stays served until the last view showing it lets it go, and the
    // latest text set is the one answered.
    void setPage(const QString &path, const QByteArray &html);
    void removePage(const QString &path);

    // A page's console message. When it says that the web engine could not
    // decode a downloaded font, and the font is a file this handler serves,
    // that file is noted as undecodable: from then on its requests are
    // refused at once. The page's text falls back to the next family just
    // as when the font arrived and failed, so pages look and count the
    // same, but no later page has the whole file read, sent and rejected
    // again (the web engine keeps only fonts it could decode for the next
    // page). A file written anew at the same path is served again.
    void noteConsoleMessage(const QString &message);
    bool undecodableFont(const QString &path) const;

    // The bytes and MIME type answering the URL; false when it is refused.
    bool answer(const QUrl &url, QByteArray *data, QByteArray *mimeType) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit JOVURLProtocol(QObject *parent = nullptr);

    bool answerFile(const QString &path, QByteArray *data, QByteArray *mimeType) const;
    bool answerEngine(const QString &path, QByteArray *data, QByteArray *mimeType) const;
    // The file on disk that the URL serves, null when it serves none.
    QString servedFile(const QUrl &url) const;
    // The cleaned path below a served folder, null when there is none.
    QString insideRoot(const QString &path) const;

    QHash<QString, int> m_roots;
    struct ServedPage {
        QByteArray html;
        int users = 0;
    };
    QHash<QString, ServedPage> m_pages;
    // Size and time of change of each undecodable font, by canonical path.
    QHash<QString, QPair<qint64, QDateTime>> m_undecodableFonts;
};
