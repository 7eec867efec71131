#pragma once

#include "OrvelKeptReply.h"

// The answer to a coupon registration; the whole reply stays readable
// through dictionary().
class OrvelResponseCouponCheck : public OrvelKeptReply {
public:
    OrvelResponseCouponCheck() = default;
    explicit OrvelResponseCouponCheck(const QVariantMap &reply);
};
