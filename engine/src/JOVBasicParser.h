#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Base of the EPUB package parsers: streams an XML document and hands its
// element starts, element ends and character data to the subclass, which
// gathers a keyed result (dictDatas) and a list result (arrResults).
// Element and attribute names are taken as written, prefixes included.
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

    // Starts collecting the text of an element.
    void beginText(const QString &elementName);
    void endText();
    // Appends a piece to the collected text; a first piece, even an empty
    // one, makes the text present.
    void appendText(const QString &piece);
    // A piece of character data without the line breaks at its ends.
    static QString trimmedLineBreaks(const QString &text);
    // Decodes a link target: "+" stands for a space, then percent escapes.
    static QString decodedHref(const QString &href);

    QVariantMap m_dictDatas;
    QVariantList m_arrResults;
    QString m_currElementName;
    QString m_currElementValue;

private:
    QByteArray m_data;
};
