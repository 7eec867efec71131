#pragma once

#include "JOVBasicParser.h"

// Reads "META-INF/container.xml": dictDatas holds the attributes of the
// first "rootfile" element ("full-path" names the package document). A
// container may list several renditions; the first is the default one.
class JOVePubContainerParser : public JOVBasicParser {
public:
    using JOVBasicParser::JOVBasicParser;

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &) override {}
    void foundCharacters(const QString &) override {}

private:
    bool m_rootfileTaken = false;
};
