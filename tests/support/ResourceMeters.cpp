/*
 * Reads and resets the process's memory high-water mark through Linux's /proc, and finds
 * event-loop stalls from the time between a repeating timer's ticks. resetPeakMemory() belongs
 * before the work being measured, peakMemory() after it.
 */
#include "ResourceMeters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>

namespace ResourceMeters {

qint64 peakMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    return -1;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel states the figure in kB: "VmHWM: 2048 kB" gives 2097152.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
#endif
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace ResourceMeters

GuiStallMeter::GuiStallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    });
    clock_.start();
    timer_.start();
}

qint64 GuiStallMeter::longestGapMs() const
{
    // No tick runs during a stall, so the gap still open since the last tick counts as well.
    return std::max(longest_, clock_.elapsed() - last_);
}

qint64 GuiStallMeter::idleGapMs(int milliseconds)
{
    GuiStallMeter idle;
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return idle.longestGapMs();
}
