#pragma once

#include <string>

#include "engine/settings.h"

namespace platform::posix {

// Stored settings in a JSON file. Writes go to a temporary file beside it, are flushed, then
// renamed over the old file, so a crash never leaves half a file. A missing file reads as
// empty; an unreadable, corrupt or truncated one is logged and read as empty.
class FileSettingsStorage : public engine::SettingsStorage {
 public:
  explicit FileSettingsStorage(std::string path) : path_(std::move(path)) {}

  Values read() override;
  void write(const Values& values) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace platform::posix
