#pragma once

#include "CorePurchaseInfo.h"
#include "OrvelListResponse.h"

// One account's purchase-list reply, read into purchase records.
class OrvelResponseGetPurchaseList : public OrvelListResponse<CorePurchaseInfo> {
public:
    using OrvelListResponse::OrvelListResponse;
};
