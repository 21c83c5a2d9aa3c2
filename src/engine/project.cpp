// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/file_limits.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

// Loads the project settings in two steps: readProjectSettings() gets the text and logs any
// failure, while parseProjectSettings() checks it and hands its reason back without logging. Only
// first_scene is required; an optional field that is present but unusable refuses the whole file.
bool readProjectSettings(const Resources& resources, ProjectSettings& out) {
  const std::string file = resources.root() + "/project.json";
  std::string text;
  const FileStatus status = resources.read("project.json", text);
  if (status != FileStatus::Ok) {
    engine::log("project: " + file + " " + whyNotRead(status, kMaxDataFileBytes));
    return false;
  }
  std::string why;
  if (!parseProjectSettings(text, file, out, why)) {
    engine::log("project: " + why);
    return false;
  }
  return true;
}

bool parseProjectSettings(std::string_view text, const std::string& file, ProjectSettings& out,
                          std::string& why) {
  nlohmann::json j;
  if (!parseJsonText(text, j, why)) {
    why = file + " " + why;
    return false;
  }
  // is_object() has to come first: indexing an array or a number by key throws.
  if (!j.is_object() || !j.contains("first_scene") || !j["first_scene"].is_string()) {
    why = file + " needs {\"first_scene\": name}";
    return false;
  }
  // Filled in apart from `out`, so a field refused further down leaves the caller's settings
  // whole. Fields the file leaves out keep the value `out` came with, such as 50 ticks in a fresh
  // ProjectSettings.
  ProjectSettings read = out;
  read.first_scene = j["first_scene"].get<std::string>();
  if (j.contains("fixed_ticks_per_second")) {
    // Motion is counted in ticks: too few and nothing moves, too many and a frame cannot run
    // them all (each frame runs the ticks its time holds).
    const nlohmann::json& rate = j["fixed_ticks_per_second"];
    // Anything but a number, such as the string "50", becomes NAN. NAN fails both comparisons, so
    // the negated test refuses it along with 9.5 or 1001; testing for below or above the range
    // would let it through.
    const double ticks = rate.is_number() ? rate.get<double>() : NAN;
    if (!(ticks >= kMinFixedTicksPerSecond && ticks <= kMaxFixedTicksPerSecond)) {
      char range[96];
      std::snprintf(range, sizeof range, "a number of ticks a second from %g to %g", kMinFixedTicksPerSecond,
                    kMaxFixedTicksPerSecond);
      why = file + ": fixed_ticks_per_second must be " + range + ", not " + rate.dump();
      return false;
    }
    read.fixed_ticks_per_second = static_cast<float>(ticks);
  }
  if (j.contains("portrait_picture")) {
    if (!j["portrait_picture"].is_string()) {
      why = "portrait_picture must be a picture path";
      return false;
    }
    read.portrait_picture = j["portrait_picture"].get<std::string>();
  }
  out = std::move(read);
  return true;
}

}  // namespace engine
