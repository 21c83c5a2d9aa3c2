// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/headless_run.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/error_line.h"
#include "app/game_run.h"
#include "app/runner_input.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "engine/file_limits.h"
#include "engine/ui.h"
#include "platform/capture/cancelling_microphone.h"
#include "platform/capture/file_capture.h"
#include "platform/codecs/png_encoder.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/software_renderer.h"
#include "platform/posix/posix.h"

namespace app {
namespace {

using engine::Engine;
using engine::Object;
using engine::Vec2;

// Plays the game without a window on a simulated clock, fed by a script of timed input. The script
// is read and parsed first, so an unusable one ends the run with status 2 before a platform
// exists. GameRun then owns the platform and calls the input step ahead of each engine frame; that
// step applies what is due and finds the objects it names in the current scene. The position in
// the script lives in runHeadless and only moves forward, so no step is applied twice.
Object* findScriptObject(Engine& engine, const std::string& name) {
  if (!engine.hasScene()) return nullptr;
  if (name.find('/') != std::string::npos) return engine.scene().find(name);
  return engine.scene().findUnique(name);
}

bool readScript(const std::string& file, std::vector<ScriptStep>& script) {
  // A run without a script is valid: the list stays empty and no step ever falls due.
  if (file.empty()) return true;
  std::string text;
  const engine::FileStatus status = platform::posix::readFile(file, text, engine::kMaxScriptFileBytes);
  if (status != engine::FileStatus::Ok) {
    printError("singalong: cannot read the script " + file + " (it " +
               engine::whyNotRead(status, engine::kMaxScriptFileBytes) + ")");
    return false;
  }
  std::string error;
  if (!parseScript(text, script, error)) {
    printError("singalong: " + file + ": " + error);
    return false;
  }
  return true;
}

// Applies the script's steps due by now to this frame's input; false (status 4) when a step
// names an object that is not in the scene.
bool applyDueSteps(Engine& engine, RunnerInput& input, const std::vector<ScriptStep>& script,
                   std::size_t& next) {
  const double now = engine.time().time;
  // Stops at the first step still ahead, so the due ones run in list order within one frame. The
  // slack absorbs rounding: a step at 0.5 still runs when the clock reads 0.49999999999, instead
  // of one frame late.
  while (next < script.size() && script[next].time <= now + 1e-9) {
    const ScriptStep& step = script[next++];
    Vec2 at = step.point;
    Object* o = nullptr;
    if (!step.object.empty()) {
      o = findScriptObject(engine, step.object);
      if (o == nullptr) {
        printError("singalong: script line " + std::to_string(step.line) + ": no object \"" + step.object +
                   "\" in the scene \"" + engine.scene().name() + "\" (or the name is not unique)");
        return false;
      }
      // Worked out when the step falls due, so an object that has moved is pressed where it is
      // now.
      at = engine::Ui::screenPosition(engine, *o);
    }
    switch (step.action) {
      case ScriptStep::Action::Tap:
        input.tap(*o);
        break;
      case ScriptStep::Action::Down:
      case ScriptStep::Action::DownAt:
        engine.input().pointerDown(at, step.finger);
        // An Up step carries no position of its own here: it lifts at the point last remembered
        // for its finger.
        input.remember(at, step.finger);
        break;
      case ScriptStep::Action::Move:
      case ScriptStep::Action::MoveTo:
        engine.input().pointerMove(at, step.finger);
        input.remember(at, step.finger);
        break;
      case ScriptStep::Action::Up:
        engine.input().pointerUp(input.last(step.finger), step.finger);
        break;
      case ScriptStep::Action::Key:
        engine.input().keyTyped(step.character);
        break;
      case ScriptStep::Action::Quit:
        // Other due steps still run after this one; GameRun checks for a quit right after the
        // input step and ends with status 0 before another engine frame.
        engine.quit();
        break;
    }
  }
  return true;
}

}  // namespace

int runHeadless(const Options& options) {
  const StopSignals stop_signals;
  std::vector<ScriptStep> script;
  if (!readScript(options.script_file, script)) return 2;

  auto platform = std::make_unique<platform::headless::HeadlessPlatform>(options.size);
  platform->setSettingsFile(options.settings_file);
  platform->setDeviceLanguage(options.language);
  // The simulated clock: the local date and time start at --clock and advance with the frames.
  platform->startClockAt(options.clock_ticks ? *options.clock_ticks : platform->localDateTimeTicks());
  if (!options.microphone_file.empty()) {
    // Moving the unique_ptr into the run leaves the platform object at the same address, so this
    // pointer stays good for the clock callback.
    const platform::headless::HeadlessPlatform* clock = platform.get();
    platform->setMicrophone(std::make_unique<platform::capture::CancellingMicrophone>(
        std::make_unique<platform::capture::FileCapture>(options.microphone_file,
                                                         [clock] { return clock->simulatedTime(); })));
  }

  GameRun run(options, std::move(platform));
  if (!run.ok()) return run.finish();
  // The picture of the screen is only drawn for screenshots: without one, no memory for it.
  std::unique_ptr<platform::headless::SoftwareRenderer> renderer;
  if (!options.screenshots.empty()) {
    renderer = std::make_unique<platform::headless::SoftwareRenderer>(static_cast<int>(options.size.x),
                                                                      static_cast<int>(options.size.y));
    run.drawWith(*renderer, platform::codecs::encodePng, true);
  }
  std::size_t next = 0;
  run.setInput([&script, &next](Engine& engine, RunnerInput& input) {
    return applyDueSteps(engine, input, script, next) ? 0 : 4;
  });
  // Nothing sleeps between frames, and each counts as one target frame: at 60 a second, ten
  // seconds of game take 600 frames however fast they are computed. A duration of 0 ends before
  // the first.
  while (run.nextFrame() != GameRun::Frame::Ended) {
  }
  return run.finish();
}

}  // namespace app
