#pragma once

#include "OrvelResponseSyncLastReadInfo.h"
#include "OrvelSyncResponse.h"

// The reply to the reading-position request.
class OrvelResponseLastReadPageSync : public OrvelSyncResponse<OrvelResponseSyncLastReadInfo> {
public:
    using OrvelSyncResponse::OrvelSyncResponse;
};
