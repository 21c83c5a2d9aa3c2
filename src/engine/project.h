#pragma once

#include <string>

namespace engine {

class Resources;

// Project settings from assets/project.json.
struct ProjectSettings {
  std::string first_scene;
  float fixed_ticks_per_second = 50.0f;
  // A game made for landscape names the picture (asking to turn the device) that a portrait
  // screen shows while the game waits, paused; empty: every orientation plays.
  std::string portrait_picture;
};

// Reads assets/project.json; false with a log line when it is missing or unusable.
bool readProjectSettings(const Resources& resources, ProjectSettings& out);

}  // namespace engine
