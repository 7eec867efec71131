#pragma once

#include "OrvelResponseEbookSyncInfo.h"
#include "OrvelSyncResponse.h"

// The reply to the reading-state request.
class OrvelResponseEbookSync : public OrvelSyncResponse<OrvelResponseEbookSyncInfo> {
public:
    using OrvelSyncResponse::OrvelSyncResponse;
};
