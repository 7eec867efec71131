#include "JOVePubOPFParser.h"

namespace {

bool is(const QString &name, const char *element)
{
    return name == QLatin1String(element) || name == QLatin1String("opf:") + QLatin1String(element);
}

} // namespace

bool JOVePubOPFParser::isMetadataText(const QString &name)
{
    return name.contains(QLatin1String("dc:"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("opf:"), Qt::CaseInsensitive);
}

void JOVePubOPFParser::didStartElement(const QString &name, const QVariantMap &attributes)
{
    if (m_version.isNull() && is(name, "package") && attributes.contains(QStringLiteral("version")))
        m_version = attributes.value(QStringLiteral("version")).toString();
    if (!startSection(name, attributes))
        startItem(name, attributes);
}

bool JOVePubOPFParser::startSection(const QString &name, const QVariantMap &attributes)
{
    if (is(name, "metadata")) {
        m_section = Metadata;
    } else if (is(name, "manifest")) {
        m_section = Manifest;
        m_dictDatas.insert(QStringLiteral("manifest"), QVariantMap());
    } else if (is(name, "spine")) {
        m_section = Spine;
        if (attributes.contains(QStringLiteral("toc")))
            m_dictDatas.insert(QStringLiteral("toc"), attributes.value(QStringLiteral("toc")));
    } else if (is(name, "guide")) {
        m_section = Guide;
        m_dictDatas.insert(QStringLiteral("guide"), QVariantMap());
    } else {
        return false;
    }
    return true;
}

void JOVePubOPFParser::startItem(const QString &name, const QVariantMap &attributes)
{
    switch (m_section) {
    case Metadata:
        if (isMetadataText(name)) {
            beginText(name);
        } else if (name.contains(QLatin1String("meta"), Qt::CaseInsensitive)) {
            const QString kind = attributes.value(QStringLiteral("name")).toString();
            if (kind == u"cover" || kind == u"thumbnail")
                m_dictDatas.insert(QStringLiteral("meta:cover"), attributes);
        }
        break;
    case Manifest:
        insertInto(QStringLiteral("manifest"), attributes.value(QStringLiteral("id")).toString(), attributes);
        break;
    case Spine:
        if (attributes.value(QStringLiteral("linear")).toString().toLower() != u"no")
            m_spine.append(attributes);
        break;
    case Guide:
        insertInto(QStringLiteral("guide"), attributes.value(QStringLiteral("type")).toString(), attributes);
        break;
    case None:
        break;
    }
}

// An item without the attribute that keys it is skipped.
void JOVePubOPFParser::insertInto(const QString &key, const QString &itemKey, const QVariantMap &attributes)
{
    if (itemKey.isNull())
        return;
    QVariantMap items = m_dictDatas.value(key).toMap();
    items.insert(itemKey, attributes);
    m_dictDatas.insert(key, items);
}

void JOVePubOPFParser::didEndElement(const QString &name)
{
    if (is(name, "metadata") || is(name, "manifest") || is(name, "guide")) {
        m_section = None;
    } else if (is(name, "spine")) {
        m_section = None;
        m_dictDatas.insert(QStringLiteral("spine"), m_spine);
        m_spine.clear();
    } else if (m_section == Guide) {
        // Only the first reference of the guide is taken.
        m_section = None;
    } else if (m_section == Metadata && isMetadataText(name) && !m_currElementName.isNull()
               && !m_currElementValue.isNull()) {
        m_dictDatas.insert(name, m_currElementValue);
        endText();
    }
}

void JOVePubOPFParser::foundCharacters(const QString &text)
{
    if (m_currElementName.isNull())
        return;
    QString piece = trimmedLineBreaks(text);
    piece.replace(u'\'', u'`');
    // A repeated element continues the text of the earlier one.
    if (m_currElementValue.isEmpty() && m_dictDatas.contains(m_currElementName))
        m_currElementValue = m_dictDatas.value(m_currElementName).toString();
    appendText(piece);
}
