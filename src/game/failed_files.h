// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// Files of one kind that could not be loaded, told in one line however many there are: the
// first one's reason and how many more, so a folder of missing pictures says one line, not
// one for each.
class FailedFiles {
 public:
  // Counts a file that failed with `why` (the loader's line); an empty `why` counts nothing.
  void add(const std::string& why);
  // Logs `prefix` + the first reason + " (and N more <kind>s)" + `suffix` when any failed, once;
  // counting then starts over.
  void say(const std::string& prefix, const std::string& kind, const std::string& suffix);
  std::size_t count() const { return count_; }

 private:
  std::string first_;
  std::size_t count_ = 0;
};
