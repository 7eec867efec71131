/*
 * Reads the address whatever the result code says, so check isSuccess() separately.
 */
#include "OrvelResponseDownloadUrl.h"

#include "ReplyValue.h"

OrvelResponseDownloadUrl::OrvelResponseDownloadUrl(const QVariantMap &reply)
{
    readResultFields(reply);
    downloadUrl_ = ReplyValue::textValue(reply.value(QStringLiteral("downloadUrl")));
}
