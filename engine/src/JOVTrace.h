#pragma once

#include <QString>

// The engine's trace lines: when the debug mask has the bit, one line
// "line : <line>, <method> <message>" goes to standard output.
namespace JOVTrace {

bool enabled(int mask, int bit);
void print(int mask, int bit, int line, const char *method, const QString &message);

} // namespace JOVTrace

// Traces from the calling function, with its line number.
#define JOV_TRACE(mask, bit, message) JOVTrace::print((mask), (bit), __LINE__, __func__, (message))
