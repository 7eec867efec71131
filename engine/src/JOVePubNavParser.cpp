/*
 * Sorts list items into one of two trees as the elements arrive, or into none, through m_tree, the
 * tree now being filled. A nav start stacks the current tree and picks another; its end takes the
 * stacked one back, so navs may nest. The end of the document publishes one tree.
 */
#include "JOVePubNavParser.h"

#include <QRegularExpression>

namespace {

const char *const XhtmlNamespace = "http://www.w3.org/1999/xhtml";
const char *const OpsNamespace = "http://www.idpf.org/2007/ops";

} // namespace

JOVePubNavParser::JOVePubNavParser(const QByteArray &data) : JOVePubTocParser(data)
{
    // Items outside every nav count as untyped.
    m_tree = &m_untypedTree;
}

JOVePubNavParser::Tree *JOVePubNavParser::treeForNav(const QVariantMap &attributes)
{
    QString type = attributeNS("type", OpsNamespace);
    // A document that forgets to declare the prefix still means it.
    if (type.isNull())
        type = attributes.value(QStringLiteral("epub:type")).toString();
    // An untyped nav goes on with the tree around it: inside the toc it adds there, inside a
    // dropped nav it stays dropped.
    if (type.isNull())
        return m_tree;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList tokens = type.split(space, Qt::SkipEmptyParts);
    // Only the first table of contents is taken.
    if (tokens.contains(QStringLiteral("toc")) && !m_tocSeen) {
        m_tocSeen = true;
        return &m_tocTree;
    }
    // Null makes the items of this nav start no entry; a second toc nav ends here too.
    return nullptr;
}

void JOVePubNavParser::didStartElement(const QString &, const QVariantMap &attributes)
{
    if (isElement("nav", XhtmlNamespace)) {
        m_navs.push_back(m_tree);
        m_tree = treeForNav(attributes);
    } else if (isElement("li", XhtmlNamespace)) {
        if (m_tree)
            beginEntry(QStringLiteral("jov_nav_%1").arg(m_tree->counter++), attributes);
    } else if (isElement("a", XhtmlNamespace)) {
        beginText(QStringLiteral("a"));
        setCurrentEntryValue(QStringLiteral("href"), decodedHref(attributes.value(QStringLiteral("href")).toString()));
        setCurrentEntryValue(QStringLiteral("page"), 0);
    }
}

void JOVePubNavParser::didEndElement(const QString &)
{
    // Navigation entries have no play order: document order stands.
    if (isElement("li", XhtmlNamespace)) {
        endEntry();
    } else if (isElement("a", XhtmlNamespace)) {
        endLabel();
    } else if (isElement("nav", XhtmlNamespace) && !m_navs.empty()) {
        m_tree = m_navs.back();
        m_navs.pop_back();
    }
}

void JOVePubNavParser::didEndDocument()
{
    // A toc nav wins even when it gave no entries.
    publish(m_tocSeen ? m_tocTree : m_untypedTree, false);
}
