/*
 * Merges the kept reply over the base keys, so received values win.
 */
#include "OrvelKeptReply.h"

QVariantMap OrvelKeptReply::dictionary() const
{
    QVariantMap result = OrvelResponse::dictionary();
    result.insert(info_);
    return result;
}
