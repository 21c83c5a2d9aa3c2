// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_received = 0;

const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_before[3];

extern "C" void noteStopSignal(int signal_number) { g_received = signal_number; }

}  // namespace

StopSignals::StopSignals() {
  g_received = 0;
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the second such signal ends the process at once. SA_RESTART: a read or a
  // write that the signal interrupts goes on, so no file is left half written.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    ::sigaction(kStopSignals[i], nullptr, &g_before[i]);
    // A signal ignored by whoever started the game (nohup's SIGHUP) stays ignored.
    if (g_before[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kStopSignals[i], &g_before[i], nullptr);
}

int StopSignals::received() { return g_received; }

}  // namespace app
