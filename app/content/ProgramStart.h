#pragma once

#include <functional>

class QApplication;

// The program's start: the process-wide settings that must come before Qt,
// the application object, the main window's screens and viewers, and the
// start-up sequence, then the event loop until the program ends. `started`,
// when given, sees the application object before the event loop runs
// (benchmarks watch the first paints through it).
namespace ProgramStart {

int run(int argc, char **argv, const std::function<void(QApplication &)> &started = {});

} // namespace ProgramStart
