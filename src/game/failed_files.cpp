// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/failed_files.h"

#include "engine/log.h"

// Gathers load failures into one log line: add keeps the first reason and counts them all, and say
// writes the line and clears both.
void FailedFiles::add(const std::string& why) {
  if (why.empty()) return;
  if (count_++ == 0) first_ = why;
}

void FailedFiles::say(const std::string& prefix, const std::string& kind, const std::string& suffix) {
  if (count_ == 0) return;
  std::string line = prefix + first_;
  if (count_ > 1)
    line += " (and " + std::to_string(count_ - 1) + " more " + kind + (count_ > 2 ? "s" : "") + ")";
  engine::log(line + suffix);
  first_.clear();
  count_ = 0;
}
