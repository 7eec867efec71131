#include "JOVBasicParser.h"

#include <QUrl>

#include <libxml/xmlreader.h>

#include <memory>

namespace {

QString text(const xmlChar *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

QVariantMap attributesOf(xmlTextReaderPtr reader)
{
    QVariantMap attributes;
    while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
        if (xmlTextReaderIsNamespaceDecl(reader) == 1)
            continue;
        attributes.insert(text(xmlTextReaderConstName(reader)), text(xmlTextReaderConstValue(reader)));
    }
    xmlTextReaderMoveToElement(reader);
    return attributes;
}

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
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
        case XML_READER_TYPE_ELEMENT: {
            const QString name = text(xmlTextReaderConstName(reader.get()));
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            didStartElement(name, attributesOf(reader.get()));
            if (empty)
                didEndElement(name);
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            didEndElement(text(xmlTextReaderConstName(reader.get())));
            break;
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
    return status == 0;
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
    QString plus = href;
    plus.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(plus.toUtf8());
}
