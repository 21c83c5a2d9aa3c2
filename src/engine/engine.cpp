// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Scene serials count over every engine of the process, so a serial never names two scenes.
std::atomic<std::uint64_t> g_scene_serials{0};
}  // namespace

struct Engine::RoutineSlot {
  Handle<Component> owner;
  Routine* routine = nullptr;
  std::unique_ptr<Routine> owned;  // null for a routine its component keeps
  double resume_at = 0.0;
  std::int64_t started_frame = 0;
};

Engine::Engine(std::unique_ptr<Platform> platform, EngineConfig config, std::unique_ptr<Services> services)
    : services_(services ? std::move(services) : takeServicesForNextRun()),
      platform_(std::move(platform)),
      config_(std::move(config)),
      ui_(std::make_unique<Ui>()) {
  g_current = this;
  setCurrentPlatform(platform_.get());
  const Resources* loader = services_->find<Resources>();
  if (!config_.assets_root.empty() && (loader == nullptr || loader->root() != config_.assets_root))
    services_->put(std::make_unique<Resources>(config_.assets_root, platform_.get()));
  time_.fixed_delta = 1.0f / config_.fixed_ticks_per_second;
  target_frame_rate_ = config_.target_frame_rate > 0 ? config_.target_frame_rate : 60;
  routines_.reserve(64);
  new_routines_.reserve(64);
  scene_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
  routines_.clear();
  new_routines_.clear();
  scene_.reset();
  preloaded_.reset();
  // While the engine is still the current one: a service that goes may still ask for another.
  services_->clear();
  if (g_current == this) g_current = nullptr;
  if (currentPlatform() == platform_.get()) setCurrentPlatform(nullptr);
}

Engine& Engine::current() { return *g_current; }

bool Engine::exists() { return g_current != nullptr; }

bool Engine::loadSceneNow(const std::string& name) {
  std::unique_ptr<Scene> next = loadSceneFile(resources(), name);
  if (!next) return false;
  setScene(std::move(next));
  return true;
}

void Engine::loadScene(const std::string& name) { pending_scene_ = name; }

void Engine::cancelSceneLoad(const std::string& name) {
  if (pending_scene_ == name) pending_scene_.clear();
}

void Engine::preloadScene(const std::string& name) {
  preloaded_name_ = name;
  preloaded_.reset();
  preload_waits_ = resources().groupAvailability(name) != Availability::Here;
  if (!preload_waits_) preloaded_ = loadSceneFile(resources(), name);
}

void Engine::setScene(std::unique_ptr<Scene> scene) {
  // The old scene goes first (its objects' onDestroy), then the new one wakes up.
  routines_.clear();
  new_routines_.clear();
  scene_.reset();
  scene_ = std::move(scene);
  scene_serial_ = ++g_scene_serials;
  ready_pending_ = false;  // the old scene's
  ui_->sceneChanged(time_.time);
  fitted_screen_ = platform_->screenSize();
  fitScreenCanvases(*scene_, fitted_screen_);
  scene_->awakeAll();
  if (observer_) observer_->sceneLoaded(scene_->name());
}

void Engine::setTargetFrameRate(int fps) { target_frame_rate_ = fps > 0 ? fps : 60; }

const Sprite* Engine::portraitPicture() {
  // A port that fetches files may not have it yet: it is asked for, and shown once here.
  if (!portrait_picture_ && !config_.portrait_picture.empty() &&
      resources().ready(config_.portrait_picture, ".png"))
    portrait_picture_ = resources().loadSprite(config_.portrait_picture);
  return portrait_picture_.get();
}

void Engine::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // At once: a hidden page may get no frame until it is shown again.
  platform_->audio().setPaused(paused());
}

bool Engine::paused() const { return hidden_ || waiting_for_landscape_ || holding(); }

void Engine::holdFor(const std::string& path, const std::string& extension) {
  if (holding() || resources().availability(path, extension) != Availability::Coming) return;
  held_path_ = path;
  held_extension_ = extension;
  platform_->audio().setPaused(true);
}

void Engine::frame(double seconds) {
  const Vec2 screen = platform_->screenSize();
  const bool portrait = !config_.portrait_picture.empty() && screen.y > screen.x;
  if (portrait != waiting_for_landscape_) {
    waiting_for_landscape_ = portrait;
    platform_->audio().setPaused(paused());
  }
  if (holding() && resources().availability(held_path_, held_extension_) != Availability::Coming) {
    held_path_.clear();
    platform_->audio().setPaused(paused());
  }
  if (paused()) {
    input_.beginFrame();  // touches on the picture (or a hidden page) do not reach the paused game
    return;
  }
  // Time is counted in whole frames of the current length, so long runs do not drift.
  if (seconds != segment_frame_length_) {
    segment_start_ = time_.time;
    segment_frames_ = 0;
    segment_frame_length_ = seconds;
  }
  ++segment_frames_;
  time_.delta = seconds;
  time_.time = segment_start_ + static_cast<double>(segment_frames_) * seconds;
  shared_time_.store(time_.time, std::memory_order_relaxed);
  ++time_.frame_count;
  platform_->timeAdvanced(time_.time);
  platform_->audio().update();
  if (resources().hasLate()) resources().update();
  // A turned or resized screen lays the screen canvases out again before anything reads them;
  // a canvas made since then sized itself as it woke.
  if (screen.x != fitted_screen_.x || screen.y != fitted_screen_.y) {
    fitted_screen_ = screen;
    fitScreenCanvases(*scene_, fitted_screen_);
  }
  const std::vector<Input::Event>& events = input_.beginFrame();
  fixedTicks();
  ui_->dispatch(*this, events);
  runStarts();
  tickAll(&Component::frameTick, &Component::no_frame_tick_);
  resumeRoutines();
  endOfFrame();
}

void Engine::runStarts() {
  // Only the components still waiting for their start are looked at, in the order they joined
  // the scene (those joining during the pass start in it too).
  Scene& scene = *scene_;
  std::vector<Component*>& pending = scene.pending_starts_;
  if (pending.empty()) return;
  if (scene.starts_added_) {
    std::sort(pending.begin(), pending.end(), [](const Component* a, const Component* b) {
      if (a == nullptr || b == nullptr) return b != nullptr;
      return a->scene_index_ < b->scene_index_;
    });
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (pending[i] != nullptr) pending[i]->start_slot_ = i;
    }
    scene.starts_added_ = false;
  }
  bool changed = false;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c == nullptr) {
      changed = true;
      continue;
    }
    if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    scene.ticking_changed_ = true;
    changed = true;
    c->start();
    if (scene_.get() != &scene) return;  // a start replaced the scene
  }
  if (!changed) return;
  std::size_t out = 0;
  for (Component* c : pending) {
    if (c == nullptr) continue;
    if (c->started_ || !c->awoken_) {
      c->start_slot_ = Component::kNoStartSlot;
      continue;
    }
    c->start_slot_ = out;
    pending[out++] = c;
  }
  pending.resize(out);
}

void Engine::tickAll(void (Component::*hook)(), bool Component::*no_tick) {
  Scene& scene = *scene_;
  if (scene.ticking_changed_) {
    scene.ticking_changed_ = false;
    scene.fixed_ticking_.clear();
    scene.frame_ticking_.clear();
    for (Component* c : scene.components_) {
      if (c == nullptr || !c->started_) continue;
      if (!c->no_fixed_tick_) scene.fixed_ticking_.push_back(c);
      if (!c->no_frame_tick_) scene.frame_ticking_.push_back(c);
    }
  }
  // Components that start during the pass wait for the next one; nothing leaves the scene before
  // the end of the frame, so the list stays whole through the pass.
  const std::vector<Component*>& ticking =
      no_tick == &Component::no_fixed_tick_ ? scene.fixed_ticking_ : scene.frame_ticking_;
  const std::size_t count = ticking.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = ticking[i];
    if (!c->object_->activeInHierarchy() || !(c->enabled || c->ticks_when_disabled_)) continue;
    (c->*hook)();
    if (scene_.get() != &scene) return;  // the tick replaced the scene
    // The default tick says the component has none of its own: the lists are made again without it.
    if (c->*no_tick) scene.ticking_changed_ = true;
  }
}

void Engine::fixedTicks() {
  const double fixed = time_.fixed_delta;
  // Tick n is due at n × the tick length; a small tolerance absorbs rounding of the frame sum.
  while (static_cast<double>(time_.fixed_count + 1) * fixed <= time_.time + 1e-9) {
    ++time_.fixed_count;
    time_.fixed_time = static_cast<double>(time_.fixed_count) * fixed;
    runStarts();
    tickAll(&Component::fixedTick, &Component::no_fixed_tick_);
  }
}

void Engine::addRoutine(Component& owner, std::unique_ptr<Routine> routine) {
  Routine& r = *routine;
  addSlot(owner, r, std::move(routine));
}

void Engine::addKeptRoutine(Component& owner, Routine& routine) {
  // Started over: the run under way ends here (its slot goes with the next resume).
  for (auto* list : {&routines_, &new_routines_}) {
    for (RoutineSlot& s : *list) {
      if (s.routine == &routine) s.owner.reset();
    }
  }
  addSlot(owner, routine, nullptr);
}

void Engine::addSlot(Component& owner, Routine& routine, std::unique_ptr<Routine> owned) {
  if (!owner.object().activeInHierarchy()) {
    log("routine not started: the object \"" + owner.object().path() + "\" is inactive");
    return;
  }
  const Wait w = routine.resume();
  if (w.kind == Wait::Kind::Done) return;
  RoutineSlot slot;
  slot.owner = owner.handleAs(&owner);
  slot.routine = &routine;
  slot.owned = std::move(owned);
  slot.resume_at = w.kind == Wait::Kind::Seconds ? time_.time + w.seconds : 0.0;
  slot.started_frame = time_.frame_count;
  new_routines_.push_back(std::move(slot));
}

void Engine::stopRoutines(const Component& owner) {
  for (auto* list : {&routines_, &new_routines_}) {
    for (RoutineSlot& s : *list) {
      if (s.owner.get() == &owner) s.owner.reset();
    }
  }
}

bool Engine::routineRunning(const Component& owner, const Routine& routine) const {
  for (const auto* list : {&routines_, &new_routines_}) {
    for (const RoutineSlot& s : *list) {
      if (s.routine == &routine && s.owner.get() == &owner) return true;
    }
  }
  return false;
}

void Engine::resumeRoutines() {
  auto merge = [this] {
    for (RoutineSlot& s : new_routines_) routines_.push_back(std::move(s));
    new_routines_.clear();
  };
  merge();
  for (RoutineSlot& s : routines_) {
    Component* owner = s.owner.get();
    if (owner == nullptr) continue;
    if (!owner->object().activeInHierarchy() || owner->object().destroyRequested()) {
      s.owner.reset();  // a routine ends with its owner
      continue;
    }
    if (s.started_frame == time_.frame_count || time_.time + 1e-9 < s.resume_at) continue;
    const Wait w = s.routine->resume();
    if (w.kind == Wait::Kind::Done) {
      s.owner.reset();
    } else {
      s.resume_at = w.kind == Wait::Kind::Seconds ? time_.time + w.seconds : 0.0;
    }
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return s.owner.get() == nullptr; });
  merge();
}

bool Engine::takesPresses() const { return !ui_->settling(time_.time); }

void Engine::endOfFrame() {
  scene_->processDestroys();
  if (ready_pending_ && takesPresses()) {
    ready_pending_ = false;
    if (observer_ != nullptr) observer_->sceneReady(scene_->name());
  }
  if (preload_waits_ && resources().groupAvailability(preloaded_name_) == Availability::Here) {
    preload_waits_ = false;
    preloaded_ = loadSceneFile(resources(), preloaded_name_);
  }
  if (pending_scene_.empty()) return;
  // Asked every frame while the port fetches them (it shows its progress, or says it cannot).
  if (resources().groupAvailability(pending_scene_) != Availability::Here) return;
  const std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  // A scene read ahead is taken as read (when it could not be read, that was said then); one
  // that another load overtook goes.
  std::unique_ptr<Scene> next =
      name == preloaded_name_ && !preload_waits_ ? std::move(preloaded_) : loadSceneFile(resources(), name);
  preloaded_.reset();
  preloaded_name_.clear();
  preload_waits_ = false;
  if (!next) {
    // The game cannot go on without a scene it asks for: it ends, as when the first scene
    // cannot load, rather than showing the old one for ever.
    engine::log("the scene \"" + name + "\" could not be loaded; the game ends");
    failed_scene_ = name;
    quit_requested_ = true;
    return;
  }
  setScene(std::move(next));
  // The new scene starts before this frame is drawn, so its first picture is its start-up's,
  // in every runner.
  runStarts();
}

Object& Engine::instantiate(const ObjectTemplate& original, Object* parent) {
  return instantiate(original.root(), parent);
}

Object& Engine::instantiate(const Object& original, Object* parent) {
  std::unique_ptr<Object> copy = copyTree(original);
  if (parent != nullptr) return parent->addChild(std::move(copy));
  return scene_->adopt(std::move(copy));
}

float Engine::canvasScale() const {
  Vec2 reference{2800.0f, 1600.0f};
  for (Object* root : scene_->roots()) {
    if (const Canvas* c = root->getComponent<Canvas>(); c != nullptr && !c->world_space) {
      reference = c->reference_size;
      break;
    }
  }
  const Vec2 screen = platform_->screenSize();
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

Vec2 Engine::canvasToScreen(Vec2 canvas) const {
  const Vec2 screen = platform_->screenSize();
  const float s = canvasScale();
  return {screen.x * 0.5f + canvas.x * s, screen.y * 0.5f - canvas.y * s};
}

Vec2 Engine::screenToCanvas(Vec2 point) const {
  const Vec2 screen = platform_->screenSize();
  const float s = canvasScale();
  return {(point.x - screen.x * 0.5f) / s, (screen.y * 0.5f - point.y) / s};
}

void Component::startRoutine(std::unique_ptr<Routine> routine) {
  Engine::current().addRoutine(*this, std::move(routine));
}

void Component::startKeptRoutine(Routine& routine) { Engine::current().addKeptRoutine(*this, routine); }

bool Component::routineRunning(const Routine& routine) const {
  return Engine::current().routineRunning(*this, routine);
}

void Component::stopAllRoutines() { Engine::current().stopRoutines(*this); }

}  // namespace engine
