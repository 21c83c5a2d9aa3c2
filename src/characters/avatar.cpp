// SPDX-License-Identifier: GPL-3.0-or-later
#include "characters/avatar.h"

#include <cmath>

#include "characters/eye.h"
#include "characters/shadow.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/transform.h"
#include "util/kel_random.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBlinkChance = 0.01f;
constexpr float kJumpRate = 0.14f;
constexpr float kJumpTilt = 4.0f;
// The tilt follows the cosine of the phase through this offset (a little short of pi / 2).
constexpr float kTiltOffset = 1.57f;

}  // namespace

void Avatar::awake() {
  anim_state = ANIM_STATE_NONE;
  sin_rot = 0.0f;
  sin_rot_adj = 0.0f;
  rotter = 0.0f;
}

void Avatar::start() {
  rt_avatar = rect();
  pos_base = transform().localPosition();
}

float Avatar::startPhase() const { return avatar_id == AVATAR_ID_DULO ? 0.0f : kPi; }

void Avatar::animNone() {
  anim_state = ANIM_STATE_NONE;
  transform().setLocalPosition(pos_base);
  transform().setRotation(0.0f);
  sin_rot = 0.0f;
  sin_rot_adj = 0.0f;
}

void Avatar::animRock(float rate, float x_move, float in_rotter) {
  animNone();
  sin_rot_adj = rate;
  rock_x_move = x_move;
  rotter = in_rotter;
  anim_state = ANIM_STATE_ROCK;
  sin_rot = startPhase();
}

void Avatar::animJump() {
  animNone();
  sin_rot_adj = kJumpRate;
  anim_state = ANIM_STATE_JUMP;
  sin_rot = startPhase();
}

void Avatar::lookAt(engine::Vec3 pos) {
  if (Eye* e = eye_left.get()) e->lookAt(pos);
  if (Eye* e = eye_right.get()) e->lookAt(pos);
}

void Avatar::lookStraight() {
  if (Eye* e = eye_left.get()) e->lookStraight();
  if (Eye* e = eye_right.get()) e->lookStraight();
}

void Avatar::showMe(bool val) {
  object().setActive(val);
  if (Shadow* s = shadow.get()) s->object().setActive(val);
}

void Avatar::setHappy() {
  if (engine::Object* o = face_happy.get()) o->setActive(true);
  if (engine::Object* o = face_sad.get()) o->setActive(false);
}

void Avatar::setSad() {
  if (engine::Object* o = face_sad.get()) o->setActive(true);
  if (engine::Object* o = face_happy.get()) o->setActive(false);
}

void Avatar::tapped() {
  // A child's quick second tap finds the character still in the air from the first: it goes on
  // with that hop and its sound rather than starting both again.
  if (hopping()) return;
  hop();
  if (engine::AudioSource* sound = tap_sound.get()) sound->play();
}

void Avatar::hop() {
  // Started again in the air, the hop would drop the character to the ground at once.
  if (!hopping()) hop_time = 0.0f;
}

float Avatar::hopStep() {
  if (hop_time < 0.0f) return 0.0f;
  hop_time += engine::fixedDeltaTime();
  if (hop_time >= HOP_SECONDS) {
    hop_time = -1.0f;
    return 0.0f;
  }
  const float t = hop_time / HOP_SECONDS;
  return HOP_HEIGHT * 4.0f * t * (1.0f - t);
}

void Avatar::randomBlink() {
  // The draws happen whether or not the eyes are set, so the shared sequence does not depend on
  // the scene's references.
  const float r = KelRandom::GetFloat();
  if (r >= kBlinkChance) return;
  const float c = KelRandom::GetFloat();
  const float w = KelRandom::GetFloat();
  const float o = KelRandom::GetFloat();
  const float close_rate = 4.3f + 0.5f * c;
  const float wait = 0.05f + 0.15f * w;
  const float open_rate = 4.3f + 0.5f * o;
  if (Eye* e = eye_left.get()) e->blink(close_rate, wait, open_rate);
  if (Eye* e = eye_right.get()) e->blink(close_rate, wait, open_rate);
}

void Avatar::fixedTick() {
  randomBlink();
  const bool in_the_air = hopping();
  const float hop_y = hopStep();
  if (anim_state != ANIM_STATE_ROCK && anim_state != ANIM_STATE_JUMP) {
    // At rest only a hop moves the character, and it lands back on its rest position.
    if (in_the_air) transform().setLocalPosition(pos_base + engine::Vec3(0.0f, hop_y, 0.0f));
    return;
  }

  sin_rot += sin_rot_adj;
  if (sin_rot > kTwoPi) {
    sin_rot -= kTwoPi;
  } else if (sin_rot < -kTwoPi) {
    sin_rot += kTwoPi;
  }

  // Relative steps: the tilt adds up from tick to tick and swings about the upright pose.
  const float tilt = anim_state == ANIM_STATE_ROCK ? rotter : kJumpTilt;
  transform().rotate(tilt * std::sin(sin_rot + kTiltOffset));

  const float w = rt_avatar != nullptr ? rt_avatar->size_delta.x : 0.0f;
  const float s = std::sin(sin_rot);
  engine::Vec3 p = pos_base;
  if (anim_state == ANIM_STATE_ROCK) {
    p.x = pos_base.x - s * (w * rock_x_move);
    p.y = pos_base.y + std::fabs(5.0f * s);
  } else {
    const float k = w * 0.45f;
    p.x = pos_base.x - s * k;
    const float v = std::sin(2.0f * sin_rot) * k;
    p.y = std::fabs(v) < 1.0f ? pos_base.y : pos_base.y + 0.55f * std::fabs(v);
  }
  p.y += hop_y;
  transform().setLocalPosition(p);
}

#include "engine/registry.h"

REGISTER_COMPONENT(
    Avatar, engine::field("avatar_id", &Avatar::avatar_id), engine::field("eye_left", &Avatar::eye_left),
    engine::field("eye_right", &Avatar::eye_right), engine::field("shadow", &Avatar::shadow),
    engine::field("face_happy", &Avatar::face_happy), engine::field("face_sad", &Avatar::face_sad),
    engine::field("tap_sound", &Avatar::tap_sound), engine::command("tapped", &Avatar::tapped),
    engine::command("showMe", &Avatar::showMe), engine::command("animNone", &Avatar::animNone),
    engine::command("animJump", &Avatar::animJump), engine::command("lookStraight", &Avatar::lookStraight),
    engine::command("setHappy", &Avatar::setHappy), engine::command("setSad", &Avatar::setSad));
