#pragma once

#include "OrvelRequest.h"

// The book-club membership query for one account, by its member number
// (the account's userNo).
class OrvelRequestBookClubUserInfo : public OrvelRequest {
public:
    explicit OrvelRequestBookClubUserInfo(const QString &memNo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &memNo() const { return memNo_; }

private:
    QString memNo_;
};
