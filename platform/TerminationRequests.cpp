/*
 * Turns a termination signal into a call on the event loop: the handler writes a byte into a
 * socket pair, and a notifier on the other end reads it and runs the request. Call install() once
 * the application object exists, since that object owns the notifier.
 */
#include "TerminationRequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only do what is safe in a signal handler: it writes one
// byte that the event loop reads.
int g_wakeUp[2] = {-1, -1};

void restoreDefaults()
{
    for (int signal : Signals)
        std::signal(signal, SIG_DFL);
}

extern "C" void onSignal(int)
{
    // Resetting all three signals first means that SIGINT after SIGTERM ends the process even
    // while the event loop is stuck.
    restoreDefaults();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wakeUp[1], &byte, 1);
}

} // namespace

namespace TerminationRequests {

void install(std::function<void()> request)
{
    if (g_wakeUp[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wakeUp) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, request = std::move(request)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_wakeUp[0], &byte, 1);
        notifier->setEnabled(false);
        if (request)
            request();
    });
    // The handlers go in last, so the socket pair exists before a signal can write to it.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace TerminationRequests
