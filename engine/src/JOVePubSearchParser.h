#pragma once

#include "JOVBasicParser.h"
#include "JOVePubSearchItem.h"

#include <QList>

#include <memory>

// Reads the hits of one spine item from the page script's search answer:
// one "item" element per hit with "start", "end", "text" and "page"; other
// elements are passed over. Apostrophes in the hit texts become grave accents.
class JOVePubSearchParser : public JOVBasicParser {
public:
    explicit JOVePubSearchParser(const QByteArray &data);

    int nSpineID() const { return m_nSpineID; }
    void setNSpineID(int spine) { m_nSpineID = spine; }
    // Pages of all items before this one; 0 while they are not counted.
    int nPrevTotalPage() const { return m_nPrevTotalPage; }
    void setNPrevTotalPage(int pages) { m_nPrevTotalPage = pages; }
    // The finished hits in document order.
    const QList<std::shared_ptr<JOVePubSearchItem>> &arrResultList() const { return m_arrResultList; }

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;
    void foundCharacters(const QString &text) override;

private:
    std::shared_ptr<JOVePubSearchItem> pItem;
    int m_nSpineID = 0;
    int m_nPrevTotalPage = 0;
    int nPage = 0;
    QList<std::shared_ptr<JOVePubSearchItem>> m_arrResultList;
};
