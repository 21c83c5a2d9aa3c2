// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/colors.h"

#include <array>
#include <cstddef>

#include "util/kel_random.h"

namespace {

template <std::size_t N>
constexpr std::array<engine::Color, N> toColors(const std::array<engine::Color32, N>& bytes) {
  std::array<engine::Color, N> colors{};
  for (std::size_t i = 0; i < N; ++i) colors[i] = engine::toColor(bytes[i]);
  return colors;
}

// Each palette is written in bytes and converted by dividing every channel by 255 in single
// precision.
constexpr std::array<engine::Color32, Colors::MAX> kWorldBytes = {{
    {255, 255, 255, 255},  // WHITE
    {255, 255, 0, 255},    // YELLOW
    {255, 252, 204, 255},  // BANANA
    {255, 235, 4, 255},    // JACK_YELLOW
    {255, 215, 0, 255},    // GOLD
    {255, 179, 98, 255},   // SHINY_TAN
    {255, 175, 21, 255},   // MEAN_ORANGE
    {255, 165, 0, 255},    // ORANGE
    {254, 144, 107, 255},  // NEW_YORK_FOG
    {255, 141, 29, 255},   // BASIC_PEACH
    {255, 127, 80, 255},   // CORAL
    {255, 30, 0, 255},     // DEADLY_RED
    {255, 122, 252, 255},  // MOXA_PINK
    {255, 105, 180, 255},  // HOT_PINK
    {255, 99, 71, 255},    // TOMATO
    {255, 93, 197, 255},   // BABY_PINK
    {255, 69, 0, 255},     // ORANGE_RED
    {255, 59, 197, 255},   // VALENTINE_PINK
    {255, 20, 147, 255},   // DEEP_PINK
    {255, 0, 0, 255},      // RED
    {253, 208, 1, 255},    // YELLOW_JOY
    {252, 84, 90, 255},    // HAPPY_PEACH
    {251, 188, 22, 255},   // YELLOW_SMILE
    {251, 128, 114, 255},  // SALMON
    {248, 79, 136, 255},   // HAPPY_PINK
    {245, 146, 9, 255},    // HAPPY_YELLOW
    {240, 86, 14, 255},    // HAPPY_ORANGE
    {237, 230, 196, 255},  // PEACH_PUFF
    {230, 101, 77, 255},   // REMEMBER
    {221, 160, 221, 255},  // PLUM
    {218, 165, 32, 255},   // GOLDENROD
    {218, 112, 212, 255},  // ORCHID
    {212, 154, 0, 255},    // MEAN_DARK_ORANGE
    {211, 195, 20, 255},   // GROSS
    {210, 180, 139, 255},  // TAN
    {208, 230, 144, 255},  // PUKE_GREEN
    {205, 133, 63, 255},   // PERU
    {205, 92, 92, 255},    // STRONG_RED
    {200, 0, 0, 255},      // DANGER_RED
    {199, 93, 0, 255},     // CLUMSY_ORANGE
    {198, 57, 2, 255},     // DARK_GOLDENROD
    {198, 45, 153, 255},   // SWEET_LOVE
    {192, 35, 255, 255},   // MOXA_PURPLE
    {191, 188, 188, 255},  // LIGHT_GRAY
    {191, 183, 107, 255},  // DARK_KHAKI
    {188, 6, 255, 255},    // ZIM_PURPLE
    {187, 110, 0, 255},    // PRETTY_ORANGE
    {183, 98, 42, 255},    // HAPPY_TAN
    {178, 34, 34, 255},    // FIREBRICK
    {176, 48, 96, 255},    // MAROON
    {172, 125, 0, 255},    // SAND
    {170, 76, 252, 255},   // HAPPY_PURPLE
    {160, 82, 45, 255},    // SIENNA
    {160, 32, 240, 255},   // PURPLE
    {152, 252, 152, 255},  // PALE_GREEN
    {147, 112, 219, 255},  // MEDIUM_PURPLE
    {141, 208, 221, 255},  // BLUE_AND_SAD
    {139, 137, 137, 255},  // GRAY
    {139, 69, 19, 255},    // SADDLE_BROWN
    {132, 112, 255, 255},  // LIGHT_SLATE_PURPLE
    {127, 255, 211, 255},  // AQUAMARINE
    {124, 252, 0, 255},    // LAWN_GREEN
    {115, 0, 186, 255},    // MOXA_DARK_PURPLE
    {112, 138, 144, 255},  // SLATE_GRAY
    {112, 65, 57, 255},    // HAPPY_BROWN
    {108, 58, 2, 255},     // DAPPER_BROWN
    {100, 149, 237, 255},  // CORNFLOWER_BLUE
    {95, 158, 158, 255},   // CADET_BLUE
    {92, 233, 248, 255},   // SKY_BLUE
    {85, 107, 47, 255},    // DARK_OLIVE_GREEN
    {78, 79, 24, 255},     // DISGUST
    {72, 61, 139, 255},    // DARK_SLATE_BLUE
    {70, 132, 180, 255},   // STEEL_BLUE
    {67, 26, 9, 255},      // CHOCOLATE
    {65, 224, 208, 255},   // TURQUOISE
    {65, 105, 225, 255},   // ROYAL_BLUE
    {63, 193, 255, 255},   // TOPSIDE_BLUE
    {63, 81, 138, 255},    // GONNA_BE_SAD
    {55, 182, 193, 255},   // OCEAN_RISE
    {51, 51, 51, 255},     // DARK_GRAY
    {50, 205, 50, 255},    // LIME_GREEN
    {47, 139, 87, 255},    // SEA_GREEN
    {34, 139, 34, 255},    // FOREST_GREEN
    {30, 211, 4, 255},     // SPRING_GREEN
    {30, 144, 255, 255},   // DODGER_BLUE
    {25, 25, 112, 255},    // MIDNIGHT_BLUE
    {14, 114, 255, 255},   // ZIM_BLUE
    {1, 254, 201, 255},    // MEAN_AQUA
    {0, 255, 0, 255},      // GREEN
    {0, 238, 255, 255},    // BABY_BLUE
    {0, 191, 255, 255},    // DEEP_SKY_BLUE
    {0, 111, 176, 255},    // BLUE_HAZE
    {0, 110, 242, 255},    // MEAN_BLUE
    {0, 100, 0, 255},      // DARK_GREEN
    {0, 40, 0, 255},       // GREEN_APPLEII_DARK
    {0, 0, 255, 255},      // BLUE
    {0, 0, 205, 255},      // MEDIUM_BLUE
    {0, 0, 0, 255},        // BLACK
    {142, 62, 0, 255},     // ORANGE_DUSK
}};

constexpr std::array<engine::Color32, static_cast<std::size_t>(Colors::EnumColorGuiIdx::MAX)> kGuiBytes = {{
    {255, 255, 255, 255},  // WHITE
    {250, 250, 250, 255},  // SNOW
    {224, 224, 224, 255},  // SILVER
    {189, 189, 189, 255},  // ASH
    {158, 158, 158, 255},  // STONE
    {117, 117, 117, 255},  // SLATE
    {66, 66, 66, 255},     // GRAPHITE
    {33, 33, 33, 255},     // INK
    {0, 0, 0, 255},        // BLACK
    {229, 57, 53, 255},    // CHERRY
    {216, 27, 96, 255},    // ROSE
    {142, 36, 170, 255},   // GRAPE
    {94, 53, 177, 255},    // VIOLET
    {57, 73, 171, 255},    // INDIGO
    {30, 136, 229, 255},   // COBALT
    {3, 155, 229, 255},    // AZURE
    {0, 172, 193, 255},    // CYAN
    {0, 137, 123, 255},    // TEAL
    {67, 160, 71, 255},    // EMERALD
    {124, 179, 66, 255},   // GRASS
    {192, 202, 51, 255},   // LIME
    {253, 216, 53, 255},   // LEMON
    {255, 179, 0, 255},    // AMBER
    {251, 140, 0, 255},    // TANGERINE
    {244, 81, 30, 255},    // PUMPKIN
    {109, 76, 65, 255},    // COCOA
    {84, 110, 122, 255},   // STEEL
    {255, 205, 210, 255},  // BLUSH
    {225, 190, 231, 255},  // LAVENDER
    {197, 202, 233, 255},  // PERIWINKLE
    {179, 229, 252, 255},  // ICE
    {178, 223, 219, 255},  // MINT
    {220, 237, 200, 255},  // PISTACHIO
    {255, 249, 196, 255},  // CREAM
    {255, 224, 178, 255},  // APRICOT
    {215, 204, 200, 255},  // LATTE
    {207, 216, 220, 255},  // FOG
}};

constexpr std::array<engine::Color32, static_cast<std::size_t>(Colors::EnumColorClearIdx::MAX)> kClearBytes =
    {{
        {0, 0, 0, 0},          // CLEAR
        {255, 255, 255, 15},   // WHITE_A15
        {255, 255, 255, 30},   // WHITE_A30
        {255, 255, 255, 45},   // WHITE_A45
        {255, 255, 255, 60},   // WHITE_A60
        {255, 255, 255, 75},   // WHITE_A75
        {255, 255, 255, 90},   // WHITE_A90
        {255, 255, 255, 105},  // WHITE_A105
        {0, 0, 0, 120},        // BLACK_A120
        {0, 0, 0, 135},        // BLACK_A135
        {0, 0, 0, 150},        // BLACK_A150
        {0, 0, 0, 165},        // BLACK_A165
        {0, 0, 0, 180},        // BLACK_A180
        {0, 0, 0, 195},        // BLACK_A195
        {0, 0, 0, 210},        // BLACK_A210
        {0, 0, 0, 225},        // BLACK_A225
    }};

constexpr auto list_color_world = toColors(kWorldBytes);
constexpr auto list_color_gui = toColors(kGuiBytes);
constexpr auto list_color_clear = toColors(kClearBytes);

// Taken as unsigned, a negative index is out of range as well.
template <std::size_t N>
engine::Color lookup(const std::array<engine::Color, N>& palette, int idx) {
  const auto i = static_cast<unsigned>(idx);
  return i < N ? palette[i] : palette[0];
}

}  // namespace

engine::Color Colors::GetColorWorld(EnumColorWorldIdx idx) {
  return lookup(list_color_world, static_cast<int>(idx));
}

engine::Color Colors::GetRandomColorWorld() {
  return GetColorWorld(static_cast<EnumColorWorldIdx>(KelRandom::GetInt(MAX)));
}

Colors::EnumColorWorldIdx Colors::GetRandomColorWorldIdx() {
  return static_cast<EnumColorWorldIdx>(KelRandom::GetInt(MAX));
}

engine::Color Colors::GetColorGui(EnumColorGuiIdx idx) {
  return lookup(list_color_gui, static_cast<int>(idx));
}

engine::Color Colors::GetColorClear(EnumColorClearIdx idx) {
  return lookup(list_color_clear, static_cast<int>(idx));
}
