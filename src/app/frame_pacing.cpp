// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frame_pacing.h"

#include <algorithm>

namespace app {

// Turns clock readings into frame lengths, keeping the last run and the next due time between
// calls.
std::optional<double> FramePacing::frameAt(double now, int target_frame_rate) {
  const double frame = 1.0 / (target_frame_rate > 0 ? target_frame_rate : 60);
  if (!last_) {
    last_ = now;
    due_ = now + frame;
    return frame;
  }
  if (now < due_ - kEarlyTolerance * frame) return std::nullopt;
  const double since = now - *last_;
  last_ = now;
  // With 16 ms frames, one due at 100 but run at 97 makes the next due at 116, not 113.
  due_ = std::max(due_ + frame, now + (1.0 - kEarlyTolerance) * frame);
  return std::clamp(since, 0.0, kMaxFrameSeconds);
}

}  // namespace app
