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

bool readProjectSettings(const Resources& resources, ProjectSettings& out) {
  const std::string file = resources.root() + "/project.json";
  std::string text;
  const FileStatus status = resources.read("project.json", text);
  if (status != FileStatus::Ok) {
    log("project: " + file + " " + whyNotRead(status, kMaxDataFileBytes));
    return false;
  }
  nlohmann::json j;
  if (std::string why; !parseJsonText(text, j, why)) {
    log("project: " + file + " " + why);
    return false;
  }
  if (!j.is_object() || !j.contains("first_scene") || !j["first_scene"].is_string()) {
    engine::log("project: " + file + " needs {\"first_scene\": name}");
    return false;
  }
  out.first_scene = j["first_scene"].get<std::string>();
  if (j.contains("fixed_ticks_per_second")) {
    // Motion is counted in ticks: too few and nothing moves, too many and a frame cannot run
    // them all (each frame runs the ticks its time holds).
    const nlohmann::json& rate = j["fixed_ticks_per_second"];
    const double ticks = rate.is_number() ? rate.get<double>() : NAN;
    if (!(ticks >= kMinFixedTicksPerSecond && ticks <= kMaxFixedTicksPerSecond)) {
      char range[96];
      std::snprintf(range, sizeof range, "a number of ticks a second from %g to %g", kMinFixedTicksPerSecond,
                    kMaxFixedTicksPerSecond);
      log("project: " + file + ": fixed_ticks_per_second must be " + range + ", not " + rate.dump());
      return false;
    }
    out.fixed_ticks_per_second = static_cast<float>(ticks);
  }
  if (j.contains("portrait_picture")) {
    if (!j["portrait_picture"].is_string()) {
      log("project: portrait_picture must be a picture path");
      return false;
    }
    out.portrait_picture = j["portrait_picture"].get<std::string>();
  }
  return true;
}

}  // namespace engine
