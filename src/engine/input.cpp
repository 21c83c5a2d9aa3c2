/*
 * Applies the pointer events and characters queued since the last frame, and decodes single UTF-8
 * characters. The per-frame flags and lists are rebuilt on each beginFrame, while held_ and
 * position_ carry over.
 */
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
      // A press and release queued together set both flags and leave held_ false, so a quick tap
      // still shows.
      pressed_ = true;
    } else if (e.kind == EventKind::Up) {
      held_ = false;
      released_ = true;
    }
    frame_events_.push_back(e);
  }
  queue_.clear();
  // Swapping reuses both buffers; the previous frame's characters land in the queue and must be
  // cleared.
  typed_.swap(typed_queue_);
  typed_queue_.clear();
  return frame_events_;
}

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
    // Each continuation byte adds six bits: C3 91 gives 3, then 0xD1, "Ñ".
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are not characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return c;
}

}  // namespace engine
