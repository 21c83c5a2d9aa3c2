// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/resources.h"

namespace engine {

// A ring that fills clockwise from 12 o'clock: `segments` copies of its picture (one piece of the
// ring, drawn at 12 o'clock in a square as large as the object's layout rectangle), each turned
// a further 1 / segments of a turn about the rectangle's centre; as many are drawn as `fill`
// (0 to 1) covers, rounded down.
class RingFill : public Component {
 public:
  SpritePtr sprite;
  Color color;
  int segments = 24;
  float fill = 0.0f;

  // The number of pieces drawn for the current fill.
  int shownSegments() const;
  void draw(DrawContext& ctx) const override;
};

}  // namespace engine
