#pragma once

#include "JOVePubMacViewDelegate.h"

#include <utility>

// The rule every engine part follows when it reports to the host: the
// callback goes out only when a host is set and implements the operation;
// otherwise nothing happens.
namespace JOVCallback {

// Calls `call(host)` under that rule; answers whether it was sent.
template <class Call>
bool send(JOVePubMacViewDelegate *host, JOVePubMacViewDelegate::Operation operation, Call &&call)
{
    if (!host || !host->respondsTo(operation))
        return false;
    std::forward<Call>(call)(*host);
    return true;
}

} // namespace JOVCallback
