// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/component.h"

// Colours the swirl sprite on its own object with one of a few fixed colours.
class Swirl : public engine::Component {
 public:
  static constexpr int COLOR_IDX_SKY_BLUE = 0;
  static constexpr int COLOR_IDX_MIDNIGHT_BLUE = 1;
  static constexpr int COLOR_IDX_GREEN = 2;
  static constexpr int COLOR_IDX_ORANGE = 3;
  static constexpr int COLOR_IDX_PURPLE = 4;
  static constexpr int COLOR_IDX_DARK_GREEN = 5;
  static constexpr int COLOR_IDX_DARK_ORANGE = 6;
  static constexpr int COLOR_IDX_DARK_PURPLE = 7;
  static constexpr int COLOR_IDX_YELLOW = 8;
  static constexpr int COLOR_IDX_RED = 9;

  // Green, orange, purple and yellow have their own colours; every other number, inside the
  // table or not, gives the orange-red.
  void setColor(int idx_color);

  static engine::Color colorFor(int idx_color);
};
