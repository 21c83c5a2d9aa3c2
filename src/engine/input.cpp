#include "engine/input.h"

namespace engine {

const std::vector<Input::Event>& Input::beginFrame() {
  pressed_ = false;
  released_ = false;
  frame_events_.clear();
  for (const Event& e : queue_) {
    position_ = e.position;
    if (e.kind == EventKind::Down) {
      held_ = true;
      pressed_ = true;
    } else if (e.kind == EventKind::Up) {
      held_ = false;
      released_ = true;
    }
    frame_events_.push_back(e);
  }
  queue_.clear();
  return frame_events_;
}

}  // namespace engine
