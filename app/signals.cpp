#include "app/signals.h"

#include <signal.h>

#include <atomic>

namespace app {
namespace {

std::atomic<int> g_stopSignal{0};

extern "C" void OnStopSignal(int signal) {
    // The exchange succeeds only while the value is 0, so a later signal never replaces the first.
    int expected = 0;
    g_stopSignal.compare_exchange_strong(expected, signal);
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking open or read at start returns EINTR and sees the signal.
    action.sa_flags = 0;
    for (int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
}

int StopSignal() {
    return g_stopSignal.load(std::memory_order_relaxed);
}

}  // namespace app
