#pragma once

#include "CoreBookClubBookInfo.h"
#include "OrvelResponse.h"

// The book-club titles the store sends back after a selection, each carrying
// the store account's identifiers, whatever its element holds.
class OrvelResponseSetFlatRateEBook : public OrvelResponse {
public:
    OrvelResponseSetFlatRateEBook(const QVariantMap &reply, const QString &storeId, const QString &userId,
                                  const QString &userNo);

    const QString &storeId() const { return storeId_; }
    const QString &userId() const { return userId_; }
    const QString &userNo() const { return userNo_; }
    const QList<std::shared_ptr<CoreBookClubBookInfo>> &ebookList() const { return ebookList_; }

private:
    QString storeId_;
    QString userId_;
    QString userNo_;
    QList<std::shared_ptr<CoreBookClubBookInfo>> ebookList_;
};
