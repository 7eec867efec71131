/*
 * Adds events with their arrival times and searches those times from the newest back, so repeats
 * give the latest.
 */
#include "RecordingDelegate.h"

qint64 RecordingDelegate::timeOf(const QString &name) const
{
    for (auto it = m_times.crbegin(); it != m_times.crend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return -1;
}

void RecordingDelegate::record(const QString &event)
{
    events.append(event);
    m_times.append({event, m_clock.elapsed()});
}
