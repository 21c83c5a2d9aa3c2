// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/input.h"

namespace engine {

// Turns queued platform events into input state that holds for one frame. beginFrame clears the
// last frame's flags, frees the slots of lifted fingers and passes each queued event to apply,
// which updates a fixed table of fingers and the single pointer. The queries read that state until
// the next call. A slot with id kNoFinger is free, so find(kNoFinger) finds room for a new finger.
Input::Finger* Input::find(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

const Input::Finger* Input::find(int id) const {
  for (const Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

bool Input::fingerHeld(int finger) const {
  // kNoFinger must not reach find, which would return a free slot as if it were a finger.
  const Finger* f = finger != kNoFinger ? find(finger) : nullptr;
  return f != nullptr && f->down;
}

Vec2 Input::fingerPosition(int finger) const {
  const Finger* f = finger != kNoFinger ? find(finger) : nullptr;
  // An unknown finger falls back to the pointer's position.
  return f != nullptr ? f->position : position_;
}

bool Input::fingerReleasedThisFrame(int finger) const {
  const Finger* f = finger != kNoFinger ? find(finger) : nullptr;
  return f != nullptr && f->released;
}

bool Input::touchedThisFrame() const {
  // Catches a tap that went down and up within one frame, when no finger is down any more.
  if (!frame_events_.empty()) return true;
  for (const Finger& f : fingers_) {
    if (f.id != kNoFinger && f.down) return true;
  }
  return false;
}

bool Input::apply(const Event& e) {
  Finger* f = find(e.finger);
  if (e.kind == EventKind::Down) {
    const bool gets_pointer = pointer_finger_ == kNoFinger || pointer_finger_ == e.finger;
    if (f == nullptr) {
      if (!gets_pointer && !multi_touch_) return false;
      f = find(kNoFinger);
      if (f == nullptr) return false;
      f->id = e.finger;
    }
    // A finger already down that comes down again (its lift was lost) presses afresh.
    f->down = true;
    f->position = e.position;
    if (gets_pointer) {
      pointer_finger_ = e.finger;
      held_ = true;
      pressed_ = true;
      position_ = e.position;
    }
    return true;
  }
  if (f == nullptr || !f->down) {
    // A mouse moving with no button down still shows where it is.
    if (e.kind == EventKind::Move && pointer_finger_ == kNoFinger) position_ = e.position;
    return false;
  }
  f->position = e.position;
  if (e.kind == EventKind::Up) {
    f->down = false;
    f->released = true;
  }
  if (e.finger == pointer_finger_) {
    position_ = e.position;
    if (e.kind == EventKind::Up) {
      held_ = false;
      released_ = true;
      // Given up at once, so a later Down in the same queue can take the pointer. After a quick
      // tap pressed_ and released_ are both true.
      pointer_finger_ = kNoFinger;
    }
  }
  return true;
}

const std::vector<Input::Event>& Input::beginFrame() {
  pressed_ = false;
  released_ = false;
  frame_events_.clear();
  // Fingers lifted in the last frame are forgotten now.
  for (Finger& f : fingers_) {
    // A lifted finger keeps its slot for the frame of its lift, so its release and last position
    // can be asked for. Freeing comes before the queue is applied, to make room for new fingers.
    if (f.id != kNoFinger && !f.down) f = Finger{};
    f.released = false;
  }
  for (const Event& e : queue_) {
    if (apply(e)) frame_events_.push_back(e);
  }
  queue_.clear();
  typed_.swap(typed_queue_);
  typed_queue_.clear();
  return frame_events_;
}

// The lead byte's high bits give the length and each following byte adds six bits: "Ñ" is C3 91,
// so 0x03 shifted by 6, joined with 0x11, gives 0xD1.
char32_t singleCharacter(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    length = 1;
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (utf8.size() != length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are not characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return c;
}

}  // namespace engine
