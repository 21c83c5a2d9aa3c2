// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frame_count_report.h"

#include <cstdlib>

namespace app {

FrameCountReport::FrameCountReport() {
  if (const char* path = std::getenv("SINGALONG_FRAME_REPORT"); path != nullptr && *path != '\0')
    file_ = std::fopen(path, "w");
}

FrameCountReport::~FrameCountReport() {
  if (file_ != nullptr) std::fclose(file_);
}

void FrameCountReport::frame(double seconds) {
  if (file_ == nullptr) return;
  // Each second that has passed is written, those without a frame as 0.
  for (const long now = static_cast<long>(seconds); second_ < now; ++second_) {
    std::fprintf(file_, "%d\n", frames_);
    std::fflush(file_);
    frames_ = 0;
  }
  ++frames_;
}

}  // namespace app
