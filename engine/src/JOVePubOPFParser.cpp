/*
 * Turns parse events into one result map, with m_section deciding what an element means: a text to
 * collect, a manifest or spine item, or a guide reference. A start tag first goes to startSection
 * and, when it opens no section, to startItem. Texts gather in foundCharacters and are stored by
 * didEndElement. The spine enters the map when it closes; the texts, titles, creators, manifest
 * and guide wait for didEndDocument, where all refinements are known.
 */
#include "JOVePubOPFParser.h"

namespace {

// The element's name as written, bare or with the "opf:" prefix (compared
// without building a text: this runs for every element of the package).
bool is(const QString &name, const char *element)
{
    const QLatin1String bare(element);
    if (name.size() == bare.size())
        return name == bare;
    // The size is tested first: for "manifest" the prefixed name must have 8 + 4 = 12 characters.
    return name.size() == bare.size() + 4 && name.startsWith(QLatin1String("opf:")) && QStringView(name).mid(4) == bare;
}

const QString TitleKey = QStringLiteral("dc:title");
const QString CreatorKey = QStringLiteral("dc:creator");

} // namespace

bool JOVePubOPFParser::isListed(const QString &name)
{
    return name == TitleKey || name == CreatorKey;
}

// Matches the prefix anywhere in the name and in either case, unlike isListed, which wants the
// exact name.
bool JOVePubOPFParser::isMetadataText(const QString &name)
{
    return name.contains(QLatin1String("dc:"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("opf:"), Qt::CaseInsensitive);
}

void JOVePubOPFParser::didStartElement(const QString &name, const QVariantMap &attributes)
{
    // Once set, the version stays: a later package element does not change it.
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
        // A second manifest starts over, so only the items of the last one are kept.
        m_manifest.clear();
        m_hasManifest = true;
    } else if (is(name, "spine")) {
        m_section = Spine;
        if (attributes.contains(QStringLiteral("toc")))
            m_dictDatas.insert(QStringLiteral("toc"), attributes.value(QStringLiteral("toc")));
    } else if (is(name, "guide")) {
        m_section = Guide;
        m_guide.clear();
        m_hasGuide = true;
    } else {
        // False hands the element to startItem as content of the open section.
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
            // Kept until the end tag, where a title is stored with it for matching against
            // refining metas.
            m_listedId = attributes.value(QStringLiteral("id")).toString();
        } else if (name.contains(QLatin1String("meta"), Qt::CaseInsensitive)) {
            const QString kind = attributes.value(QStringLiteral("name")).toString();
            // The whole attribute map is kept; the cover lookup takes the manifest id from its
            // "content".
            if (kind == u"cover" || kind == u"thumbnail")
                m_dictDatas.insert(QStringLiteral("meta:cover"), attributes);
            const QString refines = attributes.value(QStringLiteral("refines")).toString();
            if (attributes.value(QStringLiteral("property")).toString() == u"title-type" && refines.startsWith(u'#')) {
                beginText(name);
                // "#t1" gives the id "t1".
                m_refinedTitle = refines.mid(1);
            }
        }
        break;
    // Of two items with the same id the later replaces the earlier.
    case Manifest:
        // An item without an id is skipped.
        if (attributes.contains(QStringLiteral("id")))
            m_manifest.insert(attributes.value(QStringLiteral("id")).toString(), attributes);
        break;
    case Spine:
        // A missing attribute reads as an empty text, so the item counts as linear.
        if (attributes.value(QStringLiteral("linear")).toString().toLower() != u"no")
            m_spine.append(attributes);
        else
            m_nonLinearSpine.append(attributes);
        break;
    case Guide:
        if (attributes.contains(QStringLiteral("type")))
            m_guide.insert(attributes.value(QStringLiteral("type")).toString(), attributes);
        break;
    case None:
        break;
    }
}

void JOVePubOPFParser::didEndElement(const QString &name)
{
    if (is(name, "metadata") || is(name, "manifest") || is(name, "guide")) {
        m_section = None;
    } else if (is(name, "spine")) {
        m_section = None;
        m_dictDatas.insert(QStringLiteral("spine"), m_spine);
        m_spine.clear();
        if (!m_nonLinearSpine.isEmpty())
            m_dictDatas.insert(QStringLiteral("spine_nonlinear"), m_nonLinearSpine);
        m_nonLinearSpine.clear();
    } else if (m_section == Guide) {
        // Only the first reference of the guide is taken.
        m_section = None;
    } else if (m_section == Metadata && !m_refinedTitle.isNull()) {
        // Handled before the metadata texts, so that the value of this meta is only compared and
        // not stored as a text.
        if (m_currElementValue.trimmed() == u"main")
            m_mainTitleIds.insert(m_refinedTitle);
        m_refinedTitle = QString();
        endText();
    } else if (m_section == Metadata && isListed(name) && name == m_currElementName) {
        if (!m_currElementValue.isNull()) {
            if (name == TitleKey)
                m_titles.append({m_listedId, m_currElementValue});
            else
                m_creators.append(m_currElementValue);
        }
        endText();
    } else if (m_section == Metadata && isMetadataText(name) && !m_currElementName.isNull()
               && !m_currElementValue.isNull()) {
        // The text is moved into the store, so nothing is on loan any more and the end of the
        // document has nothing to cut back.
        m_texts.insert(name, std::move(m_currElementValue));
        m_borrowedLength = -1;
        endText();
    }
}

void JOVePubOPFParser::foundCharacters(const QString &text)
{
    if (m_currElementName.isNull())
        return;
    QString piece = trimmedLineBreaks(text);
    piece.replace(u'\'', u'`');
    // A repeated element continues the text of the earlier one: the text
    // is moved, not copied, so a thousand repetitions stay linear.
    if (m_currElementValue.isEmpty() && !isListed(m_currElementName) && m_refinedTitle.isNull()) {
        // Only before the first piece: with "Sea" stored for dc:subject, a second one reading
        // "Ship" takes "Sea" out, notes length 3 and grows to "SeaShip".
        const auto earlier = m_texts.find(m_currElementName);
        if (earlier != m_texts.end()) {
            m_currElementValue = std::move(earlier.value());
            m_borrowedLength = m_currElementValue.size();
        }
    }
    appendText(piece);
}

void JOVePubOPFParser::didEndDocument()
{
    // A document cut off inside a repeated element keeps the earlier text.
    if (m_borrowedLength >= 0 && !m_currElementName.isNull())
        m_texts.insert(m_currElementName, m_currElementValue.left(m_borrowedLength));
    m_borrowedLength = -1;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        m_dictDatas.insert(it.key(), it.value());
    placeListed();
    if (m_hasManifest)
        m_dictDatas.insert(QStringLiteral("manifest"), m_manifest);
    if (m_hasGuide)
        m_dictDatas.insert(QStringLiteral("guide"), m_guide);
}

void JOVePubOPFParser::placeListed()
{
    if (!m_titles.isEmpty()) {
        QString title = m_titles.first().second;
        // Matched only now, since a refining meta may follow its title: with t1 "Sea" and t2
        // "Tales", a main mark on t2 gives "Tales"; with no mark the first, "Sea", stands.
        for (const auto &[id, text] : std::as_const(m_titles)) {
            if (!id.isEmpty() && m_mainTitleIds.contains(id)) {
                title = text;
                break;
            }
        }
        m_dictDatas.insert(TitleKey, title);
    }
    if (!m_creators.isEmpty())
        m_dictDatas.insert(CreatorKey, m_creators.join(QStringLiteral(", ")));
}
