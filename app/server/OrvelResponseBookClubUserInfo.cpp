/*
 * Converts the membership reply key by key into one flag and six texts.
 */
#include "OrvelResponseBookClubUserInfo.h"

#include "ReplyValue.h"

OrvelResponseBookClubUserInfo::OrvelResponseBookClubUserInfo()
{
    // A QString member starts out null, so the loop makes each one empty but not null.
    for (QString *text : {&message_, &memNo_, &ordStrDts_, &ordEndDts_, &goodName_, &useYn_})
        *text = QStringLiteral("");
}

OrvelResponseBookClubUserInfo::OrvelResponseBookClubUserInfo(const QVariantMap &reply)
{
    const auto text = [&reply](const char *key) { return ReplyValue::textValue(reply.value(QLatin1String(key))); };
    // The base's result code is not filled here, so membership is told by success(), not
    // isSuccess().
    success_ = ReplyValue::boolValue(reply.value(QStringLiteral("success")));
    message_ = text("message");
    memNo_ = text("memNo");
    ordStrDts_ = text("ordStrDts");
    ordEndDts_ = text("ordEndDts");
    goodName_ = text("goodsNm");
    useYn_ = text("useYn");
}
