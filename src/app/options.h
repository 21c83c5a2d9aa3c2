#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/vec.h"

namespace app {

// The largest --size side: a screenshot of it takes 16 bytes a pixel (1 GB at the limit).
inline constexpr int kMaxScreenSide = 8192;

// The command line, the same for the window, the headless runner and (fixed) the browser page.
struct Options {
  bool headless = false;
  std::string assets = "assets";
  std::string settings_file;  // empty: the user's settings file (window), memory only (headless)
  std::string language;       // empty: the device's
  std::optional<long long> clock_ticks;
  double duration = 10.0;  // the window: 0, until it is closed
  std::string script_file;
  bool autoplay = false;
  std::string trace_file;
  engine::Vec2 size{1280.0f, 720.0f};
  std::string scene;  // empty: the project's first scene
  // Pictures of the screen: at each time (seconds), the frame is saved as a PNG.
  std::vector<std::pair<double, std::string>> screenshots;
};

// Parses the program's arguments; false with a message in `error`. "--help" is not an option
// here (the program prints the usage for it).
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// Parses "2026-12-22T18:30:00" (seconds optional and may have a fraction; every field zero-padded;
// the date must exist) to local 100-ns ticks.
bool parseIsoDateTime(const std::string& text, long long& ticks);

std::string usage();

}  // namespace app
