// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace app {

// For the draw-cost benchmark: the frames the game drew in each second of the run, one number a
// line, written to the file SINGALONG_FRAME_REPORT names (nothing when it is not set). A frame
// that changed nothing on the screen counts too: the game did its work for it. The GL driver's
// own frame counter sees only swaps, and the window puts on the screen only what changed.
class FrameCountReport {
 public:
  FrameCountReport();
  ~FrameCountReport();
  FrameCountReport(const FrameCountReport&) = delete;
  FrameCountReport& operator=(const FrameCountReport&) = delete;

  // A frame drawn at `seconds` since the run began.
  void frame(double seconds);

 private:
  std::FILE* file_ = nullptr;
  long second_ = 0;
  int frames_ = 0;
};

}  // namespace app
