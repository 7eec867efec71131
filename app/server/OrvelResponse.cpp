#include "OrvelResponse.h"

#include "ReplyValue.h"
#include "TextValue.h"

bool OrvelResponse::isSuccess() const
{
    // Code "0" is no success here, although the connection's platform check lets it through and
    // rejects only negative codes.
    return TextValue::integerValue(resultCode_) > 0;
}

void OrvelResponse::readResultFields(const QVariantMap &reply)
{
    resultCode_ = ReplyValue::textValue(reply.value(QStringLiteral("resultCode")));
    resultMessage_ = ReplyValue::textValue(reply.value(QStringLiteral("resultMessage")));
}
