// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_run.h"

#include "app/boot.h"
#include "app/stop_signals.h"

namespace app {

GameRun::GameRun(const Options& options, std::unique_ptr<engine::Platform> platform,
                 std::unique_ptr<TraceWriter> trace,
                 const std::function<void(engine::Engine&)>& before_first_scene)
    : options_(options), trace_(std::move(trace)) {
  // A headless run lasts its --duration; a window or a page, with none, until it is closed.
  if (options.headless || options.duration > 0.0) duration_ = options.duration;
  if (!trace_ && !openRunTrace(options.trace_file, trace_)) {
    status_ = 2;
    return;
  }
  status_ = boot(options, std::move(platform), engine_, [this, &before_first_scene](engine::Engine& e) {
    if (trace_) trace_->attach(e);
    if (before_first_scene) before_first_scene(e);
  });
  if (engine_) input_ = std::make_unique<RunnerInput>(*engine_);
}

GameRun::~GameRun() {
  // The trace stops watching while the engine it watches is still there.
  if (trace_) trace_->detach();
  presenter_.reset();
  input_.reset();
  engine_.reset();
}

void GameRun::drawWith(engine::ScreenRenderer& renderer, PngEncoder encode, bool only_for_screenshots) {
  presenter_ = std::make_unique<Presenter>(renderer, options_.screenshots, encode);
  only_for_screenshots_ = only_for_screenshots;
}

double GameRun::runTime() const { return engine_ ? engine_->time().time + waited_ : 0.0; }

double GameRun::nextFrameDue(double now) const { return pacing_.nextDue(now); }

GameRun::Frame GameRun::frameAt(double now) {
  if (ended_ || !ok()) return Frame::Ended;
  const std::optional<double> seconds = pacing_.frameAt(now, engine_->targetFrameRate());
  if (!seconds) {
    if (const int signal_number = StopSignals::received(); signal_number != 0)
      return end(128 + signal_number);
    return engine_->quitRequested() ? end(0) : Frame::Skipped;
  }
  return step(*seconds);
}

GameRun::Frame GameRun::nextFrame() {
  if (ended_ || !ok()) return Frame::Ended;
  return step(1.0 / engine_->targetFrameRate());
}

GameRun::Frame GameRun::step(double seconds) {
  engine::Engine& engine = *engine_;
  if (const int signal_number = StopSignals::received(); signal_number != 0) return end(128 + signal_number);
  if (engine.quitRequested() || runTime() + 1e-9 >= duration_) return end(0);
  input_->beforeFrame();
  if (input_step_) {
    if (const int status = input_step_(engine, *input_); status != 0) return end(status);
    if (engine.quitRequested()) return end(0);
  }
  if (options_.autoplay) driveAutoplay(engine, *input_);
  engine.frame(seconds);
  // A landscape game on a portrait screen (or a hidden page) waits without its time passing; the
  // run's clock goes on.
  if (engine.waitingForLandscape() || engine.hidden()) waited_ += seconds;
  // The presenter has said which screenshot could not be written, and why.
  if (presenter_ && !presenter_->present(engine, only_for_screenshots_, runTime())) return end(6);
  return Frame::Shown;
}

GameRun::Frame GameRun::end(int status) {
  ended_ = true;
  if (status_ == 0) status_ = status;
  return Frame::Ended;
}

int GameRun::finish(int status) {
  end(status);
  // The loader has said why.
  if (status_ == 0 && engine_ && !engine_->failedScene().empty()) status_ = 3;
  // A run that never had a game writes no end.
  if (trace_ && engine_) status_ = closeRunTrace(*trace_, options_.trace_file, status_);
  trace_.reset();
  return status_;
}

}  // namespace app
