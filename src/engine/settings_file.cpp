/*
 * Stores settings as a JSON object in one file. Reading is forgiving: a missing or malformed file
 * gives an empty map, and a single entry of another kind is dropped with a log line. Writing goes
 * to a temporary file that then replaces the real one, so a failed write leaves the previous
 * settings in place.
 */
#include "engine/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace engine {

SettingsStorage::Values FileSettingsStorage::read() {
  Values values;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return values;  // no file yet: nothing stored
  std::stringstream text;
  text << in.rdbuf();
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log("settings: " + path_ + " is not a readable settings file; starting with no stored settings");
    return values;
  }
  for (const auto& [key, value] : j.items()) {
    if (value.is_number_integer()) {
      values[key] = value.get<int>();
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else {
      log("settings: " + path_ + ": ignoring \"" + key + "\", which is neither a whole number nor a text");
    }
  }
  return values;
}

void FileSettingsStorage::write(const Values& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      j[key] = *i;
    } else {
      j[key] = std::get<std::string>(value);
    }
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path_);
  // An error here is not reported on its own: if the folder is missing, the fopen below fails and
  // logs it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Lies beside the target, so the rename stays within one folder.
  const std::string temp = path_ + ".tmp";
  {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
      log("settings: cannot write " + temp + "; the change is kept for this run only");
      return;
    }
    const std::string text = j.dump(2) + "\n";
    // A short count or a failed flush, as on a full disk, must stop the rename below from
    // replacing good settings.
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

}  // namespace engine
