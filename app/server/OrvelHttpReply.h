#pragma once

#include "PlatformError.h"

#include <QByteArray>

#include <memory>

// What came back for one request: the HTTP status (0 when no HTTP response
// arrived), the body (already inflated when it came compressed) and
// the failure below HTTP, if any.
struct OrvelHttpReply {
    int statusCode = 0;
    QByteArray body;
    std::shared_ptr<PlatformError> transportError;
};
