#pragma once
// SIGINT, SIGTERM and SIGHUP end a run cleanly: the handler only notes the signal, the frame loop
// sees it at the end of the frame, saves, prints what it would print at any end and exits with 128
// + the signal number (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
#include <signal.h>

namespace app {

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Installs the handlers (also over SDL's, which would turn them into window-close events nobody
// reads in headless runs).
void InstallStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();
// Exit status for a run stopped by `signal`.
inline int ExitStatusForSignal(int signal) {
    return 128 + signal;
}

}  // namespace app
