#pragma once

#include <functional>

// The application's queues: the main queue is the GUI thread's event loop,
// global work runs on Qt's thread pool, delayed work on a GUI-thread timer.
namespace Dispatch {

// Queues fn on the GUI thread; it runs after the caller's current event.
void main(std::function<void()> fn);
// Runs fn on the GUI thread and waits for it; runs it at once when called
// on the GUI thread.
void mainSync(const std::function<void()> &fn);
// Runs fn on a worker thread of the shared pool.
void global(std::function<void()> fn);
// Runs fn on the GUI thread after the given number of seconds.
void after(double seconds, std::function<void()> fn);

bool isMainThread();

} // namespace Dispatch
