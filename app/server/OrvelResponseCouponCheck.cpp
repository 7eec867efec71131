/*
 * Hands the reply to the base, then reads its result fields.
 */
#include "OrvelResponseCouponCheck.h"

OrvelResponseCouponCheck::OrvelResponseCouponCheck(const QVariantMap &reply)
    : OrvelKeptReply(reply)
{
    readResultFields(reply);
}
