// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/manager_traceo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/avatar.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "traceo/arrow.h"
#include "traceo/dot.h"
#include "traceo/dot_end.h"
#include "traceo/dot_start.h"
#include "traceo/line_sounds.h"
#include "traceo/reach_box.h"
#include "traceo/shape.h"
#include "util/kel_math.h"
#include "util/kel_random.h"
#include "util/scene_names.h"

namespace {

// Half-width, in world units along x and along y, of the box around the end marker in which it
// counts as reached.
constexpr float kReachHalfWidth = 0.75f;
constexpr float kDegreesPerRadian = 57.29578f;

// The handle is resolved at each call, so an unassigned or vanished object is skipped instead of
// dereferenced. The other small helpers below follow the same rule.
template <class T>
void setShown(const engine::Handle<T>& h, bool shown) {
  if (T* c = h.get()) c->object().setActive(shown);
}

void play(const engine::Handle<engine::AudioSource>& h) {
  if (engine::AudioSource* a = h.get()) a->play();
}

void stop(const engine::Handle<engine::AudioSource>& h) {
  if (engine::AudioSource* a = h.get()) a->stop();
}

// A handle that resolves to nothing yields a default Vec3, so callers cannot tell a missing object
// from one standing at that position.
template <class T>
engine::Vec3 worldPosition(const engine::Handle<T>& h) {
  T* c = h.get();
  return c != nullptr ? c->transform().position() : engine::Vec3();
}

template <class T>
void moveTo(const engine::Handle<T>& h, engine::Vec3 world) {
  if (T* c = h.get()) c->transform().setPosition(world);
}

// Unsigned angle in degrees between two vectors; 0 when either has no length.
float angleBetween(engine::Vec3 a, engine::Vec3 b) {
  const float lengths = engine::length(a) * engine::length(b);
  if (lengths < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
  // return NaN. Since NaN compares false with every limit, lineFollow would read it as a good
  // direction; the clamp below prevents that.
  const float cosine = (a.x * b.x + a.y * b.y + a.z * b.z) / lengths;
  return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kDegreesPerRadian;
}

LineRender* lineSounds(const engine::Handle<engine::LineRenderer>& line) {
  engine::LineRenderer* l = line.get();
  return l != nullptr ? l->object().getComponent<LineRender>() : nullptr;
}

}  // namespace

void ManagerTraceo::awake() {
  shape_curr.reset();
  engine::Engine::current().input().setMultiTouch(true);
}

// Collects the active shapes, hides them and picks the first one to play. Names are compared as
// text, so "10" sorts before "2"; shapes with equal names keep the order in which they were found.
void ManagerTraceo::start() {
  last_touch_time = engine::Engine::current().time().time;
  std::vector<Shape*> found;
  engine::Engine::current().scene().findAllActive(found);
  std::stable_sort(found.begin(), found.end(),
                   [](const Shape* a, const Shape* b) { return a->object().name() < b->object().name(); });
  list_shape.clear();
  for (Shape* s : found) list_shape.push_back(s->handleAs(s));
  // Hiding comes after the search, because findAllActive would not return shapes that were already
  // inactive. setupShape later shows them one at a time.
  for (Shape* s : found) s->object().setActive(false);

  // Play runs from this index to the end of the list without wrapping: with 5 shapes and a start
  // at 3, only shapes 3 and 4 are played.
  idx_shape_next = KelRandom::GetInt(static_cast<int>(list_shape.size()));

  if (engine::LineRenderer* l = line_render.get()) l->enabled = false;
  setShown(canvas_celebration, false);

  // Starting from PHASE_NONE makes the next call a real change: it stops both phase tracks and
  // hides both phase backgrounds before the good ones come on.
  phase = PHASE_NONE;
  setPhase(PHASE_GOOD);

  for (auto* p : {&particle_finish_a, &particle_finish_b, &particle_finish_c}) {
    if (engine::ParticleSystem* ps = p->get()) ps->stop();
  }
  game_state = GAME_STATE_SETUP_SHAPE;
}

void ManagerTraceo::goHome() {
  if (game_state == GAME_STATE_WAIT) return;  // already on the way
  game_state = GAME_STATE_WAIT;
  engine::loadScene(scene_names::GAME);
}

void ManagerTraceo::frameTick() {
  engine::Engine& e = engine::Engine::current();
  // A visit nobody touches (the child has gone, or the device lies on the table) ends by itself.
  if (e.input().touchedThisFrame()) {
    last_touch_time = e.time().time;
  } else if (e.time().time - last_touch_time >= static_cast<double>(idle_return_seconds)) {
    goHome();
  }
  // The tracing finger's release flag lasts one frame; keep it when no fixed tick ran to see it.
  if (e.input().fingerReleasedThisFrame(trace_finger) && last_tick_frame != e.time().frame_count) {
    release_unseen = true;
  }
}

void ManagerTraceo::fixedTick() {
  engine::Engine& e = engine::Engine::current();
  last_tick_frame = e.time().frame_count;
  const bool released = e.input().fingerReleasedThisFrame(trace_finger) || release_unseen;
  release_unseen = false;

  if (game_state == GAME_STATE_SETUP_SHAPE) {
    setupShape();
  } else if (game_state == GAME_STATE_WAITING) {  // NOLINT(bugprone-branch-clone): waits, as WAIT does
    // Nothing to do until the child presses (startLine).
  } else if (game_state == GAME_STATE_LINE_FOLLOW) {
    lineFollow(released);
  } else if (game_state == GAME_STATE_SNAP) {
    snap();
  } else if (game_state == GAME_STATE_CELEBRATE) {
    celebrate();
  } else if (game_state == GAME_STATE_CELEBRATE_WAIT) {
    colorCycle();
  } else if (game_state == GAME_STATE_WAIT) {
    // The main scene has been requested; nothing more to do.
  } else {
    engine::log("unsupported game state:" + std::to_string(game_state));
  }
}

void ManagerTraceo::setupShape() {
  Avatar* a = avatar.get();
  if (a != nullptr) a->animRock(0.08f, 0.12f, 1.0f);

  setShown(shape_curr, false);

  for (const auto& line : list_line_renderer) {
    if (engine::LineRenderer* l = line.get()) l->object().destroy();
  }
  list_line_renderer.clear();

  if (idx_shape_next >= static_cast<int>(list_shape.size())) {
    game_state = GAME_STATE_WAIT;
    engine::loadScene(scene_names::GAME);
    return;
  }

  shape_curr = list_shape[static_cast<std::size_t>(idx_shape_next)];
  ++idx_shape_next;
  setShown(shape_curr, true);

  list_dot.clear();
  idx_dot_next = 1;
  setShown(dot_start, true);
  setShown(dot_end, true);

  if (Shape* shape = shape_curr.get()) {
    for (engine::Object* child : shape->object().children()) {
      Dot* dot = child->getComponent<Dot>();
      if (dot == nullptr) continue;
      list_dot.push_back(dot->handleAs(dot));
      if (list_dot.size() == 1) moveTo(dot_start, dot->transform().position());
      if (list_dot.size() == 2) moveTo(dot_end, dot->transform().position());
      if (engine::Image* image = child->getComponent<engine::Image>()) image->color.a = 0.0f;
    }
  }

  setShown(background_complete, false);
  setShown(canvas_celebration, false);
  stop(audio_src_music_complete);

  setPhase(PHASE_GOOD);

  ++num_shapes_to_show_arrows_count;
  if (num_shapes_to_show_arrows_count <= num_shapes_to_show_arrows) {
    setShown(arrow, true);
    if (Arrow* ar = arrow.get()) ar->updateMe();
  }

  if (a != nullptr) a->lookAt(worldPosition(dot_start));
  prepareLines();
  game_state = GAME_STATE_WAITING;
  engine::Engine::current().tellSceneReady();  // the start marker takes a finger now
}

void ManagerTraceo::prepareLines() {
  engine::LineRenderer* live = line_render.get();
  engine::Canvas* parent = canvas.get();
  // snap tests the same two handles before it takes a copy, so it does not ask for one when these
  // were missing.
  if (live == nullptr || parent == nullptr) return;
  // One fixed line per segment; the start marker moves in beside them while a trace runs.
  line_copies.prepare(live->object(), list_dot.size(), parent->object(), 1);
  // A closed outline has as many segments as dots, four for a square, so snap can append its lines
  // without the vector growing.
  list_line_renderer.reserve(list_dot.size());
}

void ManagerTraceo::startLine() {
  // The finger that pressed follows the line until it lifts; other fingers do not matter.
  const engine::Input& input = engine::Engine::current().input();
  trace_finger = input.pressingFinger();
  const engine::Vec3 p = GetCurrentMousePosition().value_or(engine::Vec3());
  line_pos_start = p;
  line_pos_curr = p;
  if (engine::LineRenderer* l = line_render.get()) {
    // The count first, so vertex 0 exists to be set even when the line had none.
    l->setPositionCount(1);
    l->setPosition(0, p);
    l->enabled = true;
  }
  if (LineRender* sounds = lineSounds(line_render)) play(sounds->audio_src_line_start);
  game_state = GAME_STATE_LINE_FOLLOW;
  // The press comes from this frame's events, after this frame's fixed ticks have run. A finger
  // that is already up again (pressed and released within the frame) is a release the line has
  // not seen yet: the next tick abandons the trace. A finger still down makes any earlier release
  // of this frame an older gesture's.
  release_unseen = !input.fingerHeld(trace_finger);
  if (DotStart* s = dot_start.get()) {
    if (engine::Canvas* c = canvas.get()) s->object().setParent(&c->object(), true);
  }
  setPhase(PHASE_GOOD);
  vec_current_line = worldPosition(dot_end) - worldPosition(dot_start);
}

void ManagerTraceo::lineFollow(bool released) {
  engine::LineRenderer* line = line_render.get();
  const bool drawn = line != nullptr && line->enabled;
  if (engine::Engine::current().input().fingerHeld(trace_finger) && drawn) {
    const engine::Vec3 p = GetCurrentMousePosition().value_or(engine::Vec3());
    // The way the finger went since the last tick: a fast swipe through the marker counts.
    const engine::Vec3 was = line_pos_curr;
    line_pos_curr = p;
    line->setPositionCount(2);
    line->setPosition(1, p);

    if (pathReachesBox(was, p, worldPosition(dot_end), kReachHalfWidth)) game_state = GAME_STATE_SNAP;

    const float angle = angleBetween(p - line_pos_start, vec_current_line);
    const float dist_sq = KelMath::getDist(line_pos_start, p);
    if (dist_sq < min_dist_to_use_angle) {
      // Still in the start zone: the direction is not judged yet.
      if (phase == PHASE_BAD) setPhase(PHASE_GOOD);
    } else {
      setPhase(angle > angle_too_far_off ? PHASE_BAD : PHASE_GOOD);
    }
    if (Avatar* a = avatar.get()) a->lookAt(p);
  } else if (released) {
    // The finger was lifted before the end marker: the trace is abandoned.
    if (Avatar* a = avatar.get()) a->lookAt(worldPosition(dot_start));
    if (line != nullptr) line->enabled = false;
    setPhase(PHASE_GOOD);
  }
}

// Fixes the finished segment, then moves the markers on. The fixed line reads both marker
// positions, so it has to be placed before the markers advance.
void ManagerTraceo::snap() {
  if (LineRender* sounds = lineSounds(line_render)) play(sounds->audio_src_line_end);

  engine::LineRenderer* live = line_render.get();
  engine::Canvas* parent = canvas.get();
  // A copy of the live line as it is now, made with the shape.
  engine::Object* copy = live != nullptr && parent != nullptr ? line_copies.take(false) : nullptr;
  if (copy != nullptr) {
    copy->transform().setPosition(live->transform().position());
    if (auto* line = copy->getComponent<engine::LineRenderer>()) {
      // Kept so that colorCycle can recolour the line and setupShape can destroy it with the
      // picture.
      list_line_renderer.push_back(line->handleAs(line));
      // The fixed line runs exactly between the markers, whatever path the finger took.
      const engine::Vec3 s = worldPosition(dot_start);
      const engine::Vec3 e = worldPosition(dot_end);
      // Only x and y come from the markers; each vertex keeps its own z, so the line stays at the
      // depth it was drawn at.
      line->setPosition(0, {s.x, s.y, line->getPosition(0).z});
      line->setPosition(1, {e.x, e.y, line->getPosition(1).z});
    }
  }
  if (live != nullptr) live->enabled = false;

  // Index 0 means the end marker was already back on the first dot, so the segment just fixed
  // closed the outline.
  if (idx_dot_next == 0) {
    game_state = GAME_STATE_CELEBRATE;
    setShown(dot_start, false);
    setShown(dot_end, false);
    return;
  }

  moveTo(dot_start, worldPosition(dot_end));
  ++idx_dot_next;
  // With 4 dots the index runs 1, 2, 3 and then 0, giving the segments 0-1, 1-2, 2-3 and 3-0. The
  // check that follows keeps an empty dot list from being indexed.
  if (idx_dot_next >= static_cast<int>(list_dot.size())) idx_dot_next = 0;
  if (idx_dot_next < static_cast<int>(list_dot.size())) {
    if (Dot* next = list_dot[static_cast<std::size_t>(idx_dot_next)].get()) {
      moveTo(dot_end, next->transform().position());
    }
  }
  if (Arrow* ar = arrow.get()) ar->updateMe();
  if (DotStart* s = dot_start.get()) {
    if (engine::Canvas* c = canvas_above.get()) s->object().setParent(&c->object(), true);
  }
  game_state = GAME_STATE_WAITING;
}

void ManagerTraceo::celebrate() {
  if (Avatar* a = avatar.get()) {
    a->animJump();
    a->lookStraight();
  }
  for (auto* p : {&particle_finish_a, &particle_finish_b, &particle_finish_c}) {
    if (engine::ParticleSystem* ps = p->get()) {
      ps->object().setActive(true);
      ps->clear();
      ps->rewind();
      ps->play();
    }
  }
  setShown(arrow, false);
  // Leaving the current phase stops its music and hides its background before the celebration's
  // own are started. PHASE_NONE sets no face, hence the separate setHappy below.
  setPhase(PHASE_NONE);
  play(audio_src_music_complete);
  setShown(background_complete, true);
  setShown(canvas_celebration, true);
  if (Avatar* a = avatar.get()) a->setHappy();
  shape_color_cycle_delay = SHAPE_COLOR_CYCLE_DELAY_MAX;
  wait();
  game_state = GAME_STATE_CELEBRATE_WAIT;
}

// Counts down in fixed steps and gives all finished lines one shared random opaque colour each
// time the delay runs out. At a step of 0.02 seconds that is about every tenth tick.
void ManagerTraceo::colorCycle() {
  shape_color_cycle_delay -= engine::fixedDeltaTime();
  if (shape_color_cycle_delay > 0.0f) return;
  shape_color_cycle_delay = SHAPE_COLOR_CYCLE_DELAY_MAX;
  const float r = KelRandom::GetFloat();
  const float g = KelRandom::GetFloat();
  const float b = KelRandom::GetFloat();
  const engine::Color color{r, g, b, 1.0f};
  for (const auto& line : list_line_renderer) {
    if (engine::LineRenderer* l = line.get()) {
      l->start_color = color;
      l->end_color = color;
    }
  }
}

void ManagerTraceo::wait() {
  bool paused = false;
  // The routine is called twice: first it asks for the pause, then it ends the celebration. The
  // flag lives in the lambda's own copy, which is why the lambda is mutable.
  startRoutine([this, paused]() mutable -> engine::Wait {
    if (!paused) {
      paused = true;
      return engine::Wait::forSeconds(celeration_time);
    }
    for (auto* p : {&particle_finish_a, &particle_finish_b, &particle_finish_c}) {
      if (engine::ParticleSystem* ps = p->get()) {
        ps->object().setActive(false);
        ps->stop();
      }
    }
    // The next fixed tick sees this state and sets up the following shape, or leaves if there is
    // none.
    game_state = GAME_STATE_SETUP_SHAPE;
    return engine::Wait::done();
  });
}

void ManagerTraceo::setPhase(int new_phase) {
  // lineFollow calls this on every tick of a drag; without the early return the music would
  // restart each time.
  if (new_phase == phase) return;

  if (phase == PHASE_NONE) {
    stop(audio_src_music_bad);
    stop(audio_src_music_good);
    setShown(background_bad, false);
    setShown(background_good, false);
  } else if (phase == PHASE_BAD) {
    stop(audio_src_music_bad);
    setShown(background_bad, false);
  } else if (phase == PHASE_GOOD) {
    stop(audio_src_music_good);
    setShown(background_good, false);
  } else {
    engine::log("unsupported current phase:" + std::to_string(phase));
  }

  if (new_phase == PHASE_NONE) {
    // Silence and no phase background: the celebration brings its own.
  } else if (new_phase == PHASE_BAD) {
    play(audio_src_music_bad);
    setShown(background_bad, true);
    if (Avatar* a = avatar.get()) a->setSad();
  } else if (new_phase == PHASE_GOOD) {
    play(audio_src_music_good);
    setShown(background_good, true);
    if (Avatar* a = avatar.get()) a->setHappy();
  } else {
    engine::log("unsupported new phase:" + std::to_string(new_phase));
  }

  // Stored last, because the first half needs the old value to know what to switch off.
  phase = new_phase;
}

std::optional<engine::Vec3> ManagerTraceo::GetCurrentMousePosition() const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return std::nullopt;
  const engine::Input& input = engine::Engine::current().input();
  const engine::Ray ray = camera->screenPointToRay(input.fingerPosition(trace_finger));
  // The plane through the origin with normal (0, 0, 1).
  if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
  const float t = -ray.origin.z / ray.direction.z;
  if (!(t > 0.0f)) return std::nullopt;
  return ray.point(t);
}

#include "engine/registry.h"

// The shape and dot lists are not registered, since start and setupShape fill them from the
// scene's objects.
REGISTER_COMPONENT(ManagerTraceo, engine::field("dot_start", &ManagerTraceo::dot_start),
                   engine::field("dot_end", &ManagerTraceo::dot_end),
                   engine::field("canvas", &ManagerTraceo::canvas),
                   engine::field("canvas_above", &ManagerTraceo::canvas_above),
                   engine::field("canvas_celebration", &ManagerTraceo::canvas_celebration),
                   engine::field("celeration_time", &ManagerTraceo::celeration_time),
                   engine::field("num_shapes_to_show_arrows", &ManagerTraceo::num_shapes_to_show_arrows),
                   engine::field("arrow", &ManagerTraceo::arrow),
                   engine::field("particle_finish_a", &ManagerTraceo::particle_finish_a),
                   engine::field("particle_finish_b", &ManagerTraceo::particle_finish_b),
                   engine::field("particle_finish_c", &ManagerTraceo::particle_finish_c),
                   engine::field("line_render", &ManagerTraceo::line_render),
                   engine::field("audio_src_music_good", &ManagerTraceo::audio_src_music_good),
                   engine::field("audio_src_music_bad", &ManagerTraceo::audio_src_music_bad),
                   engine::field("audio_src_music_complete", &ManagerTraceo::audio_src_music_complete),
                   engine::field("background_good", &ManagerTraceo::background_good),
                   engine::field("background_bad", &ManagerTraceo::background_bad),
                   engine::field("background_complete", &ManagerTraceo::background_complete),
                   engine::field("angle_too_far_off", &ManagerTraceo::angle_too_far_off),
                   engine::field("min_dist_to_use_angle", &ManagerTraceo::min_dist_to_use_angle),
                   engine::field("avatar", &ManagerTraceo::avatar),
                   engine::field("idle_return_seconds", &ManagerTraceo::idle_return_seconds),
                   engine::command("startLine", &ManagerTraceo::startLine),
                   engine::command("goHome", &ManagerTraceo::goHome));
