#pragma once

#include <functional>

// A desktop session that ends (logout, shutdown) or a terminal asks the
// program to end with a signal (SIGTERM, SIGHUP, SIGINT) rather than through
// its window. Left to their default, these signals end the process at once
// and whatever the reader has open is never saved. Once installed, the first
// such signal runs `request` on the GUI thread, from the event loop; a second
// one ends the process as before, so that a program that cannot close still
// goes.
namespace TerminationRequests {

void install(std::function<void()> request);

} // namespace TerminationRequests
