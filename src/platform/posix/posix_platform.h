// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "engine/platform.h"

namespace platform::posix {

// What every port on a POSIX system shares: files, stored settings in files, the environment's
// language (or one given), the call stack and the system's local clock.
class PosixPlatform : public engine::Platform {
 public:
  engine::FileStatus readFile(const std::string& path, std::string& out,
                              std::size_t max_bytes) const override;
  // The settings file (the analytics store beside it), or memory only when there is none.
  std::unique_ptr<engine::SettingsStorage> openSettings(const std::string& store) override;
  std::string deviceLanguage() const override;
  std::string callStack() const override;
  std::int64_t localDateTimeTicks() const override;

  // Empty: the port's default settings file.
  void setSettingsFile(std::string file) { settings_file_ = std::move(file); }
  // Empty: the environment's language.
  void setDeviceLanguage(std::string language) { language_ = std::move(language); }

 protected:
  // The settings file when none was given; empty keeps the settings in memory.
  virtual std::string defaultSettingsFile() const { return {}; }

 private:
  std::string settings_file_;
  std::string language_;
};

}  // namespace platform::posix
