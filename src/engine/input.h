#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/vec.h"

namespace engine {

// The pointer (mouse or first finger) in screen pixels, origin at the top left, and the
// characters typed on a keyboard. Platforms queue events; the engine applies them at the start
// of each frame, so "pressed/released in this frame" and the typed characters hold for exactly
// one frame.
class Input {
 public:
  enum class EventKind { Down, Move, Up };
  struct Event {
    EventKind kind;
    Vec2 position;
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

  void setMultiTouch(bool on) { multi_touch_ = on; }
  bool multiTouch() const { return multi_touch_; }

  // Platforms call these.
  void pointerDown(Vec2 p) { queue_.push_back({EventKind::Down, p}); }
  void pointerMove(Vec2 p) { queue_.push_back({EventKind::Move, p}); }
  void pointerUp(Vec2 p) { queue_.push_back({EventKind::Up, p}); }
  // A character typed (a Unicode code point, as the keyboard's layout makes it: "a", "Ñ", "7").
  // Platforms pass only what a key gives on its own or with shift, not shortcuts.
  void keyTyped(char32_t c) { typed_queue_.push_back(c); }

  // The characters typed since the last frame, in order.
  const std::vector<char32_t>& typedThisFrame() const { return typed_; }

  // Applies the queued events; returns them in order (for the UI) until the next frame.
  const std::vector<Event>& beginFrame();

 private:
  std::vector<Event> queue_;
  std::vector<Event> frame_events_;
  std::vector<char32_t> typed_queue_;
  std::vector<char32_t> typed_;
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool multi_touch_ = false;
  Vec2 position_;
};

// The code point of a UTF-8 text that is exactly one character ("a", "Ñ"); 0 for anything else
// (empty, longer, a key name such as "Enter", or not UTF-8).
char32_t singleCharacter(std::string_view utf8);

}  // namespace engine
