#include "JOVePubTocParser.h"

#include "TextValue.h"

#include <algorithm>

namespace {

const QString NavPointKey = QStringLiteral("navPoint");
const QString PlayOrderKey = QStringLiteral("playOrder");
const QString DepthKey = QStringLiteral("depth");
const QString ParentIdKey = QStringLiteral("parent_id");

void sortByPlayOrder(QVariantList &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(PlayOrderKey).toInt() < b.toMap().value(PlayOrderKey).toInt();
    });
}

} // namespace

void JOVePubTocParser::didStartElement(const QString &name, const QVariantMap &attributes)
{
    if (name == u"navPoint") {
        QVariantMap entry = attributes;
        entry.insert(PlayOrderKey, TextValue::intValue(attributes.value(PlayOrderKey).toString()));
        // Every navPoint should carry an id; one without gets a private one
        // so that its children still find their parent.
        QString id = attributes.value(QStringLiteral("id")).toString();
        if (id.isNull())
            id = QStringLiteral("jov_ncx_%1").arg(m_unnamedEntries++);
        beginEntry(id, entry);
    } else if (name == u"text") {
        beginText(name);
    } else if (name == u"content") {
        setCurrentEntryValue(QStringLiteral("href"), decodedHref(attributes.value(QStringLiteral("src")).toString()));
        setCurrentEntryValue(QStringLiteral("page"), 0);
    }
}

void JOVePubTocParser::didEndElement(const QString &name)
{
    if (name == u"navPoint")
        endEntry(true);
    else if (name == u"text")
        endLabel();
}

void JOVePubTocParser::foundCharacters(const QString &text)
{
    if (!m_currElementName.isNull())
        appendText(trimmedLineBreaks(text));
}

void JOVePubTocParser::beginEntry(const QString &id, QVariantMap entry)
{
    if (m_currentTocID.isNull()) {
        entry.insert(DepthKey, 0);
    } else {
        entry.insert(DepthKey, m_dictDatas.value(m_currentTocID).toMap().value(DepthKey).toInt() + 1);
        entry.insert(ParentIdKey, m_currentTocID);
    }
    m_currentTocID = id;
    m_dictDatas.insert(id, entry);
}

void JOVePubTocParser::endEntry(bool sortTopLevel)
{
    if (m_currentTocID.isNull())
        return;
    QVariantMap entry = m_dictDatas.value(m_currentTocID).toMap();
    if (entry.contains(ParentIdKey)) {
        const QString parentId = entry.value(ParentIdKey).toString();
        QVariantMap parent = m_dictDatas.value(parentId).toMap();
        QVariantList children = parent.value(NavPointKey).toList();
        children.append(entry);
        parent.insert(NavPointKey, children);
        m_dictDatas.insert(parentId, parent);
        m_currentTocID = parentId;
        return;
    }
    if (entry.contains(NavPointKey)) {
        QVariantList children = entry.value(NavPointKey).toList();
        sortByPlayOrder(children);
        entry.insert(NavPointKey, children);
        m_dictDatas.insert(m_currentTocID, entry);
    }
    m_arrResults.append(entry);
    if (sortTopLevel)
        sortByPlayOrder(m_arrResults);
    m_currentTocID = QString();
}

void JOVePubTocParser::setCurrentEntryValue(const QString &key, const QVariant &value)
{
    if (m_currentTocID.isNull())
        return;
    QVariantMap entry = m_dictDatas.value(m_currentTocID).toMap();
    entry.insert(key, value);
    m_dictDatas.insert(m_currentTocID, entry);
}

void JOVePubTocParser::endLabel()
{
    if (m_currElementName.isNull() || m_currElementValue.isNull())
        return;
    // Labels outside any entry (document title, page lists) are dropped.
    setCurrentEntryValue(QStringLiteral("text"), m_currElementValue);
    endText();
}
