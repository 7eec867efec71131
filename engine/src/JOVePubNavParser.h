#pragma once

#include "JOVePubTocParser.h"

#include <vector>

// Reads an EPUB 3 navigation document. Its table of contents is the "nav"
// whose epub:type holds the token "toc": every "li" in it becomes an entry
// (with the id "jov_nav_<n>" in document order, kept only as its key),
// labelled by the text of its "a", in document order. Landmarks, page lists
// and other typed "nav" elements are not contents. A document without a
// "toc" nav (older or hand-made ones) gives the items that lie in no typed
// "nav" instead.
class JOVePubNavParser : public JOVePubTocParser {
public:
    explicit JOVePubNavParser(const QByteArray &data);

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;
    void didEndDocument() override;

private:
    Tree m_tocTree;
    Tree m_untypedTree;
    bool m_tocSeen = false;
    // The tree each open "nav" interrupted, innermost last.
    std::vector<Tree *> m_navs;

    Tree *treeForNav(const QVariantMap &attributes);
};
