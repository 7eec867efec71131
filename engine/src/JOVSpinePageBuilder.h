#pragma once

#include "JOVePubConfig.h"
#include "JOVePubContent.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DataManager;
class JOVePubParser;
class JOVWebView;

// Builds the page the engine shows for a spine item: the spine file's head
// and body taken apart, its linked style sheets read, repaired and inlined,
// and everything poured into one of the two page templates together with
// CSS rules made from the reader's settings, the page width and the URL of
// the page script. Every book file it reads lies inside the book's folder;
// a link leading out of it counts as missing.
class JOVSpinePageBuilder {
public:
    // The head and body parts of a spine document, and the root element's
    // language and direction (` dir="rtl" lang="ar"`), which the page's
    // own root takes over.
    struct HeadBody {
        QString head_attr;
        QString body_attr;
        QString body_html;
        QString html_attr;
    };

    // With the engine's templates ("template", "template_org") and script.
    JOVSpinePageBuilder();
    JOVSpinePageBuilder(const QString &templateHtml, const QString &templateOrgHtml, const QString &jsPath);

    // The book: its content (the settings store's key and its folder) and
    // the parser that parsed it, whose book dictionary ("spine",
    // "manifest") and content root are taken now and which reads the
    // book's files later. The parser must outlive the builder's use.
    void setBook(const std::shared_ptr<JOVePubContent> &content, const JOVePubParser *parser);
    void setDataManager(const std::shared_ptr<DataManager> &dataManager) { m_gDataMgr = dataManager; }
    void setDebug(int mask) { m_Debug = mask; }
    // The shape of the layout's reading area (wider than high or not),
    // which a book's orientation rules are settled by.
    void setLandscape(bool landscape) { m_landscape = landscape; }
    // The style text with each orientation condition replaced by one that
    // holds, or never holds, whatever the shape of the web view showing it.
    static QString settledOrientation(const QString &css, bool landscape);
    // Whether a page of this body has its MathML typeset: the body holds
    // a <math> element and the typesetter is installed. Only such pages
    // link the typesetter's script.
    static bool typesetsMath(const QString &bodyHtml);

    // Builds the item's page for the web view's width (half of it in a
    // spread) and loads it; false when the index is outside the spine or
    // no page could be built, the web view then keeps what it showed.
    bool _loadHTMLWebView(JOVWebView *webView, int spine);
    // Page from the stored settings; sets both paths and m_nFontSize.
    QString _htmlAtSpine(int spine, int width);
    // The width a page of the web view is built for: half its split width
    // when it shows two pages.
    static int pageWidth(const JOVWebView &webView);

    // A page and what building it sets: both paths and the font size.
    struct BuiltPage {
        QString html;
        QString basePath;
        QString orgPath;
        int fontSize = 0;
    };
    // The building of the item's page as a task that may run on a worker
    // thread: it works on a copy of this builder with the settings read
    // now, and reads only the book's files. The parser must outlive it.
    std::function<BuiltPage()> pageTask(int spine, int width) const;
    // Loads a page built by such a task, as _loadHTMLWebView does.
    bool loadBuiltPage(JOVWebView *webView, int spine, const BuiltPage &page);
    // The settings preview of the main web view's current item, from the
    // two records; null when that item is invalid.
    QString GetCurrentHtmlForPreview(const std::shared_ptr<JOVePubConfig> &config,
                                     const std::shared_ptr<JOVePubConfig> &GlobalConfig, int width,
                                     const JOVWebView *mainWebView);
    QString GetCurrentHtmlPathForPreview() const { return strBaseHtmlPath; }
    QString _htmlAtSpineWithConfig(const std::shared_ptr<JOVePubConfig> &config,
                                   const std::shared_ptr<JOVePubConfig> &GlobalConfig, int spine, int width);

    // An SVG document (root <svg>) keeps its whole root element as the body.
    static std::optional<HeadBody> _htmlToXPath(const QString &html);
    // The "href" of each head link of type "text/css", in document order;
    // for an SVG document, of each <?xml-stylesheet?> before its root.
    static std::optional<QStringList> _htmlToHeadLink(const QString &html);
    // Drops font-face rules whose font file is missing and renames column
    // breaks. Fonts are looked for from the style sheet's own folder, which
    // `cssPath` (the link as the page gives it) names; without it, from the
    // page's folder.
    QString _fontFaceFix(const QString &css, const QString &cssPath) const;
    static QString _pathFix(const QString &basePath, const QString &subPath);
    static QString _pathFixFont(const QString &basePath, const QString &subPath) { return _pathFix(basePath, subPath); }

    // The text of a format string with "%@" (text), "%d" (integer) and "%%";
    // null when the arguments do not match the conversions one for one.
    static QString stringWithFormat(const QString &format, const QVariantList &arguments);
    // How many arguments a format string consumes.
    static int argumentCount(const QString &format);

    QString strBaseHtmlPath;
    QString strBaseOrgHtmlPath;
    int m_nFontSize = 0;
    QString m_strTemplateHtml;
    QString m_strTemplateOrgHtml;
    QString m_JsPath;

private:
    // The values one page is built from, whichever store they come from.
    struct Settings {
        bool keepBookStyle = false;
        int fontSize = 0;
        int textAlign = 0;
        QString fontColor;
        QString backColor;
        QString font;
        QString fontPath;
        QString fontWeight;
        double lineHeight = 0;
        double paraMargin = 0;
        double paraIndent = 0;
    };

    static Settings settingsFrom(const std::function<QVariant(const QString &)> &value);
    static Settings settingsFrom(const JOVePubConfig &config);
    std::optional<Settings> storedSettings() const;
    QString htmlAtSpine(int spine, int width, const std::optional<Settings> &settings);
    // The file shown for a spine item: the first document or picture the
    // page can show along its manifest fallback chain (the item itself
    // first). A picture is shown as a page of its own.
    struct SpineFile {
        QString path;
        bool picture = false;
    };
    std::optional<SpineFile> spineFile(int spine) const;
    QString spineFilePath(const QVariantMap &item) const;
    // The spine document's text, or for a picture a page that shows it.
    QString spineText(const SpineFile &file) const;
    // The folder a style sheet linked from the page lies in.
    QString sheetFolder(const QString &cssPath) const;
    // Relative url() references of a style sheet rewritten against the
    // page's folder, since the sheet is inlined into the page.
    QString rebasedUrls(const QString &css, const QString &folder) const;
    bool _checkSpine(int spine) const;
    QString linkedCss(const QString &html) const;
    QString readBookText(const QString &path) const;
    QString pageHtml(const HeadBody &parts, const QString &css, const Settings &settings, int width) const;
    static QString withRootAttributes(const QString &format, const QString &page, const QString &attributes);
    void trace(int bit, int line, const char *method, const QString &message) const;

    std::shared_ptr<JOVePubContent> m_content;
    const JOVePubParser *m_epubParser = nullptr;
    std::shared_ptr<DataManager> m_gDataMgr;
    QVariantList m_spine;
    QVariantMap m_manifest;
    QString strRootPath;
    QString m_bookFolder;
    // The folder style sheets and fonts of the page being built resolve against.
    QString m_cssFolder;
    int m_Debug = 0;
    bool m_landscape = true;
};
