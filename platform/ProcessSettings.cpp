#include "ProcessSettings.h"

#include "DateFormat.h"

#include <malloc.h>

namespace ProcessSettings {

void apply()
{
    DateFormat::pinLocalZone();
    // A library list frees thousands of small texts and records at once. The
    // C library's fast bins keep small freed blocks apart, and every larger
    // block freed or asked for next to them merges them all again: freeing
    // a list of 10,000 records did that almost once per record. The
    // per-thread caches in front of the bins still serve the small
    // allocations that come and go; only the bins behind them are turned
    // off.
    ::mallopt(M_MXFAST, 0);
}

} // namespace ProcessSettings
