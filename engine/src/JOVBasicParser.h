#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Base of the EPUB package parsers: streams an XML document and hands its
// element starts, element ends and character data to the subclass, which
// gathers a keyed result (dictDatas) and a list result (arrResults).
// Element and attribute names are handed on as written, prefixes included;
// while an element is handled, its local name and namespace are known too,
// for readers that match elements by namespace rather than by prefix.
// Nothing outside the document is loaded: no network, no external entity,
// no external DTD.
class JOVBasicParser {
public:
    explicit JOVBasicParser(const QByteArray &data);
    virtual ~JOVBasicParser() = default;
    JOVBasicParser(const JOVBasicParser &) = delete;
    JOVBasicParser &operator=(const JOVBasicParser &) = delete;

    // Runs over the whole document; false at the first fatal error, with
    // the results holding what was gathered before it.
    bool parse();

    const QVariantMap &dictDatas() const { return m_dictDatas; }
    const QVariantList &arrResults() const { return m_arrResults; }
    const QString &currElementName() const { return m_currElementName; }
    const QString &currElementValue() const { return m_currElementValue; }

protected:
    virtual void didStartElement(const QString &name, const QVariantMap &attributes) = 0;
    virtual void didEndElement(const QString &name) = 0;
    virtual void foundCharacters(const QString &text) = 0;
    // After the last event, also when parsing stopped at an error.
    virtual void didEndDocument() {}

    // The local name and namespace of the element being started or ended.
    const QString &localName() const { return m_localName; }
    const QString &namespaceURI() const { return m_namespaceURI; }
    // True when the element being handled is `local` in `ns`, or `local`
    // in no namespace at all (documents that forget to declare theirs).
    bool isElement(const char *local, const char *ns) const;
    // An attribute of the element being started, by namespace and local
    // name; null when absent. Only valid inside didStartElement.
    QString attributeNS(const char *local, const char *ns) const;

    // Starts collecting the text of an element.
    void beginText(const QString &elementName);
    void endText();
    // Appends a piece to the collected text; a first piece, even an empty
    // one, makes the text present.
    void appendText(const QString &piece);
    // A piece of character data without the line breaks at its ends.
    static QString trimmedLineBreaks(const QString &text);
    // Decodes a link target: percent escapes only ("+" stays a plus sign).
    static QString decodedHref(const QString &href);

    QVariantMap m_dictDatas;
    QVariantList m_arrResults;
    QString m_currElementName;
    QString m_currElementValue;

private:
    QByteArray m_data;
    QString m_localName;
    QString m_namespaceURI;
    void *m_reader = nullptr;
};
