// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/vec.h"

// One eye of a character: the eye's layout rectangle is the socket, and three child pieces (top
// lid, bottom lid, pupil) are moved to blink and to look. The eye decides nothing itself; its
// avatar starts the blinks and forwards the looks.
class Eye : public engine::Component {
 public:
  static constexpr int BLINK_STATE_NONE = 0;
  static constexpr int BLINK_STATE_START = 1;
  static constexpr int BLINK_STATE_CLOSE = 2;
  static constexpr int BLINK_STATE_WAIT = 3;
  static constexpr int BLINK_STATE_OPEN = 4;
  static constexpr int BLINK_STATE_MAX = 5;

  engine::Handle<engine::Object> eyelid_top;
  engine::Handle<engine::Object> eyelid_bottom;
  engine::Handle<engine::Object> pupil;

  // Starts a blink unless one is running (the request is dropped, not queued). The rates are the
  // part of the closing or opening done per second; `wait` is in seconds.
  void blink(float close_rate, float wait, float open_rate);
  // Moves the pupil 7.5 local units from its rest position toward `pos`. The point is taken as it
  // is, without converting it into the eye's local space.
  void lookAt(engine::Vec3 pos);
  // Puts the pupil at the eye's local origin.
  void lookStraight();

  int blinkState() const { return blink_state; }

 protected:
  void awake() override;
  void fixedTick() override;

 private:
  void processBlink();
  // Places lids and pupil at progress t of the closing (open to closed) or of the opening.
  void placePieces(bool closing, float t);

  int blink_state = BLINK_STATE_NONE;
  float blink_close_rate = 0.0f;
  float blink_wait = 0.0f;
  float blink_open_rate = 0.0f;
  float blink_move_ratio = 0.0f;
  engine::Vec3 pos_eyelid_top_start;
  engine::Vec3 pos_eyelid_top_end;
  engine::Vec3 scale_eyelid_top_start;
  engine::Vec3 scale_eyelid_top_end;
  engine::Vec3 pos_eyelid_bottom_start;
  engine::Vec3 pos_eyelid_bottom_end;
  engine::Vec3 scale_eyelid_bottom_start;
  engine::Vec3 scale_eyelid_bottom_end;
  engine::Vec3 pos_pupil_base;
  engine::Vec3 pos_pupil_start;
  engine::Vec3 pos_pupil_end;
  engine::RectTransform* rt_socket = nullptr;
};
