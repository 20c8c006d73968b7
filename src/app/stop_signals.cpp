#include "app/stop_signals.h"

#include <csignal>  // with sigaction: POSIX
#include <initializer_list>

namespace hh {

namespace {
volatile std::sig_atomic_t noted = 0;

extern "C" void noteStopSignal(int sig) {
    if (!noted) noted = sig;
}
}  // namespace

void catchStopSignals() {
#if !defined(__EMSCRIPTEN__)
    struct sigaction sa {};
    sa.sa_handler = noteStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // a write in progress goes on rather than fail with EINTR
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
#endif
}

int stopSignal() { return noted; }

void endByStopSignal() {
#if !defined(__EMSCRIPTEN__)
    int sig = noted;
    if (!sig) return;
    // The caller's shell then sees the game ended by the signal, not a normal exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
#endif
}

void setStopSignalForTest(int sig) { noted = sig; }

}  // namespace hh
