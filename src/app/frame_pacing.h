// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace app {

// The one pacing policy of every port with a real clock (the window, the browser page): whether a
// frame is due at a moment of the port's clock, and how long it is.
// - Frames are due one target frame apart. A callback up to kEarlyTolerance of a frame before
//   the next is due runs it (a display at the target rate calls back a little early or late);
//   one sooner runs none, so on a display faster than the target rate (a 120 Hz phone) motion
//   counted per frame keeps its speed. A port that falls behind (a slower display) is not made
//   to catch up: the next frame is due a frame after this one, less the tolerance.
// - A frame is as long as the time since the last one, at most kMaxFrameSeconds: a stall (a
//   dragged window, a hidden tab, a debugger) counts as one short frame, not a jump the game
//   would have to catch up with. The first frame is one target frame long.
class FramePacing {
 public:
  static constexpr double kMaxFrameSeconds = 0.1;
  static constexpr double kEarlyTolerance = 0.25;

  // The length in seconds of the frame to run at `now` (seconds on the port's clock), or none.
  std::optional<double> frameAt(double now, int target_frame_rate);
  // When the next frame is due, for a port whose display does not pace it (it waits until
  // then); `now` before the first frame.
  double nextDue(double now) const { return last_ ? due_ : now; }

 private:
  std::optional<double> last_;
  double due_ = 0.0;
};

}  // namespace app
