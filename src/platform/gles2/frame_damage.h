// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/draw_list.h"
#include "platform/gles2/draw_plan.h"

namespace platform::gles2 {

// A rectangle of screen pixels, from the top left: x0 <= x < x1, y0 <= y < y1.
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

// What changed on the screen between planned frames, so a renderer whose back buffer still holds
// an earlier frame draws only those parts again. Each frame is remembered as the quads it draws,
// in the draw list's order, with all that decides their pixels (picture, texture, corners, tint,
// mask), and the sky, the clear and the screen's size. A quad that moved, changed, came or went
// damages its old and its new rectangle; over a damaged part everything is drawn again in order,
// so what the part shows is what a whole frame shows there.
class FrameDamage {
 public:
  // At most this many rectangles a frame (nearby ones are joined), and drawing the whole screen
  // once they would cover more than this share of it.
  static constexpr std::size_t kMaxRects = 6;
  static constexpr double kWholeShare = 0.6;

  // Takes the frame `plan` draws of `list` (`looks` as planned) and says what to draw: false for
  // the whole screen; true with the rectangles to draw again in `out` (none: nothing changed).
  // `age`: how many frames ago the back buffer was drawn (1: the last frame; 0: unknown, as a
  // buffer that is not kept).
  bool update(const engine::DrawList& list, const std::vector<QuadLook>& looks, const DrawPlan& plan, int age,
              std::vector<ScreenRect>& out);
  // The next frame is drawn whole (the screen's contents are not known: a texture was freed and
  // its name may be used again, the GL could not draw).
  void forget() { known_ = false; }

 private:
  struct Mark {
    const engine::Sprite* sprite;
    unsigned texture;
    engine::Vec2 corners[4];
    engine::Color color;
    engine::ClipShape clip;
    bool clipped;
    bool operator==(const Mark& o) const;
  };
  static constexpr int kSkySamples = 33;
  struct Frame {
    engine::Vec2 screen;
    engine::Color clear;
    bool cleared = false;
    bool sky = false;
    std::array<engine::Color, kSkySamples> sky_colors{};
    std::vector<Mark> marks;
    bool sameBackground(const Frame& o) const;
  };
  // The damaged parts of the frames before (a back buffer `age` frames old lacks the last
  // age - 1 frames' changes too); `whole` for a frame drawn whole.
  struct Change {
    bool whole = true;
    std::vector<ScreenRect> rects;
  };

  void damage(const Mark& m, std::vector<ScreenRect>& out) const;
  static void join(std::vector<ScreenRect>& rects);

  Frame previous_, current_;
  bool known_ = false;
  std::array<Change, 3> history_;  // [0]: the latest frame's
};

}  // namespace platform::gles2
