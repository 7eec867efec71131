#pragma once

#include "CoreBookAnnotation.h"
#include "OrvelRequestScrapSyncInfo.h"
#include "OrvelSyncRequest.h"

// Exchanges a book's annotations with the store: with "S" it only asks for
// the store's; otherwise it reports annotations that were created ("C"),
// changed ("U") or deleted ("D"). Use one of the two fill operations once.
class OrvelRequestScrapSync : public OrvelSyncRequest<OrvelRequestScrapSyncInfo> {
public:
    QString methodName() const override;
    // The annotation service takes no user identifier: the request records
    // it but does not send it.
    QVariantMap dictionary() const override;

    // The book with the status given and, unless that is "S", every listed
    // annotation with that status; no status records.
    void setScrapList(const CoreBookInfo &book, const QString &statusCode,
                      const QList<std::shared_ptr<CoreBookAnnotation>> &scrapLst);
    // The book as updated and, unless the status is "S", the one annotation
    // with the status given and a status record for its kind.
    void setScrap(const CoreBookInfo &book, const QString &statusCode, const CoreBookAnnotation &scrap);

private:
    std::shared_ptr<OrvelRequestScrapSyncInfo> addScrapBook(const CoreBookInfo &book, const QString &statusCode);
};
