#pragma once

#include "JOVBasicParser.h"

#include <QHash>

#include <vector>

// Reads an NCX navigation file: arrResults holds the top-level entries
// (each a dictionary with its attributes, "playOrder", "depth",
// "parent_id" below the top, "text", "href", "page" and its children under
// "navPoint"); dictDatas holds every entry by id. The top level and the
// children of top-level entries are ordered by "playOrder".
//
// Elements are matched by their local name in the NCX namespace (or in
// none), whatever prefix the file gives them. An entry that repeats the id
// of an entry it lies in is skipped (its own children move up to its
// parent); the rest of the table stays. The entries are gathered as a tree
// and turned into dictionaries once, at the end, so that reading takes
// time in proportion to the file.
class JOVePubTocParser : public JOVBasicParser {
public:
    using JOVBasicParser::JOVBasicParser;

    // Id of the entry being read; null outside entries.
    QString currentTocID() const;
    // Folder of the navigation file followed by "/", set by the caller.
    const QString &strTocFilePath() const { return m_strTocFilePath; }
    void setStrTocFilePath(const QString &path) { m_strTocFilePath = path; }

protected:
    // The entries of one table as they are read.
    struct Tree {
        struct Entry {
            QString id;
            QVariantMap values;
            int parent = -1;
            std::vector<int> children;
            bool closed = false;
        };
        std::vector<Entry> entries;
        // Open elements of entries, innermost last: an entry's index, or -1
        // for a skipped entry.
        std::vector<int> open;
        std::vector<int> roots;
        // Ids of the open entries, with how often each is open.
        QHash<QString, int> openIds;
        int counter = 0;
    };

    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;
    void foundCharacters(const QString &text) override;
    void didEndDocument() override;

    // Opens an entry below the current one (or at the top) under the id in
    // the tree being read; nothing when no tree is being read.
    void beginEntry(const QString &id, const QVariantMap &attributes);
    void endEntry();
    void setCurrentEntryValue(const QString &key, const QVariant &value);
    // Stores the collected label as the current entry's "text".
    void endLabel();
    // Turns a tree into the results; `byPlayOrder` sorts the top level and
    // the children of top-level entries.
    void publish(const Tree &tree, bool byPlayOrder);

    // The tree new entries go to; null while they are to be ignored.
    Tree *m_tree = &m_ncxTree;

private:
    Tree m_ncxTree;
    QString m_strTocFilePath;
    int m_unnamedEntries = 0;
};
