// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "app/frame_pacing.h"
#include "app/options.h"
#include "app/present.h"
#include "app/runner_input.h"
#include "app/trace_writer.h"
#include "engine/draw_list.h"
#include "engine/engine.h"

namespace app {

// One run of the game on a port, and its frame: what every run needs and none should copy. It
// opens the trace the options ask for, boots the game, and then, for each frame, takes the frame's
// length from the one pacing policy (or one target frame on a simulated clock), lets the run's
// own input and the autoplay drivers press, runs the engine's frame, draws it and writes the
// screenshots due, and decides the run's end: --duration reached, a quit, a stop signal noted by
// StopSignals (status 128 + the signal), a scene that could not load, a screenshot that could not
// be written. A port's run keeps only its own: opening the
// window or canvas, polling its input and showing the frame drawn.
class GameRun {
 public:
  enum class Frame {
    Skipped,  // no frame was due yet: nothing drawn, nothing to show
    Shown,    // a frame ran (and was drawn, when the run draws every frame)
    Ended,    // the run is over; finish() gives its exit status
  };
  // The run's own input for the coming frame (the headless runner's script), after the finger of
  // the last frame's tap has lifted; a status other than 0 ends the run with it.
  using InputStep = std::function<int(engine::Engine&, RunnerInput&)>;

  // Opens the trace of --trace (status 2 when it cannot be written) or takes `trace` (the
  // browser's console), then boots the game on `platform` (boot's statuses);
  // `before_first_scene` sees the engine before its first scene loads, as the trace does.
  GameRun(const Options& options, std::unique_ptr<engine::Platform> platform,
          std::unique_ptr<TraceWriter> trace = nullptr,
          const std::function<void(engine::Engine&)>& before_first_scene = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Whether the game is up (else finish() gives why not).
  bool ok() const { return engine_ != nullptr && status_ == 0; }
  engine::Engine& engine() { return *engine_; }

  // Draws each frame with `renderer`, or (`only_for_screenshots`) only the frames a screenshot
  // is taken of, which `encode` writes (a port without an encoder writes none). The renderer
  // must outlive the run's frames.
  void drawWith(engine::ScreenRenderer& renderer, PngEncoder encode, bool only_for_screenshots = false);
  void setInput(InputStep input) { input_step_ = std::move(input); }

  // The frame due at `now`, seconds on the port's clock (the window's, the page's).
  Frame frameAt(double now);
  // The next frame on a simulated clock: one target frame long.
  Frame nextFrame();
  // When the next frame is due on the port's clock, for a port whose display does not pace it.
  double nextFrameDue(double now) const;
  // The run's clock: the game's time and the time the game waited for its screen to be turned
  // (which ends a run of --duration and times the screenshots).
  double runTime() const;

  // Ends the run (a scene that could not load gives 3, when nothing else ended it first), writes
  // the trace's end and closes it; the run's exit status.
  int finish(int status = 0);

 private:
  Frame step(double seconds);
  Frame end(int status);

  Options options_;
  double duration_ = std::numeric_limits<double>::infinity();
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<TraceWriter> trace_;
  std::unique_ptr<RunnerInput> input_;
  std::unique_ptr<Presenter> presenter_;
  bool only_for_screenshots_ = false;
  InputStep input_step_;
  FramePacing pacing_;
  double waited_ = 0.0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace app
