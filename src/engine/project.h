// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Resources;

// The range of fixed_ticks_per_second: a tick at least every tenth of a second (slower, motion
// counted in ticks stalls), at most 1000 (a frame of a tenth of a second then runs 100 ticks).
inline constexpr double kMinFixedTicksPerSecond = 10.0;
inline constexpr double kMaxFixedTicksPerSecond = 1000.0;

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
// The same from the file's text (`file` names it in the message): false with why in `why`,
// `out` then left as it was.
bool parseProjectSettings(std::string_view text, const std::string& file, ProjectSettings& out,
                          std::string& why);

}  // namespace engine
