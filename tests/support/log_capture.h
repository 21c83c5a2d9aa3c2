// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

// The log lines written while it exists (from any thread: the analytics check writes from a
// worker), with the log's copy on stderr held back meanwhile.
class LogCapture {
 public:
  LogCapture() {
    engine::setLogToStderr(false);
    id_ = engine::subscribeLog([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogCapture() {
    engine::unsubscribeLog(id_);
    engine::setLogToStderr(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }
  // How many lines hold `text`.
  int count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [text](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};
