#pragma once

#include <string>

namespace engine {

class Resources;

// Project settings from assets/project.json.
struct ProjectSettings {
  std::string first_scene;
  float fixed_ticks_per_second = 50.0f;
};

// Reads assets/project.json; false with a log line when it is missing or unusable.
bool readProjectSettings(const Resources& resources, ProjectSettings& out);

}  // namespace engine
