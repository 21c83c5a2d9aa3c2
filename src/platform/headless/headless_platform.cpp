#include "platform/headless/headless_platform.h"

#include <cmath>

#include "platform/posix/posix.h"
#include "platform/posix/settings_file.h"

namespace platform::headless {

engine::FileStatus HeadlessPlatform::readFile(const std::string& path, std::string& out) const {
  return posix::readFile(path, out);
}

std::unique_ptr<engine::SettingsStorage> HeadlessPlatform::openSettings(const std::string& store) {
  if (settings_file_.empty()) return nullptr;
  return std::make_unique<posix::FileSettingsStorage>(posix::storeFile(settings_file_, store));
}

std::string HeadlessPlatform::deviceLanguage() const {
  return language_.empty() ? posix::environmentLanguage() : language_;
}

std::string HeadlessPlatform::callStack() const { return posix::callStack(); }

std::int64_t HeadlessPlatform::localDateTimeTicks() const {
  return clock_ ? clock_() : posix::localDateTimeTicks();
}

void HeadlessPlatform::timeAdvanced(double seconds) {
  time_ = seconds;
  audio_.advanceTo(seconds);
}

void HeadlessPlatform::startClockAt(std::int64_t ticks) {
  clock_ = [this, ticks]() -> std::int64_t {
    return ticks + static_cast<std::int64_t>(std::llround(time_ * 1e7));
  };
}

}  // namespace platform::headless
