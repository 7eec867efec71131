#pragma once

#include "OrvelResponse.h"

#include <QVariant>

// The answer to a book-club coupon registration: "result" and "resultMsg"
// kept as the reply holds them (a JSON true stays a boolean, "true" a text).
class OrvelResBookClubCPInsert : public OrvelResponse {
public:
    // Both values the empty text.
    OrvelResBookClubCPInsert();
    explicit OrvelResBookClubCPInsert(const QVariantMap &reply);

    const QVariant &result() const { return result_; }
    void setResult(const QVariant &value) { result_ = value; }
    const QVariant &resultMsg() const { return resultMsg_; }
    void setResultMsg(const QVariant &value) { resultMsg_ = value; }

private:
    QVariant result_;
    QVariant resultMsg_;
};
