#pragma once

#include "OrvelResponse.h"

// The book-club membership answer. A new one is not a member and has every
// text empty; one read from a reply leaves a text absent (null) when the
// reply lacks its key.
class OrvelResponseBookClubUserInfo : public OrvelResponse {
public:
    OrvelResponseBookClubUserInfo();
    explicit OrvelResponseBookClubUserInfo(const QVariantMap &reply);

    bool success() const { return success_; }
    void setSuccess(bool value) { success_ = value; }
    const QString &message() const { return message_; }
    void setMessage(const QString &value) { message_ = value; }
    const QString &memNo() const { return memNo_; }
    void setMemNo(const QString &value) { memNo_ = value; }
    // Membership start and end.
    const QString &ordStrDts() const { return ordStrDts_; }
    void setOrdStrDts(const QString &value) { ordStrDts_ = value; }
    const QString &ordEndDts() const { return ordEndDts_; }
    void setOrdEndDts(const QString &value) { ordEndDts_ = value; }
    // The membership product's name (the reply's "goodsNm").
    const QString &goodName() const { return goodName_; }
    void setGoodName(const QString &value) { goodName_ = value; }
    // "Y" while the membership is in use.
    const QString &useYn() const { return useYn_; }
    void setUseYn(const QString &value) { useYn_ = value; }

private:
    bool success_ = false;
    QString message_;
    QString memNo_;
    QString ordStrDts_;
    QString ordEndDts_;
    QString goodName_;
    QString useYn_;
};
