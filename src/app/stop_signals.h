// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// While one of these lives, SIGTERM, SIGINT and SIGHUP no longer end the process where it
// stands: the handler only notes the signal (async-signal-safe), and the run's next frame ends
// the run as a quit does, with the trace's end written, its output flushed and the exit status
// 128 + the signal. A second signal of the same kind takes its default action, so a run that
// no longer reaches a frame can still be stopped. The handlers before it come back at its end.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal noted since the latest StopSignals began, or 0.
  static int received();
};

}  // namespace app
