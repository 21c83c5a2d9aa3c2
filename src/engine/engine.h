// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_output.h"
#include "engine/input.h"
#include "engine/object_template.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/settings.h"

namespace engine {

struct Sprite;

// Watches what the game does (the headless trace).
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  virtual void sceneLoaded(const std::string& /*name*/) {}
  virtual void spriteSet(const Object& /*object*/, const Sprite* /*sprite*/) {}
  virtual void audioEvent(const Object& /*object*/, const AudioClip* /*clip*/, const char* /*action*/) {}
  virtual void commandInvoked(const Object& /*object*/, const std::string& /*command*/) {}
  // The scene is ready for a child: at rest, with all it shows answering a touch (once it has
  // started, and each time it comes back to rest). Tests and tools wait for this, not for a time.
  virtual void sceneReady(const std::string& /*name*/) {}
};

struct EngineConfig {
  std::string assets_root;
  float fixed_ticks_per_second = 50.0f;  // the project setting; 50 unless assets/project.json says
  int target_frame_rate = 60;
  // Set for a game made for landscape: on a portrait screen the game waits, paused and silent,
  // showing only this picture (asking to turn the device) until the screen is landscape again.
  std::string portrait_picture;
};

// Simulation time: frame time advances by whole frames, the fixed ticks follow it.
struct Time {
  double time = 0.0;        // seconds since the start, at this frame
  double delta = 0.0;       // length of this frame
  double fixed_time = 0.0;  // time of the last fixed tick
  float fixed_delta = 0.02f;
  std::int64_t frame_count = 0;
  std::int64_t fixed_count = 0;
};

// The running game: the current scene, the loop, time, input, sound, resources, settings.
class Engine {
 public:
  // The engine runs on `platform` (and makes it the current one) until it goes, with the run's
  // `services` (without them, with those set up for the next run: engine::services()). With an
  // assets root in `config` and no loader of that folder among them, it makes the loader.
  Engine(std::unique_ptr<Platform> platform, EngineConfig config,
         std::unique_ptr<Services> services = nullptr);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  static Engine& current();
  static bool exists();

  // Loads a scene now (the first scene); false with a log line when it cannot be loaded.
  bool loadSceneNow(const std::string& name);
  // The old scene is replaced at the end of the frame, or of the first frame after the port has
  // all the new scene's files (Resources::groupAvailability of the scene's name: the browser
  // fetches a scene's pictures and sounds apart), so a scene is never entered without them.
  void loadScene(const std::string& name);
  // Forgets `name` when it was asked for and not yet entered (its files still on their way, or
  // not coming), so it never opens later by itself; a scene asked for since stays asked for.
  void cancelSceneLoad(const std::string& name);
  // Reads a scene that loadScene will ask for soon, so its pictures and sounds are loaded (and
  // the renderer readies their textures) while the current scene still shows; loadScene then
  // takes it as read. A scene that cannot be read is said when it is read: now, or once the
  // port has its files.
  void preloadScene(const std::string& name);
  // Installs a scene made in code (tests).
  void setScene(std::unique_ptr<Scene> scene);
  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }
  // Names the installed scene, unique over the process: what was looked up in a scene stays
  // valid while this stays the same (handles still tell when an object goes).
  std::uint64_t sceneSerial() const { return scene_serial_; }

  // One frame: input, fixed ticks due by the new time, frame ticks, routines, end of frame.
  void frame(double seconds);
  // One frame of 1 / target frame rate.
  void frame() { frame(1.0 / target_frame_rate_); }

  const Time& time() const { return time_; }
  // The frame time, readable from any thread (log lines may come from worker threads).
  double timeFromAnyThread() const { return shared_time_.load(std::memory_order_relaxed); }
  Input& input() { return input_; }
  Platform& platform() { return *platform_; }
  // The run's services, which go with the engine.
  Services& services() { return *services_; }
  AudioOutput& audio() { return platform_->audio(); }
  Resources& resources() { return engine::resources(); }

  void setTargetFrameRate(int fps);
  int targetFrameRate() const { return target_frame_rate_; }

  // Copies of templates or of scene objects, under `parent` (null: the scene's root level).
  Object& instantiate(const ObjectTemplate& original, Object* parent);
  Object& instantiate(const Object& original, Object* parent);

  // True while a landscape game waits for its portrait screen to be turned: no time passes,
  // nothing ticks, touches are dropped, the sound is paused, and the frame shows only the
  // portrait picture.
  bool waitingForLandscape() const { return waiting_for_landscape_; }
  // The picture a waiting game shows (null when there is none).
  const Sprite* portraitPicture();
  // Told by a port whose page or window can be hidden (a browser tab in the background): while
  // hidden, as while waiting for landscape, no time passes, nothing ticks and the sound is
  // paused, so the game goes on where it was when it is shown again.
  void setHidden(bool hidden);
  bool hidden() const { return hidden_; }
  // Holds the game, as while hidden (no time passes, nothing ticks, the sound is paused,
  // touches are dropped), while the port fetches a resource's file the game needs at a moment
  // of its own (a song's picture due in its letter box): the file is asked for each frame,
  // and the game goes on once it is here or cannot be had.
  void holdFor(const std::string& path, const std::string& extension);
  bool holding() const { return !held_path_.empty(); }

  void quit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }
  // The scene the game asked for that could not load (the game then quits); empty if none.
  const std::string& failedScene() const { return failed_scene_; }

  void setObserver(EngineObserver* observer) { observer_ = observer; }
  EngineObserver* observer() const { return observer_; }
  // Tells the observer that the current scene is ready for a child, at the end of the frame
  // once the new scene takes presses (see Ui::kSceneSettleSeconds).
  void tellSceneReady() { ready_pending_ = true; }
  // Whether a press now presses what it lands on (false while a new scene settles).
  bool takesPresses() const;

  // Screen pixels (top-left origin) of a point in canvas units of the scene's canvas, and back.
  Vec2 canvasToScreen(Vec2 canvas) const;
  Vec2 screenToCanvas(Vec2 screen) const;
  float canvasScale() const;

 private:
  friend class Component;
  void addRoutine(Component& owner, std::unique_ptr<Routine> routine);
  void addKeptRoutine(Component& owner, Routine& routine);
  void addSlot(Component& owner, Routine& routine, std::unique_ptr<Routine> owned);
  void stopRoutines(const Component& owner);
  bool routineRunning(const Component& owner, const Routine& routine) const;
  void runStarts();
  void fixedTicks();
  void frameTicks();
  void resumeRoutines();
  void endOfFrame();
  void tickAll(void (Component::*hook)(), bool Component::*no_tick);
  // Hidden, waiting for landscape or held for a file: no time passes and the sound is paused.
  bool paused() const;

  std::unique_ptr<Services> services_;
  std::unique_ptr<Platform> platform_;
  EngineConfig config_;
  std::unique_ptr<Scene> scene_;
  std::string pending_scene_;
  std::string preloaded_name_;
  std::unique_ptr<Scene> preloaded_;  // null when it could not be read
  bool preload_waits_ = false;        // read once the port has the scene's files
  Time time_;
  std::atomic<double> shared_time_{0.0};
  double segment_start_ = 0.0;
  double segment_frame_length_ = 0.0;
  std::int64_t segment_frames_ = 0;
  Input input_;
  int target_frame_rate_ = 60;
  bool quit_requested_ = false;
  std::string failed_scene_;
  std::uint64_t scene_serial_ = 0;
  Vec2 fitted_screen_{};  // the screen size the scene's screen canvases were last fitted to
  bool waiting_for_landscape_ = false;
  bool hidden_ = false;
  std::string held_path_;  // what the game is held for, empty when it is not
  std::string held_extension_;
  SpritePtr portrait_picture_;
  EngineObserver* observer_ = nullptr;
  bool ready_pending_ = false;  // the scene is ready; the observer is told at a frame's end
  std::unique_ptr<class Ui> ui_;
  struct RoutineSlot;
  std::vector<RoutineSlot> routines_;
  std::vector<RoutineSlot> new_routines_;
};

// Short forms for game code.
inline void loadScene(const std::string& name) { Engine::current().loadScene(name); }
inline void cancelSceneLoad(const std::string& name) { Engine::current().cancelSceneLoad(name); }
inline float fixedDeltaTime() { return Engine::current().time().fixed_delta; }

}  // namespace engine
