// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/gradient.h"
#include "util/colors.h"

// The main screen's sky: a random time of day, drawn as a gradient from a bottom colour to a top
// colour picked from that time's colour lists. The sky background on the main camera draws the
// gradient; the sky only replaces its keys.
class Sky {
 public:
  Sky();

  // Takes the gradient of the main camera's sky background (none without one: colorSky() then
  // draws its colours and shows nothing).
  void takeGradient();
  // A new random sky: the time of day, then its bottom and top colours, each rounded to byte steps.
  void colorSky();

  engine::Gradient* the_gradient = nullptr;
  std::vector<Colors::EnumColorWorldIdx> list_color_sunrise;
  std::vector<Colors::EnumColorWorldIdx> list_color_day;
  std::vector<Colors::EnumColorWorldIdx> list_color_sunset;
  std::vector<Colors::EnumColorWorldIdx> list_color_night_top;
  std::vector<Colors::EnumColorWorldIdx> list_color_night_bottom;
};
