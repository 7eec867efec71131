/*
 * Gathers navigation entries from parser callbacks into a flat vector, linked by index, and
 * converts them to nested dictionaries when the document ends. A stack of open elements tells
 * which entry a label, target or child belongs to. Each beginEntry pushes exactly one stack item
 * and each endEntry pops one, even for skipped entries, so the two must stay paired.
 */
#include "JOVePubTocParser.h"

#include "TextValue.h"

#include <algorithm>

namespace {

const char *const NcxNamespace = "http://www.daisy.org/z3986/2005/ncx/";
const QString NavPointKey = QStringLiteral("navPoint");
const QString PlayOrderKey = QStringLiteral("playOrder");
const QString DepthKey = QStringLiteral("depth");
const QString ParentIdKey = QStringLiteral("parent_id");

// The stable sort leaves entries of equal play order in the order they had.
void sortByPlayOrder(QVariantList &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(PlayOrderKey).toInt() < b.toMap().value(PlayOrderKey).toInt();
    });
}

// The innermost open entry (not a skipped one), or -1.
int innermostEntry(const std::vector<int> &open)
{
    // With 0, 2 and -1 on the stack the answer is 2.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*it >= 0)
            return *it;
    }
    return -1;
}

} // namespace

void JOVePubTocParser::didStartElement(const QString &, const QVariantMap &attributes)
{
    if (isElement("navPoint", NcxNamespace)) {
        QVariantMap entry = attributes;
        // Replaces the attribute's string with an integer, so the results carry a number.
        entry.insert(PlayOrderKey, TextValue::intValue(attributes.value(PlayOrderKey).toString()));
        // Every navPoint should carry an id; one without gets a private one
        // so that its children still find their parent.
        QString id = attributes.value(QStringLiteral("id")).toString();
        if (id.isNull())
            id = QStringLiteral("jov_ncx_%1").arg(m_unnamedEntries++);
        beginEntry(id, entry);
    } else if (isElement("text", NcxNamespace)) {
        beginText(QStringLiteral("text"));
    } else if (isElement("content", NcxNamespace)) {
        setCurrentEntryValue(QStringLiteral("href"), decodedHref(attributes.value(QStringLiteral("src")).toString()));
        setCurrentEntryValue(QStringLiteral("page"), 0);
    }
}

void JOVePubTocParser::didEndElement(const QString &)
{
    if (isElement("navPoint", NcxNamespace))
        endEntry();
    else if (isElement("text", NcxNamespace))
        endLabel();
}

void JOVePubTocParser::foundCharacters(const QString &text)
{
    if (!m_currElementName.isNull())
        appendText(trimmedLineBreaks(text));
}

void JOVePubTocParser::didEndDocument()
{
    publish(m_ncxTree, true);
}

QString JOVePubTocParser::currentTocID() const
{
    if (!m_tree)
        return QString();
    const int current = innermostEntry(m_tree->open);
    return current < 0 ? QString() : m_tree->entries[size_t(current)].id;
}

void JOVePubTocParser::beginEntry(const QString &id, const QVariantMap &attributes)
{
    if (!m_tree)
        return;
    Tree &tree = *m_tree;
    // An entry inside one of the same id would make the table a loop.
    if (tree.openIds.value(id) > 0) {
        // The marker stands in for the skipped element. Without it, the element's end tag would
        // pop and close the ancestor instead.
        tree.open.push_back(-1);
        return;
    }
    Tree::Entry entry;
    entry.id = id;
    entry.values = attributes;
    // Must be looked up before the new entry is pushed, or it would find itself. Markers are
    // passed over, so a child of a skipped entry joins the nearest kept one.
    entry.parent = innermostEntry(tree.open);
    if (entry.parent < 0) {
        entry.values.insert(DepthKey, 0);
    } else {
        const Tree::Entry &parent = tree.entries[size_t(entry.parent)];
        // A top entry has depth 0, its child 1, and a grandchild 2.
        entry.values.insert(DepthKey, parent.values.value(DepthKey).toInt() + 1);
        entry.values.insert(ParentIdKey, parent.id);
    }
    // The size before push_back is the index the entry is about to get. Indices are stored rather
    // than pointers because growing the vector moves its entries.
    tree.open.push_back(int(tree.entries.size()));
    tree.entries.push_back(std::move(entry));
    ++tree.openIds[id];
}

void JOVePubTocParser::endEntry()
{
    if (!m_tree || m_tree->open.empty())
        return;
    Tree &tree = *m_tree;
    const int index = tree.open.back();
    tree.open.pop_back();
    if (index < 0)
        return;
    Tree::Entry &entry = tree.entries[size_t(index)];
    entry.closed = true;
    // Once the count is gone, a later entry outside this one may use the same id again.
    if (--tree.openIds[entry.id] == 0)
        tree.openIds.remove(entry.id);
    // Linking happens at the end tag. Siblings close one after another, so children and roots are
    // in document order.
    if (entry.parent >= 0)
        tree.entries[size_t(entry.parent)].children.push_back(index);
    else
        tree.roots.push_back(index);
}

void JOVePubTocParser::setCurrentEntryValue(const QString &key, const QVariant &value)
{
    // Labels and targets of a skipped entry, or outside entries, go nowhere.
    if (!m_tree || m_tree->open.empty() || m_tree->open.back() < 0)
        return;
    // Uses the top of the stack, not innermostEntry, so a skipped entry's label cannot overwrite
    // that of its parent.
    m_tree->entries[size_t(m_tree->open.back())].values.insert(key, value);
}

void JOVePubTocParser::endLabel()
{
    if (m_currElementName.isNull() || m_currElementValue.isNull())
        return;
    // Labels outside any entry (document title, page lists) are dropped.
    setCurrentEntryValue(QStringLiteral("text"), m_currElementValue);
    endText();
}

void JOVePubTocParser::publish(const Tree &tree, bool byPlayOrder)
{
    // Children always come after their parent, so building from the last
    // entry back gives every entry its finished children.
    std::vector<QVariantMap> finished(tree.entries.size());
    // The test runs before the decrement, so the unsigned index goes from size - 1 down to 0 and
    // an empty tree does no pass.
    for (size_t i = tree.entries.size(); i-- > 0;) {
        const Tree::Entry &entry = tree.entries[i];
        QVariantMap values = entry.values;
        // Entries without children get no "navPoint" key at all.
        if (!entry.children.empty()) {
            QVariantList children;
            children.reserve(qsizetype(entry.children.size()));
            for (int child : entry.children)
                children.append(finished[size_t(child)]);
            if (byPlayOrder && entry.parent < 0)
                sortByPlayOrder(children);
            values.insert(NavPointKey, children);
        }
        finished[i] = std::move(values);
    }
    // A later entry of the same id replaces an earlier one in dictDatas.
    for (size_t i = 0; i < tree.entries.size(); ++i)
        m_dictDatas.insert(tree.entries[i].id, finished[i]);
    m_arrResults.reserve(qsizetype(tree.roots.size()));
    for (int root : tree.roots)
        m_arrResults.append(finished[size_t(root)]);
    if (byPlayOrder)
        sortByPlayOrder(m_arrResults);
}
