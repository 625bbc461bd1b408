#include "desktop/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace desktop {

namespace {

volatile std::sig_atomic_t caught = 0;

void onStopSignal(int signal) {
    if (caught == 0) {
        caught = signal;
    }
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in the middle of a system call returns, and the loop sees the signal.
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void ignoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

int stopSignal() {
    return caught;
}

}  // namespace desktop
