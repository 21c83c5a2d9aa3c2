// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sky.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/object.h"
#include "engine/sky_background.h"
#include "util/kel_random.h"

namespace {

// Picks a random time of day and writes a two-colour gradient for it into the main camera's sky
// background. takeGradient() finds that gradient and keeps a plain pointer to it; colorSky() then
// chooses the lists, draws a bottom and a top colour through pick(), and replaces the gradient's
// keys. Call takeGradient() first, or the colours drawn go nowhere.
std::uint8_t toByte(float channel) {
  const float c = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
  // Rounds to the nearest step rather than cutting off: 0.5 gives 127.5, stored as 128, and a
  // channel above 1 has already been held to 255.
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// A colour rounded to byte steps, as a byte colour holds it.
engine::Color roundedToBytes(const engine::Color& c) {
  return engine::toColor(engine::Color32{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
}

engine::Color pick(const std::vector<Colors::EnumColorWorldIdx>& list) {
  // The result indexes the list without a check, so each list passed in needs at least one colour.
  const int i = KelRandom::GetInt(static_cast<int>(list.size()));
  return roundedToBytes(Colors::GetColorWorld(list[static_cast<std::size_t>(i)]));
}

}  // namespace

Sky::Sky()
    : list_color_sunrise{Colors::BANANA,    Colors::CADET_BLUE,   Colors::CORNFLOWER_BLUE,
                         Colors::CORAL,     Colors::DARK_KHAKI,   Colors::GROSS,
                         Colors::MEAN_AQUA, Colors::NEW_YORK_FOG, Colors::OCEAN_RISE,
                         Colors::PLUM,      Colors::SHINY_TAN,    Colors::SALMON,
                         Colors::SEA_GREEN, Colors::SIENNA,       Colors::YELLOW_JOY},
      list_color_day{Colors::AQUAMARINE, Colors::BABY_BLUE,    Colors::DEEP_SKY_BLUE, Colors::LIGHT_GRAY,
                     Colors::MEAN_BLUE,  Colors::PEACH_PUFF,   Colors::PUKE_GREEN,    Colors::REMEMBER,
                     Colors::ROYAL_BLUE, Colors::SLATE_GRAY,   Colors::SKY_BLUE,      Colors::TAN,
                     Colors::STEEL_BLUE, Colors::TOPSIDE_BLUE, Colors::TURQUOISE},
      list_color_sunset{
          Colors::BASIC_PEACH,  Colors::BLACK,         Colors::CLUMSY_ORANGE, Colors::DARK_GOLDENROD,
          Colors::GONNA_BE_SAD, Colors::HAPPY_ORANGE,  Colors::HAPPY_TAN,     Colors::HAPPY_PEACH,
          Colors::HOT_PINK,     Colors::HAPPY_YELLOW,  Colors::MAROON,        Colors::MEAN_DARK_ORANGE,
          Colors::MEAN_ORANGE,  Colors::ORANGE,        Colors::ORANGE_DUSK,   Colors::ORANGE_RED,
          Colors::PERU,         Colors::PRETTY_ORANGE, Colors::SAND,          Colors::YELLOW_SMILE},
      list_color_night_top{Colors::BLACK, Colors::DARK_SLATE_BLUE},
      list_color_night_bottom{Colors::BLUE_AND_SAD, Colors::DARK_GRAY, Colors::MEAN_BLUE, Colors::SKY_BLUE} {}

void Sky::takeGradient() {
  // Cleared first, so a camera without a sky background leaves no pointer to an earlier gradient.
  // The pointer is not owned here: take it again if the component is replaced.
  the_gradient = nullptr;
  if (engine::Camera* camera = engine::Camera::main()) {
    if (auto* sky = camera->object().getComponent<engine::SkyBackground>()) the_gradient = &sky->gradient;
  }
}

void Sky::colorSky() {
  const int time_of_day = KelRandom::GetInt(4);
  // Sunrise is the starting choice, which is why case 0 changes nothing.
  const std::vector<Colors::EnumColorWorldIdx>* bottom = &list_color_sunrise;
  const std::vector<Colors::EnumColorWorldIdx>* top = &list_color_sunrise;
  switch (time_of_day) {
    case 0:
      break;
    case 1:
      bottom = top = &list_color_sunset;
      break;
    // Night is the one time with separate lists for bottom and top; the others draw both colours
    // from one list and may draw the same colour twice, giving a flat sky.
    case 2:
      bottom = &list_color_night_bottom;
      top = &list_color_night_top;
      break;
    default:
      bottom = top = &list_color_day;
      break;
  }
  // Both colours are drawn before the null check, so a call uses the random generator equally
  // often with or without a gradient.
  const engine::Color col_bottom = pick(*bottom);
  const engine::Color col_top = pick(*top);
  if (the_gradient == nullptr) return;
  // Both keys at 0 hold the bottom colour, so the blend runs evenly from it to the top colour;
  // alpha stays 1 throughout.
  the_gradient->setKeys({{col_bottom, 0.0f}, {col_bottom, 0.0f}, {col_top, 1.0f}},
                        {{1.0f, 0.0f}, {1.0f, 1.0f}});
}
