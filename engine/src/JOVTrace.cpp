/*
 * Writes a trace line when the mask allows it, flushed at once so that it outlives a crash.
 */
#include "JOVTrace.h"

#include <cstdio>

namespace JOVTrace {

bool enabled(int mask, int bit)
{
    return (mask & bit) != 0;
}

void print(int mask, int bit, int line, const char *method, const QString &message)
{
    if (!enabled(mask, bit))
        return;
    // Method and message share one arg call, so a "%2" within the method stays text.
    const QByteArray text = QStringLiteral("line : %1, %2 %3\n")
                                .arg(line)
                                .arg(QString::fromUtf8(method), message)
                                .toUtf8();
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

} // namespace JOVTrace
