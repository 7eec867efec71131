#pragma once

// Measures what a test of a hostile input bounds: the process's peak memory
// and how long the GUI thread was kept from its event loop.

#include <QElapsedTimer>
#include <QTimer>

namespace ResourceMeters {

// How many times slower this build runs than a plain one: bounds on how long
// the GUI thread may be held up are stretched by it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBuildSlowdown = 4;
#else
constexpr int kBuildSlowdown = 1;
#endif

// The process's peak memory since the last resetPeakMemory(), in bytes;
// -1 where it cannot be measured (AddressSanitizer keeps freed memory).
qint64 peakMemory();
// Starts a new peak from the memory in use now; false where the kernel
// does not allow it.
bool resetPeakMemory();

} // namespace ResourceMeters

// The longest time the GUI thread left a 10 ms timer waiting, from its start
// until now.
class GuiStallMeter {
public:
    GuiStallMeter();
    qint64 longestGapMs() const;
    // The longest gap over the given time on a GUI thread that does nothing
    // else: what a busy machine alone adds, measured just before a stall
    // test so that its bound can stretch by it.
    static qint64 idleGapMs(int milliseconds = 300);

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
