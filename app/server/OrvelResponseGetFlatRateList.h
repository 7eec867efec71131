#pragma once

#include "CoreBookClubBookInfo.h"
#include "OrvelListResponse.h"

// The store account's book-club list reply, read into book-club titles.
class OrvelResponseGetFlatRateList : public OrvelListResponse<CoreBookClubBookInfo> {
public:
    using OrvelListResponse::OrvelListResponse;
};
