// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/vec.h"

namespace engine {

// Fingers (and the mouse, finger 0) in screen pixels, origin at the top left, and the characters
// typed on a keyboard. Platforms queue events; the engine applies them at the start of each frame,
// so "pressed/released in this frame" and the typed characters hold for exactly one frame.
//
// The pointer (held, position, pressed and released in this frame) is one finger: the first that
// goes down while no finger has the pointer, until it lifts. Other fingers never move or end it,
// so a thumb resting on the screen does not take over a trace. With multi-touch off, the other
// fingers are not seen at all; with it on, they press the controls under them (through the UI)
// and can be asked about by their id.
class Input {
 public:
  // Fingers followed at once; a further finger is not seen until one lifts.
  static constexpr std::size_t kMaxFingers = 10;
  static constexpr int kNoFinger = -1;

  enum class EventKind { Down, Move, Up };
  struct Event {
    EventKind kind;
    Vec2 position;
    int finger = 0;
  };

  Input() {
    queue_.reserve(64);
    frame_events_.reserve(64);
    typed_queue_.reserve(16);
    typed_.reserve(16);
  }

  bool held() const { return held_; }
  bool pressedThisFrame() const { return pressed_; }
  bool releasedThisFrame() const { return released_; }
  Vec2 position() const { return position_; }
  // The finger that has the pointer, or kNoFinger.
  int pointerFinger() const { return pointer_finger_; }

  // Any finger by its id: down now, where it is (or was last), lifted in this frame.
  bool fingerHeld(int finger) const;
  Vec2 fingerPosition(int finger) const;
  bool fingerReleasedThisFrame(int finger) const;
  // Whether any finger is down or did anything in this frame (for "nobody touches" waits).
  bool touchedThisFrame() const;

  // The finger whose press the controls are handling right now: the UI sets it while it hands a
  // press over, so a control can follow the finger that pressed it. The pointer's finger else.
  int pressingFinger() const { return pressing_finger_ != kNoFinger ? pressing_finger_ : pointer_finger_; }
  void setPressingFinger(int finger) { pressing_finger_ = finger; }

  void setMultiTouch(bool on) { multi_touch_ = on; }
  bool multiTouch() const { return multi_touch_; }

  // Platforms call these; `finger` is the platform's id of a touch (the mouse is finger 0).
  void pointerDown(Vec2 p, int finger = 0) { queue_.push_back({EventKind::Down, p, finger}); }
  void pointerMove(Vec2 p, int finger = 0) { queue_.push_back({EventKind::Move, p, finger}); }
  void pointerUp(Vec2 p, int finger = 0) { queue_.push_back({EventKind::Up, p, finger}); }
  // A character typed (a Unicode code point, as the keyboard's layout makes it: "a", "Ñ", "7").
  // Platforms pass only what a key gives on its own or with shift, not shortcuts.
  void keyTyped(char32_t c) { typed_queue_.push_back(c); }

  // The characters typed since the last frame, in order.
  const std::vector<char32_t>& typedThisFrame() const { return typed_; }

  // Applies the queued events; returns those of the fingers seen, in order (for the UI), until
  // the next frame.
  const std::vector<Event>& beginFrame();

 private:
  struct Finger {
    int id = kNoFinger;
    bool down = false;
    bool released = false;  // lifted in this frame
    Vec2 position;
  };

  Finger* find(int id);
  const Finger* find(int id) const;
  // Applies one event; false when its finger is not seen (multi-touch off, or too many fingers).
  bool apply(const Event& e);

  std::vector<Event> queue_;
  std::vector<Event> frame_events_;
  std::vector<char32_t> typed_queue_;
  std::vector<char32_t> typed_;
  std::array<Finger, kMaxFingers> fingers_{};
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool multi_touch_ = false;
  int pointer_finger_ = kNoFinger;
  int pressing_finger_ = kNoFinger;
  Vec2 position_;
};

// The code point of a UTF-8 text that is exactly one character ("a", "Ñ"); 0 for anything else
// (empty, longer, a key name such as "Enter", or not UTF-8).
char32_t singleCharacter(std::string_view utf8);

}  // namespace engine
