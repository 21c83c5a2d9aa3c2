// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio_source.h"
#include "engine/canvas.h"
#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/line_renderer.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/prepared_copies.h"
#include "engine/vec.h"

class Arrow;
class Avatar;
class Dot;
class DotEnd;
class DotStart;
class Shape;

// The connect-the-dots controller. It plays the scene's shapes in name order from a random one
// on, puts the start and end markers on the dots of the current shape, follows the child's
// finger while a trace runs, fixes each reached segment from marker to marker, celebrates a
// closed outline and returns to "sceneGame" after the last shape. A phase (none, good, bad)
// picks the music, the background and the character's face.
class ManagerTraceo : public engine::Component {
 public:
  static constexpr int GAME_STATE_SETUP_SHAPE = 0;
  static constexpr int GAME_STATE_WAITING = 1;
  static constexpr int GAME_STATE_LINE_FOLLOW = 2;
  static constexpr int GAME_STATE_SNAP = 3;
  static constexpr int GAME_STATE_CELEBRATE = 4;
  static constexpr int GAME_STATE_CELEBRATE_WAIT = 5;
  static constexpr int GAME_STATE_WAIT = 6;

  static constexpr int PHASE_NONE = 0;
  static constexpr int PHASE_GOOD = 1;
  static constexpr int PHASE_BAD = 2;

  // Seconds between two colour changes of the lines during a celebration.
  static constexpr float SHAPE_COLOR_CYCLE_DELAY_MAX = 0.2f;

  engine::Handle<DotStart> dot_start;
  engine::Handle<DotEnd> dot_end;
  // Parent of the completed lines, and of the start marker while a trace runs.
  engine::Handle<engine::Canvas> canvas;
  // Parent of the start marker after a completed segment.
  engine::Handle<engine::Canvas> canvas_above;
  // Shown only while a shape is celebrated.
  engine::Handle<engine::Canvas> canvas_celebration;
  float celeration_time = 4.0f;
  int num_shapes_to_show_arrows = 3;
  engine::Handle<Arrow> arrow;
  engine::Handle<engine::ParticleSystem> particle_finish_a;
  engine::Handle<engine::ParticleSystem> particle_finish_b;
  engine::Handle<engine::ParticleSystem> particle_finish_c;
  // The live line that follows the finger; its object also carries a LineRender.
  engine::Handle<engine::LineRenderer> line_render;
  engine::Handle<engine::AudioSource> audio_src_music_good;
  engine::Handle<engine::AudioSource> audio_src_music_bad;
  engine::Handle<engine::AudioSource> audio_src_music_complete;
  engine::Handle<engine::Image> background_good;
  engine::Handle<engine::Image> background_bad;
  engine::Handle<engine::Image> background_complete;
  // Degrees a drag may stray from the segment's direction before it counts as wrong.
  float angle_too_far_off = 45.0f;
  // Squared world radius around the press point in which the direction is not judged.
  float min_dist_to_use_angle = 1.0f;
  engine::Handle<Avatar> avatar;

  // Seconds without a touch after which the scene returns to the main screen by itself.
  float idle_return_seconds = 60.0f;

  // Begins a trace at the pointer; the scene invokes it when the child presses.
  void startLine();
  // Back to the main screen now (the home button, or a visit left idle).
  void goHome();

 protected:
  void awake() override;
  void start() override;
  void fixedTick() override;
  void frameTick() override;

 private:
  void setupShape();
  void lineFollow(bool released);
  void snap();
  void prepareLines();
  void celebrate();
  void colorCycle();
  // The timed routine that ends a celebration.
  void wait();
  void setPhase(int new_phase);
  // The tracing finger's point on the world plane z = 0, or none when the camera's ray misses it.
  std::optional<engine::Vec3> GetCurrentMousePosition() const;

  int num_shapes_to_show_arrows_count = 0;
  std::vector<engine::Handle<Shape>> list_shape;
  engine::Handle<Shape> shape_curr;
  int idx_shape_next = 0;
  std::vector<engine::Handle<Dot>> list_dot;
  int idx_dot_next = 0;
  float shape_color_cycle_delay = 0.0f;
  int game_state = GAME_STATE_SETUP_SHAPE;
  std::vector<engine::Handle<engine::LineRenderer>> list_line_renderer;
  // Copies of the live line made with the shape, one per segment, taken as each segment is
  // fixed: the tick that fixes it then copies nothing.
  engine::PreparedCopies line_copies;
  engine::Vec3 line_pos_start;
  engine::Vec3 line_pos_curr;
  engine::Vec3 vec_current_line;
  int phase = PHASE_NONE;

  // A release in a frame without a fixed tick is kept for the next tick, so a lifted finger is
  // never missed (the live line would otherwise stay drawn, frozen).
  bool release_unseen = false;
  // The finger whose press began the trace (the pointer's, when begun without a press).
  int trace_finger = engine::Input::kNoFinger;
  // Engine time of the last touch (or of the scene's start).
  double last_touch_time = 0.0;
  std::int64_t last_tick_frame = -1;
};
