// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real game, headless, started as the headless runner starts it (the project's first
// scene, the real assets) and played by the autoplay drivers, one frame at a time. Each frame is
// classified, so benchmarks and the allocation test can pick the frames they measure.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/boot.h"
#include "app/options.h"
#include "app/present.h"
#include "app/runner_input.h"
#include "engine/audio_source.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "game/manager_game.h"
#include "platform/headless/headless_platform.h"

namespace real_game {

enum class FrameKind { Other, Song, Burst, Trace, SongStart, SongEnd };

inline const char* kindName(FrameKind k) {
  switch (k) {
    case FrameKind::Song:
      return "Song";
    case FrameKind::Burst:
      return "Burst";
    case FrameKind::Trace:
      return "Trace";
    case FrameKind::SongStart:
      return "SongStart";
    case FrameKind::SongEnd:
      return "SongEnd";
    case FrameKind::Other:
      break;
  }
  return "Other";
}

// The runners' finger (a tap presses in one frame and releases in the next), telling whether it
// is down for a drag.
class Finger : public app::RunnerInput {
 public:
  using app::RunnerInput::RunnerInput;
  void press(engine::Vec2 p) override {
    app::RunnerInput::press(p);
    down_ = true;
  }
  void release() override {
    app::RunnerInput::release();
    down_ = false;
  }
  bool down() const { return down_; }

 private:
  bool down_ = false;
};

class Session {
 public:
  explicit Session(const std::string& assets) {
    app::Options options;
    options.headless = true;
    options.assets = assets;
    auto platform = std::make_unique<platform::headless::HeadlessPlatform>(options.size);
    ok_ = app::boot(options, std::move(platform), engine_) == 0 && engine_ != nullptr;
    if (ok_) finger_ = std::make_unique<Finger>(*engine_);
    // Room for a burst's particles on top of the scene, as the window's presenter has.
    list_.quads.reserve(app::Presenter::kQuadCapacity);
  }
  ~Session() {
    finger_.reset();
    engine_.reset();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return ok_; }
  engine::Engine& engine() { return *engine_; }
  // What the latest frame shows, as a window draws it.
  const engine::DrawList& drawList() const { return list_; }

  // The drivers' input for the coming frame (untimed, outside what a frame measures).
  void prepare() {
    finger_->beforeFrame();
    app::driveAutoplay(*engine_, *finger_);
    serial_ = engine_->sceneSerial();
    components_ = engine_->scene().components().size();
    was_song_ = inSong();
    state_ = managerState();
  }
  // The frame itself and what a window draws for it: the part measured.
  void run() {
    engine_->frame();
    engine::buildDrawList(*engine_, list_);
  }
  // What kind of frame that was.
  FrameKind kind() {
    if (engine_->sceneSerial() != serial_) return FrameKind::Other;  // a scene load
    if (engine_->scene().components().size() >= components_ + 75) return FrameKind::Burst;
    // A song frame: the song plays on and the game stays in its state (the tick that ends the
    // song and brings the menu back is a change of state, as the one that loads it).
    if (was_song_ && inSong() && managerState() == state_) return FrameKind::Song;
    // The one change of state while the song plays: its last entry has shown, the menu's
    // buttons start sliding in and the song plays out.
    if (was_song_ && inSong()) return FrameKind::SongEnd;
    if (engine_->scene().name() == "sceneTraceo" && finger_->down()) return FrameKind::Trace;
    if (!was_song_ && inSong()) return FrameKind::SongStart;
    return FrameKind::Other;
  }
  // One whole frame; returns its kind.
  FrameKind step() {
    prepare();
    run();
    return kind();
  }
  // Runs frames until one of `wanted` kind has run, timing only that one (seconds); negative
  // when none came within `limit_seconds` of simulated time.
  double timeNext(FrameKind wanted, double limit_seconds = 900.0) {
    const double end = engine_->time().time + limit_seconds;
    while (engine_->time().time < end) {
      prepare();
      const auto t0 = std::chrono::steady_clock::now();
      run();
      const auto t1 = std::chrono::steady_clock::now();
      if (kind() == wanted) return std::chrono::duration<double>(t1 - t0).count();
    }
    return -1.0;
  }

  // The main screen's state machine (-1 elsewhere).
  int managerState() {
    if (manager_serial_ != engine_->sceneSerial()) {
      manager_serial_ = engine_->sceneSerial();
      engine::Object* o = engine_->scene().find("/ManagerGame");
      manager_ = o ? o->getComponent<ManagerGame>() : nullptr;
    }
    return manager_ != nullptr ? manager_->currentState() : -1;
  }

  bool inSong() {
    if (engine_->scene().name() != "sceneGame") return false;
    // The song's source plays from the song's start to its end.
    if (song_serial_ != engine_->sceneSerial()) {
      song_serial_ = engine_->sceneSerial();
      engine::Object* o = engine_->scene().find("/AudioSong");
      song_ = o ? o->getComponent<engine::AudioSource>() : nullptr;
    }
    return song_ != nullptr && song_->isPlaying();
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Finger> finger_;
  engine::DrawList list_;
  bool ok_ = false;
  std::uint64_t serial_ = 0;
  std::size_t components_ = 0;
  bool was_song_ = false;
  std::uint64_t song_serial_ = 0;
  std::uint64_t manager_serial_ = 0;
  const ManagerGame* manager_ = nullptr;
  int state_ = -1;
  const engine::AudioSource* song_ = nullptr;
};

}  // namespace real_game
