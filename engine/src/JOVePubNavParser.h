#pragma once

#include "JOVePubTocParser.h"

// Reads an EPUB 3 navigation document: every "li" of the document becomes
// an entry (with the id "jov_nav_<n>" in document order, kept only as its
// key), labelled by the text of its "a", in document order.
class JOVePubNavParser : public JOVePubTocParser {
public:
    using JOVePubTocParser::JOVePubTocParser;

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;

private:
    int m_entryCount = 0;
};
