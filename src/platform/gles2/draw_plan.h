// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw_list.h"

namespace platform::gles2 {

// How the quads of a batch are shaded: a plain colour (the sky, lines), a picture, or a
// picture cut by a mask. Each is a shader of its own, so a pixel pays only for what it shows.
enum class Shading { Colour, Picture, MaskedPicture };

// What the renderer knows of a quad's picture when it plans the frame.
struct QuadLook {
  unsigned texture = 0;  // 0: the picture is not there yet (the quad waits); unused for plain colours
  bool opaque = false;   // every pixel of the picture is opaque
};

// Quads drawn with one call: the same shading, texture, mask and blending.
struct DrawBatch {
  Shading shading = Shading::Colour;
  unsigned texture = 0;
  int clip = -1;  // the draw list's mask, negative for none
  bool blend = true;
  std::size_t first = 0;  // into DrawPlan::order
  std::size_t count = 0;
};

// What a frame costs to draw: layers, calls and pixels (a pixel drawn twice counts twice).
struct DrawCounts {
  std::size_t quads = 0;    // the quads drawn, the sky counting as one
  std::size_t batches = 0;  // draw calls, the sky's included
  double covered = 0.0;     // pixels written by the quads and the sky
  double blended = 0.0;     // of those, the pixels mixed with what was below (read and written)
  bool cleared = false;     // the screen was cleared first (one more pass over every pixel)
};

// The frame as the GL renderer draws it: the draw list's quads back to front, without those
// nothing of would show, in batches.
struct DrawPlan {
  bool clear = true;                 // clear the screen first: nothing opaque covers all of it
  bool sky = false;                  // draw the sky first: it shows somewhere
  std::vector<std::uint32_t> order;  // indices into the list's quads, batch after batch
  std::vector<DrawBatch> batches;
  DrawCounts counts;

  // Room the planning reuses from frame to frame.
  struct Placed {
    std::uint32_t quad;
    std::uint32_t batch;
  };
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Placed> placed;
  std::vector<Box> batch_boxes;
};

// Plans the frame `list` shows, `looks[i]` telling of `list.quads[i]`'s picture:
// - a quad is left out when nothing of it would show: its picture is not there yet, it lies off
//   the screen or is squashed flat, its mask shows nothing, or an opaque picture covering the
//   whole screen is drawn after it (the sky too, then);
// - opaque quads (an opaque picture or colour, not faded) are drawn without blending;
// - a quad joins an earlier batch of the same texture, shading, mask and blending when no quad
//   drawn between them overlaps it, so what shows is what the list's order shows.
void planFrame(const engine::DrawList& list, const std::vector<QuadLook>& looks, DrawPlan& out);

// The pixels of the screen `screen` that the quad with these corners covers.
double pixelsCovered(const engine::Vec2 (&corners)[4], engine::Vec2 screen);

}  // namespace platform::gles2
