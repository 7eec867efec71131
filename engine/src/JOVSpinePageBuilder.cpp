/*
 * Builds the HTML page for one entry of a book's reading order and loads it into a web view.
 * setBook() comes first, as it supplies the spine, the manifest and the folder that files may come
 * from. A build picks the entry's file, reads its text, splits that into head, body and root
 * attributes, gathers the linked style sheets and fills one of two templates. _loadHTMLWebView()
 * does this on the spot; pageTask() packs a copy of the builder with its settings into a function
 * whose result goes to loadBuiltPage(). Steps share members such as m_cssFolder, so their order
 * within a build matters.
 */
#include "JOVSpinePageBuilder.h"

#include "DataManager.h"
#include "FileSystem.h"
#include "JOVTrace.h"
#include "JOVURLProtocol.h"
#include "JOVUtil.h"
#include "JOVWebView.h"
#include "JOVePubParser.h"
#include "ObjectValue.h"
#include "ReadingSpine.h"
#include "UrlText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <vector>

namespace {

const int TraceProgress = 1;
const int TraceErrors = 2;

// ---------------------------------------------------------------------------
// Reading the spine document

struct XmlDocument {
    // Both pointers are owned here and freed by the destructor. Nodes returned by query() belong
    // to the document and must not be used once this object is gone.
    htmlDocPtr doc = nullptr;
    xmlXPathContextPtr context = nullptr;
    ~XmlDocument()
    {
        // The context refers to the document, so it is freed first.
        if (context)
            xmlXPathFreeContext(context);
        if (doc)
            xmlFreeDoc(doc);
    }
};

bool parseHtml(const QString &html, XmlDocument &document)
{
    const QByteArray bytes = html.toUtf8();
    // Recovery mode yields a tree even from faulty markup, the network stays unused, and the text
    // is read as UTF-8 whatever encoding the document declares.
    document.doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                  HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (document.doc)
        document.context = xmlXPathNewContext(document.doc);
    // This also covers a failed read: without a document no context is made, and the caller gets
    // false.
    return document.context != nullptr;
}

QList<xmlNodePtr> query(XmlDocument &document, const char *path)
{
    QList<xmlNodePtr> nodes;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), document.context);
    if (!result)
        return nodes;
    // An expression that matches nothing may leave the node set null, which gives an empty list
    // just as a failed evaluation does.
    if (result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.append(result->nodesetval->nodeTab[i]);
    }
    // Frees the result and its list of pointers, not the nodes themselves, which stay in the
    // document's tree.
    xmlXPathFreeObject(result);
    return nodes;
}

QString text(const xmlChar *value)
{
    // A missing value stays null and an empty one does not, which lets callers tell an absent
    // attribute from a blank one.
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

// The value of the element's attribute of that name; null without one.
QString property(xmlNodePtr node, const char *name)
{
    // xmlGetProp() hands out an allocated copy that the caller must free. text() has made its own
    // copy before that happens.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    const QString result = text(value);
    xmlFree(value);
    return result;
}

QString attributeValue(xmlNodePtr node, xmlAttrPtr attribute)
{
    return property(node, reinterpret_cast<const char *>(attribute->name));
}

// Attribute values come back decoded; written out again they are escaped
// so that a quotation mark cannot end the value early.
QString attributeText(xmlNodePtr node)
{
    QString result;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        QString value = attributeValue(node, attribute);
        // The ampersand has to go first. The other way round, the ampersand of a freshly written
        // &quot; would be escaped once more and the page would show the entity's text in place of
        // a quotation mark.
        value.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        result += QStringLiteral(" %1=\"%2\"").arg(text(attribute->name), value);
    }
    return result;
}

bool hasCssAttribute(xmlNodePtr node)
{
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        // The value counts under any attribute name and in any letter case. headText() drops such
        // elements, because the text of the chosen linked sheets reaches the page through
        // linkedCss() instead.
        if (attributeValue(node, attribute).toLower() == QStringLiteral("text/css"))
            return true;
    }
    return false;
}

// The element's own text: its last text child, trimmed.
QString nodeContent(xmlNodePtr node)
{
    QString content;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            content = text(child->content).trimmed();
    }
    return content;
}

QString rebuiltElement(xmlNodePtr node)
{
    const QString name = text(node->name);
    const QString content = nodeContent(node);
    QString element = QLatin1Char('<') + name + attributeText(node);
    // An element without text still gets an end tag. HTML readers ignore a stray end tag after
    // meta or link, so one form serves them all.
    if (!content.isEmpty())
        element += QStringLiteral(">%1</%2>").arg(content, name);
    else
        element += QStringLiteral("></%1>").arg(name);
    return element;
}

QString headText(XmlDocument &document)
{
    const QList<xmlNodePtr> heads = query(document, "/html/head");
    if (heads.isEmpty())
        return QStringLiteral("");
    QString head = QStringLiteral("");
    // Only direct child elements of the head are rebuilt; comments and loose text between them are
    // left out.
    for (xmlNodePtr child = heads.first()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && !hasCssAttribute(child))
            head += rebuiltElement(child);
    }
    return head;
}

QString bodyAttributes(XmlDocument &document)
{
    const QList<xmlNodePtr> bodies = query(document, "/html/body");
    return bodies.isEmpty() ? QStringLiteral("") : attributeText(bodies.first());
}

// The root's language and direction, which the rebuilt page must keep: a
// right-to-left or vertical book lays out by them.
QString rootAttributes(XmlDocument &document)
{
    const QList<xmlNodePtr> roots = query(document, "/html");
    if (roots.isEmpty())
        return QStringLiteral("");
    QString result;
    for (xmlAttrPtr attribute = roots.first()->properties; attribute; attribute = attribute->next) {
        QString name = text(attribute->name);
        // The parser may hold a prefix apart from the local name. Joining them lets the test below
        // recognise xml:lang either way.
        if (attribute->ns && attribute->ns->prefix)
            name = text(attribute->ns->prefix) + QLatin1Char(':') + name;
        // Everything else on the root, namespace declarations included, is left behind.
        if (name != u"dir" && name != u"lang" && name != u"xml:lang")
            continue;
        QString value = attributeValue(roots.first(), attribute);
        // The same escaping as in attributeText(), the ampersand first for the same reason.
        value.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        result += QStringLiteral(" %1=\"%2\"").arg(name, value);
    }
    return result;
}

// The root element of an SVG document, written out whole; null when the
// document's root is not <svg>.
// True when the document's first element (after the declaration,
// comments, processing instructions and the document type) is <svg>.
bool startsWithSvg(const QString &text)
{
    qsizetype at = 0;
    // Each round looks at one piece of markup, starting at its opening bracket. Plain text and
    // line breaks between pieces are jumped over by the search.
    while ((at = text.indexOf(QLatin1Char('<'), at)) >= 0 && at + 1 < text.size()) {
        const QStringView rest = QStringView(text).mid(at);
        qsizetype end = -1;
        if (rest.startsWith(QLatin1String("<!--"))) {
            end = text.indexOf(QLatin1String("-->"), at);
        } else if (rest.startsWith(QLatin1String("<?"))) {
            end = text.indexOf(QLatin1String("?>"), at);
        } else if (rest.startsWith(QLatin1String("<!"))) {
            end = text.indexOf(QLatin1Char('>'), at);
            // A document type can carry an internal subset in square brackets, whose declarations
            // have closing brackets of their own. When "[" comes before the first ">", the end is
            // therefore the first ">" after the matching "]".
            const qsizetype subset = text.indexOf(QLatin1Char('['), at);
            if (subset >= 0 && end >= 0 && subset < end) {
                const qsizetype subsetEnd = text.indexOf(QLatin1Char(']'), subset);
                end = subsetEnd < 0 ? -1 : text.indexOf(QLatin1Char('>'), subsetEnd);
            }
        } else {
            // This is the first real element, so it decides the answer. Its name runs up to a
            // space, ">" or "/", and a prefixed name such as svg:svg counts as well. Letter case
            // matters, as it does in XML.
            qsizetype nameEnd = at + 1;
            while (nameEnd < text.size() && !text.at(nameEnd).isSpace() && text.at(nameEnd) != u'>'
                   && text.at(nameEnd) != u'/')
                ++nameEnd;
            const QStringView name = QStringView(text).mid(at + 1, nameEnd - at - 1);
            return name == QLatin1String("svg") || name.endsWith(QLatin1String(":svg"));
        }
        // An unclosed comment, instruction or document type leaves no element to find.
        if (end < 0)
            return false;
        at = end + 1;
    }
    return false;
}

QString svgRoot(const QString &html)
{
    // This light scan keeps ordinary XHTML documents from being parsed as XML here only to be
    // turned down by the root test.
    if (!startsWithSvg(html))
        return QString();
    const QByteArray bytes = html.toUtf8();
    // No network, no DTD loading, no entity substitution.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return QString();
    QString result;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // The parser keeps the local name apart from a bound prefix, so a root written as svg:svg
    // passes this test too.
    if (root && root->name && qstrcmp(reinterpret_cast<const char *>(root->name), "svg") == 0) {
        // Written out with its namespace declarations, ready to stand in an HTML body.
        xmlBufferPtr buffer = xmlBufferCreate();
        // The last argument turns formatting off: added indentation could show up as spaces within
        // SVG text. The result is copied before the buffer is freed.
        if (buffer && xmlNodeDump(buffer, doc, root, 0, 0) >= 0)
            result = text(xmlBufferContent(buffer));
        if (buffer)
            xmlBufferFree(buffer);
    }
    xmlFreeDoc(doc);
    return result;
}

// Elements that never have content in HTML, which may stay self-closed.
bool isVoidElement(const QString &name)
{
    static const QSet<QString> names{
        QStringLiteral("area"),  QStringLiteral("base"),   QStringLiteral("br"),    QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),     QStringLiteral("img"),   QStringLiteral("input"),
        QStringLiteral("link"),  QStringLiteral("meta"),   QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"),    QStringLiteral("basefont"), QStringLiteral("frame"),
        QStringLiteral("keygen"), QStringLiteral("command")};
    return names.contains(name);
}

// Book documents are XHTML, where "<span/>" is an empty element; the page
// is read as HTML, where it would open an element that swallows all that
// follows. Such elements are written with their end tag. Inside SVG and
// MathML the HTML reader honours the self-closing form, so it stays; inside
// an SVG <foreignObject> the content is HTML again.
QString closedEmptyElements(const QString &html)
{
    // Comments and CDATA sections come first in the pattern, so tags written inside them are
    // consumed whole and not mistaken for elements. Quoted attribute values are matched as units,
    // which lets a value contain ">" without ending the tag.
    static const QRegularExpression tag(
        QStringLiteral("<!--.*?-->|<!\\[CDATA\\[.*?\\]\\]>|<(/?)([A-Za-z][^\\s/>]*)((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString result;
    // The end of the source text already dealt with. Unchanged stretches between two rewritten
    // tags are copied in one piece.
    qsizetype done = 0;
    // The open elements that change how content is read: true for <svg> or
    // <math> (foreign content), false for a <foreignObject> inside one.
    std::vector<bool> contexts;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A comment or CDATA section matched, since only the tag alternative captures a name.
        if (!match.hasCaptured(2))
            continue;
        const QString name = match.captured(2);
        // Comparison uses the lower-case name without its prefix, while the output keeps the name
        // as written: svg:SVG is compared as svg.
        const QString local = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1).toLower();
        const QString rest = match.captured(3);
        const bool closing = !match.captured(1).isEmpty();
        const bool selfClosed = !closing && rest.endsWith(QLatin1Char('/'));
        const bool foreign = !contexts.empty() && contexts.back();
        const bool switchesToForeign = local == u"svg" || local == u"math";
        // For an svg holding a foreignObject with a span, the stack goes from true to true, false;
        // the top value makes the span HTML again. The closing foreignObject arrives while the top
        // is false, so the foreign test alone would miss it and closing is accepted as well. An
        // opening one outside foreign content is not tracked.
        if (switchesToForeign || (local == u"foreignobject" && (foreign || closing))) {
            if (closing) {
                // Only an end tag of the same kind as the top entry pops it, so a stray end tag
                // leaves the stack as it was.
                if (!contexts.empty() && contexts.back() == switchesToForeign)
                    contexts.pop_back();
            } else if (!selfClosed) {
                // A self-closed svg or math has no content and therefore must not change how the
                // following elements are read.
                contexts.push_back(switchesToForeign);
            }
            continue;
        }
        if (!selfClosed || foreign || isVoidElement(local))
            continue;
        result += QStringView(html).mid(done, match.capturedStart() - done);
        // The slash is the last character of rest and is chopped off. A self-closed span with
        // class="a" becomes an opening tag with that class followed at once by its end tag.
        result += QLatin1Char('<') + name + rest.chopped(1) + QStringLiteral("></") + name + QLatin1Char('>');
        done = match.capturedEnd();
    }
    // Each match ends beyond position 0, so 0 means that nothing was rewritten and the text can be
    // returned as it came.
    if (done == 0)
        return html;
    result += QStringView(html).mid(done);
    return result;
}

// The style sheets an SVG document links with <?xml-stylesheet?> before
// its root, in document order; the page takes them in as it takes an XHTML
// document's head links, so the SVG's text keeps its fonts.
QStringList svgStyleSheets(const QString &text)
{
    static const QRegularExpression instruction(QStringLiteral("<\\?xml-stylesheet\\s(.*?)\\?>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pseudoAttribute(QStringLiteral("([A-Za-z-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    QStringList sheets;
    // The first "<" followed by a letter is the root element. Instructions begin with "<?" and
    // comments with "<!", so neither ends the search early.
    const qsizetype root = text.indexOf(QRegularExpression(QStringLiteral("<[A-Za-z]")));
    for (auto it = instruction.globalMatch(root < 0 ? text : text.left(root)); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        QString href;
        QString type;
        for (auto at = pseudoAttribute.globalMatch(attributes); at.hasNext();) {
            const QRegularExpressionMatch match = at.next();
            // Group 2 holds a double-quoted value and group 3 a single-quoted one. An empty pair
            // of double quotes still counts as captured.
            const QString value = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
            if (match.captured(1) == u"href")
                href = value;
            else if (match.captured(1) == u"type")
                type = value;
        }
        // A sheet without a type is taken for CSS. In the address the escaped ampersand is turned
        // back into a plain one.
        if (!href.isEmpty() && (type.isEmpty() || type == u"text/css"))
            sheets.append(href.replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    return sheets;
}

QString bodyHtml(const QString &html)
{
    // The body is cut out of the source text rather than written from the parsed tree, so its
    // markup stays as the book has it apart from the rewritten empty elements.
    const QString openingTag = JOVUtil::subString(html, QStringLiteral("<body"), QStringLiteral(">"), true);
    const QString body = JOVUtil::subString(html, openingTag, QStringLiteral("</body>"), false);
    return body.isEmpty() ? QStringLiteral("") : closedEmptyElements(body);
}

// ---------------------------------------------------------------------------
// Paths

QString parentPath(const QString &path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives the empty text. Climbing further
    // from the empty text stays there.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString appendComponent(const QString &path, const QString &component)
{
    // An empty base adds no slash, which would turn a relative path into an absolute one. A base
    // of "/" gets no second slash either.
    if (path.isEmpty())
        return component;
    return path.endsWith(QLatin1Char('/')) ? path + component : path + QLatin1Char('/') + component;
}

// ---------------------------------------------------------------------------
// Manifest items

QString mediaType(const QVariantMap &item)
{
    // Trimmed and lower-cased here, so the type tests below can compare against plain constants: "
    // Image/PNG" reads as image/png.
    return item.value(QStringLiteral("media-type")).toString().trimmed().toLower();
}

// A document the page can be built from; an item without a type is taken
// for one.
bool isContentDocument(const QVariantMap &item)
{
    const QString type = mediaType(item);
    return type.isEmpty() || type == u"application/xhtml+xml" || type == u"text/html" || type == u"image/svg+xml";
}

bool isPicture(const QVariantMap &item)
{
    // Wider than isShownPicture(): image/tiff is a picture here but not one the page shows
    // directly. SVG is left out because it is handled as a document.
    const QString type = mediaType(item);
    return type.startsWith(QLatin1String("image/")) && type != u"image/svg+xml";
}

// A picture the page can show itself; other kinds need their fallback.
bool isShownPicture(const QVariantMap &item)
{
    static const QSet<QString> types{QStringLiteral("image/jpeg"), QStringLiteral("image/jpg"),
                                     QStringLiteral("image/png"),  QStringLiteral("image/gif"),
                                     QStringLiteral("image/webp"), QStringLiteral("image/bmp")};
    return types.contains(mediaType(item));
}

// ---------------------------------------------------------------------------
// url() references of a style sheet

struct CssUrl {
    QString quote;   // the quotation mark it is written with, if any
    QString path;    // decoded, without query and fragment
    QString suffix;  // "?…" or "#…" as written
    bool isRelative() const
    {
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
        // An empty path, as left by a reference that is only a fragment, is not relative and stays
        // untouched. Neither is "/x.png" nor "data:…", while "img/x.png" is.
        return !path.isEmpty() && !path.startsWith(QLatin1Char('/')) && !scheme.match(path).hasMatch();
    }
};

CssUrl cssUrl(const QString &reference)
{
    CssUrl url;
    QString inner = reference.trimmed();
    // The length test matters for a lone quotation mark, which would otherwise count as its own
    // partner.
    if (inner.size() >= 2 && (inner.front() == u'"' || inner.front() == u'\'') && inner.back() == inner.front()) {
        url.quote = inner.front();
        inner = inner.mid(1, inner.size() - 2);
    }
    // Cut before decoding, so an encoded "#" in a file name is not taken for a fragment:
    // a%23b.ttf?#iefix splits into the path a#b.ttf and the suffix ?#iefix.
    const qsizetype cut = inner.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0) {
        url.suffix = inner.mid(cut);
        inner.truncate(cut);
    }
    url.path = UrlText::percentDecoded(inner);
    return url;
}

// ---------------------------------------------------------------------------
// CSS rules from the settings

QString colourRule(const QString &colour)
{
    // The setting holds the colour without its "#": ff0000 becomes color : #ff0000. An empty
    // setting makes no rule, so the book's colour stands.
    return colour.isEmpty() ? QStringLiteral("") : QStringLiteral("color : #%1 !important;").arg(colour);
}

QString backgroundRule(const QString &colour)
{
    return colour.isEmpty() ? QStringLiteral("")
                            : QStringLiteral("background-color: #%1 !important;").arg(colour);
}

// Only a font file below the user's cache folder is served to the page.
// Any other font applies by its family name, which the web engine finds
// among the installed fonts: a rule whose file cannot load would hide it.
QString fontFaceRule(const QString &font, const QString &fontPath)
{
    if (font.isEmpty() || fontPath.isEmpty() || JOVURLProtocol::servedFontFile(fontPath).isNull())
        return QStringLiteral("");
    return QStringLiteral("@font-face { font-family:'%1'; src: url('%2'); }")
        .arg(font, JOVURLProtocol::fontURL(fontPath));
}

// The family applies with or without a font file of its own.
QString fontRule(const QString &font, const QString &weight)
{
    const QString family = QStringLiteral("font-family : '%1', serif !important;").arg(font);
    if (!font.isEmpty() && !weight.isEmpty())
        return QStringLiteral("%1 font-weight: %2 !important;").arg(family, weight);
    if (!font.isEmpty())
        return family;
    if (!weight.isEmpty())
        return QStringLiteral("font-weight: %1 !important;").arg(weight);
    return QStringLiteral("");
}

// A font setting that was never made reads as no font: a missing text must
// not name a font family ("(null)") that the page would then apply, while
// the empty text applies none.
QString fontSetting(const QVariant &value)
{
    // A QVariant holding a null QString need not report itself as null, hence the separate look at
    // the text.
    const bool missing = !value.isValid() || value.isNull()
        || (value.typeId() == QMetaType::QString && value.toString().isNull());
    return missing ? QStringLiteral("") : ObjectValue::description(value);
}

QString alignmentRule(int align)
{
    static const QString rule = QStringLiteral("text-align: %1 !important;");
    switch (align) {
    case 0:
        return rule.arg(QStringLiteral("left"));
    case 1:
        return rule.arg(QStringLiteral("center"));
    case 2:
        return rule.arg(QStringLiteral("right"));
    case 3:
        // arg() fills both places marked %1 in one go. text-align-last stretches the last line of
        // a paragraph too, which plain justification leaves short.
        return QStringLiteral("text-align: %1 !important;text-align-last: %1 !important;word-break : normal !important")
            .arg(QStringLiteral("justify"));
    default:
        // 4 keeps the book's own alignment; other values make no rule either.
        return QStringLiteral("");
    }
}

QString emRule(const char *property, double value)
{
    // Zero stands for no setting and makes no rule, so the book's own spacing stays. A value of
    // 1.5 for line-height gives "line-height: 1.500000em !important;".
    if (value == 0)
        return QStringLiteral("");
    return QStringLiteral("%1: %2em !important;").arg(QLatin1String(property), QString::number(value, 'f', 6));
}

} // namespace

// ---------------------------------------------------------------------------

JOVSpinePageBuilder::JOVSpinePageBuilder()
    : JOVSpinePageBuilder(QString(), QString(), JOVURLProtocol::scriptURL())
{
    // A template that cannot be read stays null. stringWithFormat() answers a null format with a
    // null text, so such a page is refused later rather than shown blank.
    const auto read = [](const QString &path) {
        const std::optional<QByteArray> bytes = FileSystem::readFile(path);
        return bytes ? QString::fromUtf8(*bytes) : QString();
    };
    m_strTemplateHtml = read(QStringLiteral(":/kavo/template.html"));
    m_strTemplateOrgHtml = read(QStringLiteral(":/kavo/template_org.html"));
}

JOVSpinePageBuilder::JOVSpinePageBuilder(const QString &templateHtml, const QString &templateOrgHtml,
                                         const QString &jsPath)
    : m_strTemplateHtml(templateHtml)
    , m_strTemplateOrgHtml(templateOrgHtml)
    , m_JsPath(jsPath)
    , m_gDataMgr(DataManager::sharedManager())
{
}

// The parser is used again by readBookText() for each file, so it must stay alive while pages are
// built, tasks from pageTask() included. A null parser leaves the spine empty, and _checkSpine()
// then turns down every number.
void JOVSpinePageBuilder::setBook(const std::shared_ptr<JOVePubContent> &content, const JOVePubParser *parser)
{
    m_content = content;
    m_epubParser = parser;
    const QVariantMap dictEpub = parser ? parser->dictEpub() : QVariantMap();
    m_spine = ReadingSpine::items(dictEpub);
    m_manifest = dictEpub.value(QStringLiteral("manifest")).toMap();
    strRootPath = parser ? parser->strContentRootPath() : QString();
    // Files are served from the whole unpacked book when the package
    // document lies inside it, else from the package document's folder.
    const QString bookFolder = content ? content->ContentPath() : QString();
    // The cleaned path is what later checks of files are made against, both in readBookText() and
    // in _fontFaceFix().
    m_bookFolder = QDir::cleanPath(FileSystem::isInside(bookFolder, strRootPath) ? bookFolder : strRootPath);
}

void JOVSpinePageBuilder::trace(int bit, int line, const char *method, const QString &message) const
{
    JOVTrace::print(m_Debug, bit, line, method, message);
}

bool JOVSpinePageBuilder::_checkSpine(int spine) const
{
    // spineFile() indexes the list without a check of its own, so callers have to pass this test
    // first.
    return spine >= 0 && spine < m_spine.size();
}

// The decoded path of the item's file; null when it leads out of the book.
QString JOVSpinePageBuilder::spineFilePath(const QVariantMap &item) const
{
    // Only the manifest's address is encoded; the book's folder is a plain
    // path that may itself hold "+" or "%".
    const QString href = item.value(QStringLiteral("href")).toString();
    const QString path = appendComponent(strRootPath, UrlText::percentDecoded(href));
    return FileSystem::resolveInside(m_bookFolder, QString(), QDir::cleanPath(path));
}

std::optional<JOVSpinePageBuilder::SpineFile> JOVSpinePageBuilder::spineFile(int spine) const
{
    const QString idref = m_spine.at(spine).toMap().value(QStringLiteral("idref")).toString();
    // An entry that names no manifest item has nothing to show, and the build ends with a null
    // page.
    if (idref.isNull() || !m_manifest.contains(idref))
        return std::nullopt;
    QVariantMap item = m_manifest.value(idref).toMap();
    QVariantMap picture;
    // Remembers the items visited, so a chain that leads back, such as a to b to a, ends instead
    // of looping for ever.
    QSet<QString> seen{idref};
    // The first item of the fallback chain the page can show stands: a
    // picture is shown as itself, its fallback is for readers that cannot.
    while (!isContentDocument(item)) {
        if (isShownPicture(item)) {
            picture = item;
            break;
        }
        // The first picture of an undisplayable kind is kept as a last resort, in case the chain
        // ends without a document or a better picture.
        if (picture.isEmpty() && isPicture(item))
            picture = item;
        const QString next = item.value(QStringLiteral("fallback")).toString();
        // The chain also ends at a fallback the manifest does not list; item then stays at the
        // last one reached.
        if (next.isEmpty() || seen.contains(next) || !m_manifest.contains(next))
            break;
        seen.insert(next);
        item = m_manifest.value(next).toMap();
    }
    SpineFile file;
    // A PNG is used as a picture at once. A TIFF with an XHTML fallback ends on the document,
    // which wins over the remembered TIFF. A TIFF with no fallback is kept as the picture. When no
    // picture was met and no document found, the spine's own item is read.
    if ((isContentDocument(item) && !isShownPicture(picture)) || picture.isEmpty()) {
        // A kind the engine does not know is read as a document, as ever.
        file.path = spineFilePath(isContentDocument(item) ? item : m_manifest.value(idref).toMap());
    } else {
        file.path = spineFilePath(picture);
        file.picture = true;
    }
    // The file lies outside the book's folder, so the entry is treated as having no file.
    if (file.path.isNull())
        return std::nullopt;
    return file;
}

QString JOVSpinePageBuilder::spineText(const SpineFile &file) const
{
    if (!file.picture)
        return readBookText(file.path);
    // The null text makes _htmlToXPath() give up, so a missing picture fails the build instead of
    // giving a page with a broken image.
    if (!QFileInfo(file.path).isFile())
        return QString();
    // The page lies next to the picture, which it shows whole.
    const QString source = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file.path).fileName()));
    // arg() sees a placeholder only where a digit follows the percent sign, so the 100% in the
    // style is left alone.
    return QStringLiteral("<html><head></head><body><img src=\"%1\" alt=\"\" style=\"display: block; margin: 0 auto; "
                          "max-width: 100%; max-height: 95vh; object-fit: contain;\"/></body></html>")
        .arg(source);
}

// The file's text when it lies inside the book and is UTF-8; null otherwise.
QString JOVSpinePageBuilder::readBookText(const QString &path) const
{
    // Reads the path that was checked, never the one asked for.
    const QString checked = m_epubParser ? FileSystem::resolveInside(m_bookFolder, QString(), QDir::cleanPath(path))
                                         : QString();
    if (checked.isNull())
        return QString();
    return m_epubParser->getFileContent(checked);
}

std::optional<JOVSpinePageBuilder::Settings> JOVSpinePageBuilder::storedSettings() const
{
    const std::optional<QVariantMap> book = m_gDataMgr->getContentInfo(m_content);
    // A book without a stored record reads as an empty map, so each key then gives an invalid
    // value for the conversions to handle.
    const QVariantMap stored = book.value_or(QVariantMap());
    // The choice is made for the whole set: values come either all from the global settings or all
    // from the book's record, never mixed key by key.
    if (ObjectValue::boolValue(stored.value(DataManager::UseGlobalConfigKey))) {
        DataManager *manager = m_gDataMgr.get();
        return settingsFrom([manager](const QString &key) { return manager->getGlobalConfig(key); });
    }
    return settingsFrom([&stored](const QString &key) { return stored.value(key); });
}

// Maps stored keys to fields through a lookup function, so the global and the per-book store share
// one set of conversions. The function is called only during this call, which is why the callers
// may capture local objects.
JOVSpinePageBuilder::Settings JOVSpinePageBuilder::settingsFrom(const std::function<QVariant(const QString &)> &value)
{
    Settings settings;
    settings.keepBookStyle = ObjectValue::boolValue(value(DataManager::KeepBookStyleKey));
    settings.fontSize = ObjectValue::intValue(value(DataManager::FontSizeKey));
    settings.textAlign = ObjectValue::intValue(value(DataManager::TextAlignKey));
    settings.fontColor = ObjectValue::description(value(DataManager::FontColorKey));
    settings.backColor = ObjectValue::description(value(DataManager::BackColorKey));
    settings.font = fontSetting(value(DataManager::FontKey));
    settings.fontPath = fontSetting(value(DataManager::FontPathKey));
    settings.fontWeight = fontSetting(value(DataManager::FontWeightKey));
    settings.lineHeight = ObjectValue::doubleValue(value(DataManager::LineHeightKey));
    settings.paraMargin = ObjectValue::doubleValue(value(DataManager::ParagraphMarginKey));
    settings.paraIndent = ObjectValue::doubleValue(value(DataManager::ParagraphIndentKey));
    return settings;
}

// The counterpart for a configuration object, used by the preview. A field added to one overload
// has to be added to the other, or the preview and the loaded page will differ.
JOVSpinePageBuilder::Settings JOVSpinePageBuilder::settingsFrom(const JOVePubConfig &config)
{
    Settings settings;
    settings.keepBookStyle = config.KeepBookStyle();
    settings.fontSize = config.FontSize();
    settings.textAlign = config.TextAlign();
    settings.fontColor = ObjectValue::description(config.FontColor());
    settings.backColor = ObjectValue::description(config.BackColor());
    settings.font = fontSetting(config.Font());
    settings.fontPath = fontSetting(config.FontPath());
    settings.fontWeight = fontSetting(config.FontWeight());
    settings.lineHeight = config.LineHeight();
    settings.paraMargin = config.ParagraphMargin();
    settings.paraIndent = config.ParagraphIndent();
    return settings;
}

int JOVSpinePageBuilder::pageWidth(const JOVWebView &webView)
{
    // With page type 2 each page gets half of the split width, so a width of 1000 lays out pages
    // of 500.
    return webView.pageType() == 2 ? webView.splitWidth() / 2 : webView.splitWidth();
}

bool JOVSpinePageBuilder::_loadHTMLWebView(JOVWebView *webView, int spine)
{
    if (!webView || !_checkSpine(spine))
        return false;
    // A load still under way is stopped before the build starts, as building reads and parses
    // files on the spot.
    if (webView->isLoading())
        webView->stopLoading();
    const QString html = _htmlAtSpine(spine, pageWidth(*webView));
    // The base paths and the font size are members that _htmlAtSpine() has just set, so they must
    // be read after it. A failed build passes a null page, which loadBuiltPage() refuses.
    return loadBuiltPage(webView, spine, BuiltPage{html, strBaseHtmlPath, strBaseOrgHtmlPath, m_nFontSize});
}

bool JOVSpinePageBuilder::loadBuiltPage(JOVWebView *webView, int spine, const BuiltPage &page)
{
    // The spine number is checked again because the page may have been built earlier by a task,
    // and another book may have been set since.
    if (!webView || !_checkSpine(spine))
        return false;
    if (webView->isLoading())
        webView->stopLoading();
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("Make Content end"));
    // Refused before any member or view setting changes, so the builder keeps the paths of the
    // page before.
    if (page.html.isNull())
        return false;
    // A task writes these values into its own copy of the builder. Taking them from the result
    // brings this builder in line with the page now shown.
    strBaseHtmlPath = page.basePath;
    strBaseOrgHtmlPath = page.orgPath;
    m_nFontSize = page.fontSize;
    trace(TraceErrors, __LINE__, __func__, QStringLiteral("Write to file end"));
    // The view gets its spine number and paths before the load begins, so whatever the load sets
    // off finds the new values.
    webView->setCurrentSpine(spine);
    webView->setStrPath(strBaseHtmlPath);
    webView->setStrOrgPath(strBaseOrgHtmlPath);
    webView->setDebug(m_Debug);
    webView->setDefaultFontSize(100);
    trace(TraceErrors, __LINE__, __func__,
          QStringLiteral("Request  loading file %1, %2, path=%3")
              .arg(int(webView->isLoading()))
              .arg(int(webView->isHidden()))
              .arg(webView->strPath()));
    webView->loadHTMLString(page.html, strBaseHtmlPath, m_bookFolder);
    return true;
}

std::function<JOVSpinePageBuilder::BuiltPage()> JOVSpinePageBuilder::pageTask(int spine, int width) const
{
    JOVSpinePageBuilder copy = *this;
    // The worker needs neither the settings store nor the content record.
    copy.m_gDataMgr.reset();
    copy.m_content.reset();
    // The settings are read now, while the store is at hand. The copy has let go of it, and
    // htmlAtSpine() works from the settings it is given.
    const std::optional<Settings> settings = storedSettings();
    // The function owns its copy and is mutable because htmlAtSpine() writes the paths, the style
    // sheet folder and the font size into it. This builder's members are not touched by the task.
    return [copy = std::move(copy), settings, spine, width]() mutable {
        // The build must run first, since the next line reads the members it sets.
        const QString html = copy.htmlAtSpine(spine, width, settings);
        return BuiltPage{html, copy.strBaseHtmlPath, copy.strBaseOrgHtmlPath, copy.m_nFontSize};
    };
}

QString JOVSpinePageBuilder::_htmlAtSpine(int spine, int width)
{
    if (!_checkSpine(spine))
        return QString();
    return htmlAtSpine(spine, width, storedSettings());
}

// The settings must hold a value, as they are read without a test. The spine number is checked
// here as well because tasks from pageTask() call this directly.
QString JOVSpinePageBuilder::htmlAtSpine(int spine, int width, const std::optional<Settings> &settings)
{
    if (!_checkSpine(spine))
        return QString();
    const std::optional<SpineFile> file = spineFile(spine);
    if (!file)
        return QString();
    strBaseOrgHtmlPath = JOVURLProtocol::percentEncodedPath(file->path);
    // The page's address is the file's with .html added, as in ch1.xhtml.html. It stays in the
    // same folder, so relative links and pictures in the body resolve as they did in the book's
    // file.
    strBaseHtmlPath = strBaseOrgHtmlPath + QStringLiteral(".html");
    // Must be set before linkedCss() runs, which resolves the style sheet links and rebases their
    // url() references against this folder.
    m_cssFolder = parentPath(file->path);
    const QString html = spineText(*file);
    // A file that could not be read arrives as a null text and gives no parts, which ends the
    // build with a null page.
    const std::optional<HeadBody> parts = _htmlToXPath(html);
    if (!parts)
        return QString();
    if (parts->head_attr.contains(QStringLiteral("line-height")))
        trace(TraceErrors, __LINE__, __func__, QStringLiteral("line-height exists"));
    const QString css = linkedCss(html);
    m_nFontSize = settings->fontSize;
    return pageHtml(*parts, css, *settings, width);
}

QString JOVSpinePageBuilder::GetCurrentHtmlForPreview(const std::shared_ptr<JOVePubConfig> &config,
                                                      const std::shared_ptr<JOVePubConfig> &GlobalConfig, int width,
                                                      const JOVWebView *mainWebView)
{
    // Without a main view the number is -1, which _checkSpine() turns down, so the preview is
    // null.
    const int spine = mainWebView ? mainWebView->currentSpine() : -1;
    if (!_checkSpine(spine))
        return QString();
    return _htmlAtSpineWithConfig(config, GlobalConfig, spine, width);
}

QString JOVSpinePageBuilder::_htmlAtSpineWithConfig(const std::shared_ptr<JOVePubConfig> &config,
                                                    const std::shared_ptr<JOVePubConfig> &GlobalConfig, int spine,
                                                    int width)
{
    if (!_checkSpine(spine) || !config)
        return QString();
    // The global configuration is used only when the book's asks for it and one was passed in;
    // otherwise the book's own applies.
    const std::shared_ptr<JOVePubConfig> &source = config->UseGlobalConfig() && GlobalConfig ? GlobalConfig : config;
    const std::optional<SpineFile> file = spineFile(spine);
    if (!file)
        return QString();
    // Here the base is the folder itself and not a page address as in htmlAtSpine().
    // strBaseOrgHtmlPath and m_nFontSize keep their earlier values.
    strBaseHtmlPath = parentPath(file->path);
    m_cssFolder = strBaseHtmlPath;
    const QString html = spineText(*file);
    const std::optional<HeadBody> parts = _htmlToXPath(html);
    if (!parts)
        return QString();
    return pageHtml(*parts, linkedCss(html), settingsFrom(*source), width);
}

QString JOVSpinePageBuilder::linkedCss(const QString &html) const
{
    QString css = QStringLiteral("");
    // The sheets are joined in the order of their links, because between rules of equal weight the
    // later one wins.
    for (const QString &href : _htmlToHeadLink(html).value_or(QStringList())) {
        // The link is decoded and resolved against the document's folder. readBookText() then
        // checks that the outcome lies in the book, and a sheet that cannot be read is skipped
        // without failing the page.
        const QString sheet = readBookText(_pathFix(m_cssFolder, UrlText::percentDecoded(href)));
        if (sheet.isNull())
            continue;
        // The font check goes first, because it resolves the addresses as the sheet wrote them
        // against the sheet's own folder. After rebasing they are relative to the document's
        // folder and would be looked up in the wrong place.
        css += rebasedUrls(_fontFaceFix(sheet, href), sheetFolder(href));
        if (css.contains(QStringLiteral("line-height")))
            trace(TraceErrors, __LINE__, __func__, QStringLiteral("css , line-height exists"));
    }
    return css;
}

// A spread's page web views differ in shape: one that shows a single page
// is narrower than high, one that shows (or counts) both pages is wider. A
// book whose style sheet picks fonts by orientation would then show one
// text in two fonts and count pages in a font the reader never sees. Its
// orientation is the reading area's, the same for every view of a layout.
QString JOVSpinePageBuilder::settledOrientation(const QString &css, bool landscape)
{
    static const QRegularExpression condition(QStringLiteral("\\(\\s*orientation\\s*:\\s*(portrait|landscape)\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Most of the work is spared for sheets that do not mention the word at all.
    if (!css.contains(QLatin1String("orientation"), Qt::CaseInsensitive))
        return css;
    QString settled;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = condition.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // With landscape true, a landscape condition holds and a portrait one does not; with false
        // it is the other way round.
        const bool holds = (match.captured(1).compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0) == landscape;
        settled += css.mid(from, match.capturedStart() - from);
        // Always true, or a pair that no viewport meets at once.
        settled += holds ? QStringLiteral("(min-width: 0px)")
                         : QStringLiteral("(orientation: portrait) and (orientation: landscape)");
        from = match.capturedEnd();
    }
    return settled + css.mid(from);
}

bool JOVSpinePageBuilder::typesetsMath(const QString &bodyHtml)
{
    // <math>, also written with a namespace prefix (<m:math>).
    static const QRegularExpression math(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?math[\\s/>]"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The plain search comes before the pattern, and the question whether the typesetter is
    // installed is only asked for a body that has the element.
    return bodyHtml.contains(QLatin1String("math"), Qt::CaseInsensitive) && math.match(bodyHtml).hasMatch()
        && JOVURLProtocol::mathTypesetterInstalled();
}

QString JOVSpinePageBuilder::pageHtml(const HeadBody &rawParts, const QString &rawCss, const Settings &settings,
                                      int width) const
{
    HeadBody parts = rawParts;
    parts.head_attr = settledOrientation(parts.head_attr, m_landscape);
    // The script goes in front of the book's own head elements and is added only to pages with
    // maths, so other pages do not load it.
    if (typesetsMath(parts.body_html))
        parts.head_attr = QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>\n")
                              .arg(JOVURLProtocol::mathScriptURL()) + parts.head_attr;
    const QString css = settledOrientation(rawCss, m_landscape);
    // The arguments fill the template's placeholders strictly in order. A template with more or
    // fewer than these ten makes stringWithFormat() return null, so template and list must change
    // together.
    if (settings.keepBookStyle) {
        return withRootAttributes(m_strTemplateOrgHtml,
                                  stringWithFormat(m_strTemplateOrgHtml,
                                                   {parts.head_attr, css, settings.fontSize, QStringLiteral(""), width,
                                                    width, width, m_JsPath, parts.body_attr, parts.body_html}),
                                  parts.html_attr);
    }
    // The same background rule fills several places of the template and is empty when no colour is
    // set.
    const QString background = backgroundRule(settings.backColor);
    const QString fontFace = fontFaceRule(settings.font, settings.fontPath);
    // The full template takes 24 arguments, matched by position as above. The line height setting
    // is doubled on its way to em: 0.75 gives 1.500000em, and 0 gives no rule.
    return withRootAttributes(m_strTemplateHtml, stringWithFormat(
        m_strTemplateHtml,
        {parts.head_attr, css, background, settings.fontSize, background, background, background, width, width, width,
         colourRule(settings.fontColor), background, fontFace,
         fontRule(settings.font, settings.fontWeight), QStringLiteral("#000FFFF"),
         alignmentRule(settings.textAlign), emRule("line-height", settings.lineHeight * 2),
         emRule("margin-bottom", settings.paraMargin), emRule("text-indent", settings.paraIndent), QStringLiteral(""),
         QStringLiteral(""), m_JsPath, parts.body_attr, parts.body_html}), parts.html_attr);
}

// The template's own root element, which comes before any argument, takes
// the book's root attributes.
QString JOVSpinePageBuilder::withRootAttributes(const QString &format, const QString &page, const QString &attributes)
{
    if (page.isNull() || attributes.isEmpty())
        return page;
    const qsizetype root = format.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    // The position is found in the template but used in the finished page. The two agree only
    // while no placeholder stands before the root element, so a percent sign there leaves the page
    // unchanged.
    if (root < 0 || format.left(root).contains(QLatin1Char('%')) || root + 5 >= format.size())
        return page;
    const QChar after = format.at(root + 5);
    // The name must end right here: a longer one that merely begins with "html" is not the root
    // element. The 5 is the length of "<html".
    if (after != u'>' && !after.isSpace())
        return page;
    return page.left(root + 5) + attributes + page.mid(root + 5);
}

std::optional<JOVSpinePageBuilder::HeadBody> JOVSpinePageBuilder::_htmlToXPath(const QString &html)
{
    // Null means that the file could not be read and yields no parts. An empty text does get
    // parts, with nothing in them.
    if (html.isNull())
        return std::nullopt;
    HeadBody parts;
    parts.head_attr = QStringLiteral("");
    parts.body_attr = QStringLiteral("");
    parts.html_attr = QStringLiteral("");
    const QString svg = svgRoot(html);
    // The SVG becomes the whole body, and head and attributes stay empty. Its style sheets come by
    // way of _htmlToHeadLink().
    if (!svg.isNull()) {
        parts.body_html = svg;
        return parts;
    }
    XmlDocument document;
    // When the parse fails the head and attributes stay empty, but the body below is still taken
    // from the source text.
    if (parseHtml(html, document)) {
        parts.head_attr = headText(document);
        parts.body_attr = bodyAttributes(document);
        parts.html_attr = rootAttributes(document);
    }
    parts.body_html = bodyHtml(html);
    return parts;
}

std::optional<QStringList> JOVSpinePageBuilder::_htmlToHeadLink(const QString &html)
{
    if (html.isNull())
        return std::nullopt;
    // An SVG has no head to search, so its sheets come from the instructions before the root.
    if (startsWithSvg(html))
        return svgStyleSheets(html);
    QStringList links;
    XmlDocument document;
    if (!parseHtml(html, document))
        return links;
    // Only the sheets a browser applies: persistent ones (no title) and the
    // preferred set (the first title met). Alternate sheets (a night look,
    // a horizontal sheet beside a vertical one) are the reader's to choose.
    QString preferred;
    for (xmlNodePtr link : query(document, "/html/head/link")) {
        const QString type = property(link, "type");
        const QString href = property(link, "href");
        // A link without a type attribute is not collected here; headText() leaves it among the
        // page's head elements.
        if (type != QStringLiteral("text/css") || href.isNull())
            continue;
        // The whole value must be "stylesheet", so "alternate stylesheet" does not pass.
        if (property(link, "rel").trimmed().compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) != 0)
            continue;
        const QString title = property(link, "title");
        if (!title.isEmpty()) {
            // With links titled day, night and untitled, in that order, day becomes the preferred
            // set: the first and third links are kept and night is passed over.
            if (preferred.isNull())
                preferred = title;
            else if (title != preferred)
                continue;
        }
        links.append(href);
    }
    return links;
}

QString JOVSpinePageBuilder::sheetFolder(const QString &cssPath) const
{
    if (cssPath.isEmpty())
        return m_cssFolder;
    // With the document in /b/text, the link ../css/a.css leads to /b/css/a.css and so to the
    // folder /b/css.
    return parentPath(_pathFix(m_cssFolder, UrlText::percentDecoded(cssPath)));
}

QString JOVSpinePageBuilder::rebasedUrls(const QString &css, const QString &folder) const
{
    // References of a sheet in the document's own folder resolve correctly as they stand.
    if (QDir::cleanPath(folder) == QDir::cleanPath(m_cssFolder))
        return css;
    QString result;
    qsizetype done = 0;
    while (true) {
        const qsizetype open = css.indexOf(QLatin1String("url("), done, Qt::CaseInsensitive);
        // A reference runs to the next closing bracket. When none follows, the loop ends and the
        // rest of the sheet is copied unchanged.
        const qsizetype close = open < 0 ? -1 : css.indexOf(QLatin1Char(')'), open + 4);
        if (close < 0)
            break;
        const qsizetype start = open + 4;
        result += QStringView(css).mid(done, start - done);
        const QString reference = css.mid(start, close - start);
        const CssUrl url = cssUrl(reference);
        if (url.isRelative()) {
            // The sheet's text ends up inside the page, so its references have to start from the
            // document's folder. With the sheet in /b/css and the document in /b/text, a.png
            // becomes ../css/a.png.
            const QString target = _pathFix(folder, url.path);
            // The path was decoded by cssUrl(), so it is encoded again; slashes are exempt to keep
            // the folders apart.
            const QString relative =
                QString::fromLatin1(QUrl::toPercentEncoding(QDir(m_cssFolder).relativeFilePath(target), "/"));
            result += url.quote + relative + url.suffix + url.quote;
        } else {
            result += reference;
        }
        // Resumes at the closing bracket itself, which is copied along with the next stretch of
        // text.
        done = close;
    }
    result += QStringView(css).mid(done);
    return result;
}

QString JOVSpinePageBuilder::_fontFaceFix(const QString &css, const QString &cssPath) const
{
    // Rules are found in the untouched css and removed from this copy, so a removal does not
    // disturb the loop.
    QString result = css;
    QStringList accepted;
    const QString folder = sheetFolder(cssPath);
    for (const QString &rule : JOVUtil::subStringToArray(css, QStringLiteral("@font-face"), QStringLiteral("}"), true)) {
        const QString reference = JOVUtil::subString(rule, QStringLiteral("url("), QStringLiteral(")"), false);
        // A reference that has already passed needs no second look at the file system.
        if (accepted.contains(reference))
            continue;
        const CssUrl url = cssUrl(reference);
        // A font written into the sheet needs no file.
        if (url.path.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            accepted.append(reference);
            continue;
        }
        const QString fontPath = _pathFixFont(folder, url.path);
        // The file has to lie in the book's folder as well as exist. A rule that fails either test
        // is taken out of the sheet.
        const bool inside = !FileSystem::resolveInside(m_bookFolder, QString(), QDir::cleanPath(fontPath)).isNull();
        if (inside && QFileInfo(fontPath).isFile()) {
            accepted.append(reference);
            continue;
        }
        result.remove(rule);
        trace(TraceProgress, __LINE__, __func__, QStringLiteral("%1 경로에 폰트파일이 존재하지 않습니다.").arg(fontPath));
    }
    // A column break property is turned into its paged form: -webkit-column-break-before becomes
    // page-break-before.
    return result.replace(QStringLiteral("-webkit-column-break"), QStringLiteral("page-break"));
}

QString JOVSpinePageBuilder::_pathFix(const QString &basePath, const QString &subPath)
{
    // The base may be a folder or a file. Anything that is not an existing folder counts as a
    // file, and its parent is used.
    QString path = QFileInfo(basePath).isDir() ? basePath : parentPath(basePath);
    // From /b/text, "../css//a.css" climbs to /b, skips the empty piece and ends at /b/css/a.css.
    // Nothing here stops a path from climbing out of the book, so callers check the result before
    // they read it.
    for (const QString &piece : subPath.split(QLatin1Char('/'))) {
        if (piece == QStringLiteral(".."))
            path = parentPath(path);
        else if (!piece.isEmpty())
            path = appendComponent(path, piece);
    }
    return path;
}

int JOVSpinePageBuilder::argumentCount(const QString &format)
{
    int count = 0;
    // Counts just the two conversions that take an argument. It must agree with stringWithFormat()
    // on what these are.
    for (qsizetype at = 0; at + 1 < format.size(); ++at) {
        if (format.at(at) != QLatin1Char('%'))
            continue;
        const QChar conversion = format.at(at + 1);
        if (conversion == QLatin1Char('@') || conversion == QLatin1Char('d'))
            ++count;
        // Steps over the character after the percent sign, so "%%d" is read as an escaped percent
        // sign and a plain d, and counts nothing.
        ++at;
    }
    return count;
}

QString JOVSpinePageBuilder::stringWithFormat(const QString &format, const QVariantList &arguments)
{
    // This test is what keeps arguments.at() below within the list. Too many arguments are refused
    // just like too few.
    if (format.isNull() || argumentCount(format) != arguments.size())
        return QString();
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype at = 0; at < format.size(); ++at) {
        const QChar c = format.at(at);
        // A percent sign at the very end has no conversion after it and is copied as it is.
        if (c != QLatin1Char('%') || at + 1 >= format.size()) {
            result += c;
            continue;
        }
        // The format "%d%% %@" with 50 and "a" gives "50% a". An unknown conversion is copied with
        // its percent sign. Inserted texts are not scanned again, so a percent sign in the book's
        // own text stays as written.
        const QChar conversion = format.at(++at);
        if (conversion == QLatin1Char('@'))
            result += arguments.at(next++).toString();
        else if (conversion == QLatin1Char('d'))
            result += QString::number(arguments.at(next++).toLongLong());
        else if (conversion == QLatin1Char('%'))
            result += QLatin1Char('%');
        else
            result += c + QString(conversion);
    }
    return result;
}
