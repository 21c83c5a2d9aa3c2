// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_platform.h"

#include "platform/posix/posix.h"
#include "platform/posix/settings_file.h"

namespace platform::posix {

// Answers the engine's platform calls by forwarding them to the posix functions, with a settings
// file or language set on the object taking precedence over the default or the environment's.
engine::FileStatus PosixPlatform::readFile(const std::string& path, std::string& out,
                                           std::size_t max_bytes) const {
  return posix::readFile(path, out, max_bytes);
}

std::unique_ptr<engine::SettingsStorage> PosixPlatform::openSettings(const std::string& store) {
  const std::string file = settings_file_.empty() ? defaultSettingsFile() : settings_file_;
  // Checked before storeFile, which would turn an empty path and a store "x" into ".x" in the
  // working folder.
  if (file.empty()) return nullptr;
  return std::make_unique<FileSettingsStorage>(storeFile(file, store));
}

std::string PosixPlatform::deviceLanguage() const {
  return language_.empty() ? environmentLanguage() : language_;
}

std::string PosixPlatform::callStack() const { return posix::callStack(); }

std::int64_t PosixPlatform::localDateTimeTicks() const { return posix::localDateTimeTicks(); }

}  // namespace platform::posix
