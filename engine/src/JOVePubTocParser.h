#pragma once

#include "JOVBasicParser.h"

// Reads an NCX navigation file: arrResults holds the top-level entries
// (each a dictionary with its attributes, "playOrder", "depth",
// "parent_id" below the top, "text", "href", "page" and its children under
// "navPoint"); dictDatas holds every entry by id. The top level and the
// children of top-level entries are ordered by "playOrder".
class JOVePubTocParser : public JOVBasicParser {
public:
    using JOVBasicParser::JOVBasicParser;

    const QString &currentTocID() const { return m_currentTocID; }
    // Folder of the navigation file followed by "/", set by the caller.
    const QString &strTocFilePath() const { return m_strTocFilePath; }
    void setStrTocFilePath(const QString &path) { m_strTocFilePath = path; }

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;
    void foundCharacters(const QString &text) override;

    // Opens an entry below the current one (or at the top) under the id.
    void beginEntry(const QString &id, QVariantMap entry);
    // Closes the current entry: a copy goes into its parent's children, a
    // top-level entry into arrResults (sorted when `sortTopLevel` is set).
    void endEntry(bool sortTopLevel);
    void setCurrentEntryValue(const QString &key, const QVariant &value);
    // Stores the collected label as the current entry's "text".
    void endLabel();

private:
    QString m_currentTocID;
    QString m_strTocFilePath;
    int m_unnamedEntries = 0;
};
