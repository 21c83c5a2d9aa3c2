#pragma once

#include <cstddef>
#include <vector>

#include "engine/vec.h"

namespace engine {

// The pointer (mouse or first finger) in screen pixels, origin at the top left. Platforms queue
// events; the engine applies them at the start of each frame, so "pressed/released in this
// frame" hold for exactly one frame.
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

  // Applies the queued events; returns them in order (for the UI) until the next frame.
  const std::vector<Event>& beginFrame();

 private:
  std::vector<Event> queue_;
  std::vector<Event> frame_events_;
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool multi_touch_ = false;
  Vec2 position_;
};

}  // namespace engine
