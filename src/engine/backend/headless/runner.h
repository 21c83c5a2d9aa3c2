#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/vec.h"

namespace engine::headless {

struct RunnerOptions {
  std::string assets = "assets";
  std::string settings_file;  // empty: settings in memory only
  std::string language;       // empty: the environment's
  std::optional<long long> clock_ticks;
  double duration = 10.0;
  std::string script_file;
  bool autoplay = false;
  std::string trace_file;
  Vec2 size{1280.0f, 720.0f};
  std::string scene;  // empty: the project's first scene
  // Pictures of the screen: at each time (seconds), the frame is saved as a PNG.
  std::vector<std::pair<double, std::string>> screenshots;
};

// One input of a script: "<seconds> <action> [args]".
struct ScriptStep {
  enum class Action { Tap, Down, Move, Up, DownAt, MoveTo, Quit };
  int line = 0;
  double time = 0.0;
  Action action = Action::Quit;
  std::string object;
  Vec2 point;
};

// Parses the arguments after --headless; false with a message in `error`.
bool parseRunnerArgs(const std::vector<std::string>& args, RunnerOptions& out, std::string& error);
// Parses "2026-12-22T18:30:00" (seconds may have a fraction) to local 100-ns ticks.
bool parseIsoDateTime(const std::string& text, long long& ticks);
// Parses a script; false with a message naming the line in `error`.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::string& error);

// Runs the game headless; returns the exit status (0 when the duration or a quit was reached).
int runHeadless(const RunnerOptions& options);

std::string runnerUsage();

}  // namespace engine::headless
