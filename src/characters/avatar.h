// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/vec.h"

class Eye;
class Shadow;

// A dancing character: a UI element that rests, rocks or jumps, blinks both eyes at random,
// turns its pupils toward a point and switches between a happy and a sad face. All motion is
// counted in fixed ticks (radians and degrees per tick, a blink chance per tick).
class Avatar : public engine::Component {
 public:
  static constexpr int AVATAR_ID_BIXO = 0;
  static constexpr int AVATAR_ID_DULO = 1;

  static constexpr int ANIM_STATE_NONE = 0;
  static constexpr int ANIM_STATE_ROCK = 1;
  static constexpr int ANIM_STATE_JUMP = 3;
  static constexpr int ANIM_STATE_MAX = 4;

  int avatar_id = AVATAR_ID_BIXO;
  engine::Handle<Eye> eye_left;
  engine::Handle<Eye> eye_right;
  engine::Handle<Shadow> shadow;
  engine::Handle<engine::Object> face_happy;
  engine::Handle<engine::Object> face_sad;
  // What the character says when a child taps it (a giggle, a boing).
  engine::Handle<engine::AudioSource> tap_sound;

  // A little hop's height in layout units and length in seconds; it rides on whatever the
  // character is doing (resting, rocking or jumping).
  static constexpr float HOP_HEIGHT = 70.0f;
  static constexpr float HOP_SECONDS = 0.4f;

  // Back to rest: rest position, upright, no phase and no phase step.
  void animNone();
  // Rocks with a phase step of `rate` radians per tick, a sideways swing of `x_move` times the
  // layout width and a tilt step of up to `in_rotter` degrees per tick.
  void animRock(float rate, float x_move, float in_rotter);
  // Swings and hops with fixed amplitudes.
  void animJump();
  void lookAt(engine::Vec3 pos);
  void lookStraight();
  void showMe(bool val);
  void setHappy();
  void setSad();
  // A child tapped the character: it hops and says its tap sound, unless it is still in the
  // air from the last tap.
  void tapped();
  // Starts a hop, unless one is under way.
  void hop();
  bool hopping() const { return hop_time >= 0.0f; }

 protected:
  void awake() override;
  void start() override;
  void fixedTick() override;

 private:
  float startPhase() const;
  void randomBlink();
  // The hop's height above the pose this tick (0 when not hopping); advances the hop.
  float hopStep();

  int anim_state = ANIM_STATE_NONE;
  engine::Vec3 pos_base;
  float sin_rot = 0.0f;
  float sin_rot_adj = 0.0f;
  float rock_x_move = 0.0f;
  float rotter = 0.0f;
  engine::RectTransform* rt_avatar = nullptr;
  // Seconds into the current hop; negative when not hopping.
  float hop_time = -1.0f;
};
