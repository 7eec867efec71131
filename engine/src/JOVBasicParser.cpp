/*
 * Turns libxml2's pull reader into callbacks for a subclass. parse() clears the results, walks the
 * nodes in document order and stores the local name and namespace before each start or end
 * callback, so that isElement answers for the current element. The reader is reachable through
 * m_reader only during that walk, which is what attributeNS depends on. The text helpers keep
 * state for the subclass, which decides when to call them.
 */
#include "JOVBasicParser.h"

#include "UrlText.h"

#include <libxml/xmlreader.h>

#include <memory>

namespace {

// Null stays a null string, which lets callers tell a missing value from an empty one.
QString text(const xmlChar *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

QVariantMap attributesOf(xmlTextReaderPtr reader)
{
    QVariantMap attributes;
    while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
        // The reader lists namespace declarations among the attributes; they are left out of the
        // map.
        if (xmlTextReaderIsNamespaceDecl(reader) == 1)
            continue;
        attributes.insert(text(xmlTextReaderConstName(reader)), text(xmlTextReaderConstValue(reader)));
    }
    // Puts the reader back on the element, so that later queries during the same callback refer to
    // it and not to its last attribute.
    xmlTextReaderMoveToElement(reader);
    return attributes;
}

// Besides line feed and carriage return, these are Unicode's next line, line separator and
// paragraph separator.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

JOVBasicParser::JOVBasicParser(const QByteArray &data) : m_data(data) {}

bool JOVBasicParser::parse()
{
    m_dictDatas.clear();
    m_arrResults.clear();
    // No network, no entity substitution (which would also load external
    // entities), no DTD loading; errors are answered, not printed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        xmlReaderForMemory(m_data.constData(), int(m_data.size()), nullptr, nullptr, options), &xmlFreeTextReader);
    if (!reader)
        return false;
    m_reader = reader.get();
    int status = 0;
    // The reader answers 1 for each node, 0 at the end of the document and a negative value on an
    // error, hence the final test for 0.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
        case XML_READER_TYPE_ELEMENT: {
            const QString name = text(xmlTextReaderConstName(reader.get()));
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            m_localName = text(xmlTextReaderConstLocalName(reader.get()));
            m_namespaceURI = text(xmlTextReaderConstNamespaceUri(reader.get()));
            didStartElement(name, attributesOf(reader.get()));
            // The reader reports no end node for a self-closed element, so the end is sent by hand
            // and each start gets its end.
            if (empty)
                didEndElement(name);
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            m_localName = text(xmlTextReaderConstLocalName(reader.get()));
            m_namespaceURI = text(xmlTextReaderConstNamespaceUri(reader.get()));
            didEndElement(text(xmlTextReaderConstName(reader.get())));
            break;
        // One element's text can arrive in several pieces, for example around a CDATA section or a
        // child element, so a subclass has to append them.
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            foundCharacters(text(xmlTextReaderConstValue(reader.get())));
            break;
        default:
            break;
        }
    }
    // Cleared before didEndDocument, where there is no current element: attributeNS then answers
    // null instead of querying the reader.
    m_reader = nullptr;
    m_localName.clear();
    m_namespaceURI.clear();
    didEndDocument();
    return status == 0;
}

bool JOVBasicParser::isElement(const char *local, const char *ns) const
{
    return m_localName == QLatin1String(local)
        && (m_namespaceURI.isEmpty() || m_namespaceURI == QLatin1String(ns));
}

QString JOVBasicParser::attributeNS(const char *local, const char *ns) const
{
    if (!m_reader)
        return QString();
    xmlChar *value = xmlTextReaderGetAttributeNs(static_cast<xmlTextReaderPtr>(m_reader),
                                                 reinterpret_cast<const xmlChar *>(local),
                                                 reinterpret_cast<const xmlChar *>(ns));
    const QString result = text(value);
    // The reader returns an allocated copy that the caller must free; text() has already copied it
    // into the result.
    xmlFree(value);
    return result;
}

void JOVBasicParser::beginText(const QString &elementName)
{
    m_currElementName = elementName;
    // Text gathered after an earlier element that had none must not leak
    // into this one.
    m_currElementValue = QString();
}

void JOVBasicParser::endText()
{
    m_currElementName = QString();
    m_currElementValue = QString();
}

void JOVBasicParser::appendText(const QString &piece)
{
    if (m_currElementValue.isNull())
        m_currElementValue = QLatin1String("");
    m_currElementValue += piece;
}

// Spaces are kept: a line break, two spaces and "Title" give two spaces and "Title". A piece made
// only of line breaks becomes empty, as the first loop runs up to the end.
QString JOVBasicParser::trimmedLineBreaks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text.at(start)))
        ++start;
    while (end > start && isLineBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString JOVBasicParser::decodedHref(const QString &href)
{
    return UrlText::percentDecoded(href);
}
