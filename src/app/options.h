// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/vec.h"

namespace app {

// The largest --size side: a screenshot of it takes 16 bytes a pixel (1 GB at the limit).
inline constexpr int kMaxScreenSide = 8192;
// The longest --duration: a week. A longer run is a typing slip (1e308 would never end).
inline constexpr double kMaxDurationSeconds = 604800.0;

// The command line, the same for the window, the headless runner and (fixed) the browser page.
struct Options {
  bool headless = false;
  std::string assets = "assets";
  std::string settings_file;  // empty: the user's settings file (window), memory only (headless)
  std::string language;       // empty: the device's
  std::optional<long long> clock_ticks;
  double duration = 10.0;  // the window: 0, until it is closed
  std::string script_file;
  // A WAV file heard as the microphone, on the game's clock (16-bit mono at 16 kHz).
  std::string microphone_file;
  bool autoplay = false;
  std::string trace_file;
  engine::Vec2 size{1280.0f, 720.0f};
  std::string scene;  // empty: the project's first scene
  // Pictures of the screen: at each time (seconds), the frame is saved as a PNG.
  std::vector<std::pair<double, std::string>> screenshots;
  // --help and --version: the program prints the text and ends with status 0.
  bool help = false;
  bool version = false;
};

// One option of the command line, as --help and the manual page describe it.
struct OptionRow {
  const char* name;   // without the dashes
  char short_name;    // 0: none
  const char* value;  // the value's name in the usage, such as "DIR"; nullptr: a switch
  const char* help;   // one sentence, starting in lower case
};

// Every option, in the order --help lists them.
const std::vector<OptionRow>& optionTable();

// What the program's exit statuses mean, for --help and the manual page.
const std::vector<std::pair<int, const char*>>& exitStatusTable();

// Parses the program's arguments (GNU style: "--opt value" and "--opt=value", unambiguous
// prefixes of an option's name); false with a message in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// Parses "2026-12-22T18:30:00" (seconds optional and may have a fraction; every field zero-padded;
// the date must exist) to local 100-ns ticks.
bool parseIsoDateTime(const std::string& text, long long& ticks);

// The one-line synopsis printed after an argument error.
std::string usage();
// The --help text: the synopsis, every option with its sentence, the exit statuses.
std::string helpText();
// The --version text.
std::string versionText();

}  // namespace app
