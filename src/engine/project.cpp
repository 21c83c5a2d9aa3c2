#include "engine/project.h"

#include <nlohmann/json.hpp>

#include "engine/file_limits.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

bool readProjectSettings(const Resources& resources, ProjectSettings& out) {
  std::string text;
  const FileStatus status = resources.read("project.json", text);
  if (status != FileStatus::Ok) {
    log("project: " + resources.root() + "/project.json " + whyNotRead(status, kMaxDataFileBytes));
    return false;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("first_scene") || !j["first_scene"].is_string()) {
    log("project: " + resources.root() + "/project.json needs {\"first_scene\": name}");
    return false;
  }
  out.first_scene = j["first_scene"].get<std::string>();
  if (j.contains("fixed_ticks_per_second")) {
    if (!j["fixed_ticks_per_second"].is_number() || j["fixed_ticks_per_second"].get<float>() <= 0.0f) {
      log("project: fixed_ticks_per_second must be a positive number");
      return false;
    }
    out.fixed_ticks_per_second = j["fixed_ticks_per_second"].get<float>();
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
