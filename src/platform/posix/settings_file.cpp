#include "platform/posix/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

using engine::log;

namespace platform::posix {

engine::SettingsStorage::Values FileSettingsStorage::read() {
  Values values;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return values;  // no file yet: nothing stored
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> skipped;
  if (!engine::settingsFromJson(text.str(), values, skipped)) {
    log("settings: " + path_ + " is not a readable settings file; starting with no stored settings");
    return {};
  }
  for (const std::string& key : skipped) {
    log("settings: " + path_ + ": ignoring \"" + key + "\", which is neither a whole number nor a text");
  }
  return values;
}

void FileSettingsStorage::write(const Values& values) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
      log("settings: cannot write " + temp + "; the change is kept for this run only");
      return;
    }
    const std::string text = engine::settingsToJson(values);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    std::fclose(f);
    if (!ok) {
      log("settings: writing " + temp + " failed; the change is kept for this run only");
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    log("settings: cannot replace " + path_ + ": " + ec.message());
    fs::remove(temp, ec);
  }
}

}  // namespace platform::posix
