// SPDX-License-Identifier: GPL-3.0-or-later
#include "characters/eye.h"

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/transform.h"

namespace {

// Blinks one eye by sliding two lids and a pupil between open and closed poses that awake() works
// out once from the socket's height. blink() starts a small state machine, and fixedTick() carries
// it through closing, waiting and opening, with blink_move_ratio as the progress of whichever
// movement is running. The looks move the pupil at once and also store the new spot as its open
// pose, so a blink starts from the current look and returns to it. awake() has to run first,
// because it fills the poses that the other methods read.
engine::Vec3 lerp3(engine::Vec3 a, engine::Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void place(const engine::Handle<engine::Object>& piece, engine::Vec3 pos, engine::Vec3 scale) {
  if (engine::Object* o = piece.get()) {
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
  }
}

}  // namespace

void Eye::awake() {
  blink_state = BLINK_STATE_NONE;
  rt_socket = rect();
  // A socket without a layout rectangle has no height: the lids and pupil then close onto y = 0.
  const float h = rt_socket != nullptr ? rt_socket->size_delta.y : 0.0f;

  if (engine::Object* top = eyelid_top.get()) {
    const engine::Vec3 p = top->transform().localPosition();
    const engine::Vec3 s = top->transform().localScale();
    // For a socket 100 high the top lid goes from y 100, flattened to zero height, down to y 15 at
    // full height; the bottom lid rises from -90 to -30. The pieces keep their own x and z.
    pos_eyelid_top_start = {p.x, h, p.z};
    pos_eyelid_top_end = {p.x, 0.15f * h, p.z};
    scale_eyelid_top_start = {s.x, 0.0f, s.z};
    scale_eyelid_top_end = {s.x, 1.0f, s.z};
    place(eyelid_top, pos_eyelid_top_start, scale_eyelid_top_start);
  }
  if (engine::Object* bottom = eyelid_bottom.get()) {
    const engine::Vec3 p = bottom->transform().localPosition();
    const engine::Vec3 s = bottom->transform().localScale();
    pos_eyelid_bottom_start = {p.x, -0.9f * h, p.z};
    pos_eyelid_bottom_end = {p.x, -0.3f * h, p.z};
    scale_eyelid_bottom_start = {s.x, 0.0f, s.z};
    scale_eyelid_bottom_end = {s.x, 1.0f, s.z};
    place(eyelid_bottom, pos_eyelid_bottom_start, scale_eyelid_bottom_start);
  }

  blink_wait = 0.0f;
  blink_move_ratio = 0.0f;

  if (engine::Object* p = pupil.get()) {
    const engine::Vec3 q = p->transform().localPosition();
    pos_pupil_base = q;
    pos_pupil_start = q;
    // The closed pose keeps the rest x, so a pupil that looks aside also slides back toward the
    // middle while it sinks.
    pos_pupil_end = {q.x, -0.15f * h, q.z};
  }
}

void Eye::blink(float close_rate, float wait, float open_rate) {
  if (blink_state != BLINK_STATE_NONE) return;
  blink_state = BLINK_STATE_START;
  blink_close_rate = close_rate;
  blink_wait = wait;
  blink_open_rate = open_rate;
  place(eyelid_top, pos_eyelid_top_start, scale_eyelid_top_start);
  place(eyelid_bottom, pos_eyelid_bottom_start, scale_eyelid_bottom_start);
  blink_move_ratio = 0.0f;
  if (engine::Object* p = pupil.get()) p->transform().setLocalPosition(pos_pupil_start);
  blink_state = BLINK_STATE_CLOSE;
}

void Eye::fixedTick() { processBlink(); }

void Eye::processBlink() {
  const float dt = engine::fixedDeltaTime();
  if (blink_state == BLINK_STATE_CLOSE) {
    // A rate of 5 with a tick of 0.02 s adds 0.1 per tick, so closing takes about ten ticks.
    // Stopping the ratio at 1 keeps the last step from overshooting the closed pose.
    blink_move_ratio += blink_close_rate * dt;
    if (blink_move_ratio >= 1.0f) {
      blink_state = BLINK_STATE_WAIT;
      blink_move_ratio = 1.0f;
    }
    placePieces(true, blink_move_ratio);
  } else if (blink_state == BLINK_STATE_WAIT) {
    blink_wait -= dt;
    // One tick handles one state, so even a zero wait holds the eye shut for a tick. The ratio
    // goes back to 0 because opening counts its own progress.
    if (blink_wait <= 0.0f) {
      blink_move_ratio = 0.0f;
      blink_wait = 0.0f;
      blink_state = BLINK_STATE_OPEN;
    }
  } else if (blink_state == BLINK_STATE_OPEN) {
    blink_move_ratio += blink_open_rate * dt;
    if (blink_move_ratio >= 1.0f) {
      blink_state = BLINK_STATE_NONE;
      blink_move_ratio = 1.0f;
    }
    placePieces(false, blink_move_ratio);
  }
}

void Eye::placePieces(bool closing, float t) {
  // Closing runs from the open pose (start) to the closed pose (end); opening runs back.
  auto between = [closing, t](engine::Vec3 open, engine::Vec3 closed) {
    return closing ? lerp3(open, closed, t) : lerp3(closed, open, t);
  };
  engine::Object* top = eyelid_top.get();
  engine::Object* bottom = eyelid_bottom.get();
  engine::Object* p = pupil.get();
  if (top) top->transform().setLocalPosition(between(pos_eyelid_top_start, pos_eyelid_top_end));
  if (bottom) bottom->transform().setLocalPosition(between(pos_eyelid_bottom_start, pos_eyelid_bottom_end));
  if (p) p->transform().setLocalPosition(between(pos_pupil_start, pos_pupil_end));
  if (top) top->transform().setLocalScale(between(scale_eyelid_top_start, scale_eyelid_top_end));
  if (bottom) bottom->transform().setLocalScale(between(scale_eyelid_bottom_start, scale_eyelid_bottom_end));
}

void Eye::lookAt(engine::Vec3 pos) {
  engine::Vec3 d = pos - pos_pupil_base;
  d.z = 0.0f;
  const float len = engine::length(d);
  // A point almost on the rest position has no usable direction; the zero vector avoids dividing
  // by zero and leaves the pupil at rest. Otherwise an offset of (3, 4) becomes (0.6, 0.8), which
  // moves the pupil by (4.5, 6).
  const engine::Vec3 n = len > 0.00001f ? engine::Vec3(d.x / len, d.y / len, 0.0f) : engine::Vec3();
  engine::Object* p = pupil.get();
  if (p == nullptr) return;
  p->transform().setLocalPosition(pos_pupil_base + n * 7.5f);
  // During a blink, the next closing or opening tick places the pupil again, now between this new
  // start and the closed pose.
  pos_pupil_start = p->transform().localPosition();
}

void Eye::lookStraight() {
  engine::Object* p = pupil.get();
  if (p == nullptr) return;
  p->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
  pos_pupil_start = p->transform().localPosition();
}

#include "engine/registry.h"

REGISTER_COMPONENT(Eye, engine::field("eyelid_top", &Eye::eyelid_top),
                   engine::field("eyelid_bottom", &Eye::eyelid_bottom), engine::field("pupil", &Eye::pupil),
                   engine::command("lookStraight", &Eye::lookStraight));
