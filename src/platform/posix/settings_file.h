// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/settings.h"

namespace platform::posix {

// Stored settings in a JSON file. Nothing a child has stored is lost:
// - a missing file reads as empty (nothing stored yet);
// - a file (or folder) that exists but cannot be read, and a pipe or a device in its place (never
//   opened for reading: it would block or never end), is logged once, the game plays with
//   defaults in memory, and it is never written over;
// - a file that is not a settings file, or one past kMaxSettingsFileBytes (not read), is kept
//   as <file>.bad (the last such one) for a parent to recover, logged, and read as empty;
// - writes go to a temporary file of this process beside it, flushed to the disk (file and
//   folder), then renamed over the old file, so a crash never leaves half a file and two
//   running copies of the game never share a temporary. Temporaries left by processes that
//   are gone are removed when the file is read.
class FileSettingsStorage : public engine::SettingsStorage {
 public:
  explicit FileSettingsStorage(std::string path) : path_(std::move(path)) {}

  Values read() override;
  void write(const Values& values) override;
  const std::string& path() const { return path_; }

 private:
  void removeStaleTemporaries() const;
  bool writeFile(const std::string& temp, const std::string& text, std::string& problem) const;

  std::string path_;
  bool read_only_ = false;    // the file exists but could not be read: never replace it
  bool failing_ = false;      // the last write failed (told once until one succeeds)
  unsigned long writes_ = 0;  // names this process's temporaries
};

}  // namespace platform::posix
