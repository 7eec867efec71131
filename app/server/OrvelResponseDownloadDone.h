#pragma once

#include "OrvelResponse.h"

// The store's answer to a download report: its result code and message.
class OrvelResponseDownloadDone : public OrvelResponse {
public:
    OrvelResponseDownloadDone() = default;
    explicit OrvelResponseDownloadDone(const QVariantMap &reply);
};
