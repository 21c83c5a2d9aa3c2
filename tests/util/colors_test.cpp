// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/colors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "util/kel_random.h"

namespace {

using World = Colors::EnumColorWorldIdx;
using Gui = Colors::EnumColorGuiIdx;
using Clear = Colors::EnumColorClearIdx;

// Expected colours go through engine::toColor, so they can be compared exactly with palette
// entries. The casts keep the low eight bits, so arguments must lie in 0 to 255; 256 would
// silently become 0. Leaving out a means opaque.
engine::Color bytes(int r, int g, int b, int a = 255) {
  return engine::toColor({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                          static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)});
}

// True when every channel is exactly some byte divided by 255 in single precision.
bool isByteColor(const engine::Color& c) {
  for (float channel : {c.r, c.g, c.b, c.a}) {
    // Scaling and rounding finds the nearest byte, and dividing back must give the same float bit
    // for bit. 0.5 scales to 127.5 and rounds to 128, but 128 / 255 is about 0.502, so it is
    // refused. A NaN channel also fails, because it compares unequal to everything.
    const float scaled = channel * 255.0f;
    const float byte = std::round(scaled);
    if (byte < 0.0f || byte > 255.0f || byte / 255.0f != channel) return false;
  }
  return true;
}

// Checks the enum value as well as the colour, so an entry inserted or moved in the enum or the
// table shows up even if the two still agree with each other.
TEST(ColorsTest, WorldEntriesSitAtTheirIndexWithTheirBytes) {
  struct Case {
    World idx;
    int value;
    int r, g, b;
  };
  const Case cases[] = {
      {Colors::WHITE, 0, 255, 255, 255},        {Colors::BANANA, 2, 255, 252, 204},
      {Colors::NEW_YORK_FOG, 8, 254, 144, 107}, {Colors::DEEP_PINK, 18, 255, 20, 147},
      {Colors::PEACH_PUFF, 27, 237, 230, 196},  {Colors::MOXA_PURPLE, 42, 192, 35, 255},
      {Colors::SAND, 50, 172, 125, 0},          {Colors::GRAY, 57, 139, 137, 137},
      {Colors::CHOCOLATE, 73, 67, 26, 9},       {Colors::MEAN_AQUA, 87, 1, 254, 201},
      {Colors::DEEP_SKY_BLUE, 90, 0, 191, 255}, {Colors::BLACK, 97, 0, 0, 0},
      {Colors::ORANGE_DUSK, 98, 142, 62, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.idx), c.value);
    EXPECT_EQ(Colors::GetColorWorld(c.idx), bytes(c.r, c.g, c.b)) << "index " << c.value;
  }
  EXPECT_EQ(static_cast<int>(Colors::MAX), 99);
  // Written as plain floats, so this check does not depend on bytes(): 252 / 255 is 0.9882353 and
  // 204 / 255 is 0.8.
  EXPECT_EQ(Colors::GetColorWorld(Colors::BANANA), (engine::Color{1.0f, 0.9882353f, 0.8f, 1.0f}));
}

TEST(ColorsTest, PalettesHaveTheirSizesAndOpacity) {
  for (int i = 0; i < Colors::MAX; ++i) {
    const engine::Color c = Colors::GetColorWorld(static_cast<World>(i));
    EXPECT_TRUE(isByteColor(c)) << "world " << i;
    EXPECT_EQ(c.a, 1.0f) << "world " << i;
  }
  EXPECT_EQ(static_cast<int>(Gui::MAX), 37);
  for (int i = 0; i < static_cast<int>(Gui::MAX); ++i) {
    const engine::Color c = Colors::GetColorGui(static_cast<Gui>(i));
    EXPECT_TRUE(isByteColor(c)) << "gui " << i;
    EXPECT_EQ(c.a, 1.0f) << "gui " << i;
  }
  EXPECT_EQ(static_cast<int>(Clear::MAX), 16);
  for (int i = 0; i < static_cast<int>(Clear::MAX); ++i) {
    const engine::Color c = Colors::GetColorClear(static_cast<Clear>(i));
    EXPECT_TRUE(isByteColor(c)) << "clear " << i;
    // The clear palette has an upper bound on alpha, about 0.882, instead of a fixed value, so
    // none of its entries may be opaque.
    EXPECT_LE(c.a, 225.0f / 255.0f) << "clear " << i;
  }
}

// 99, 37 and 16 are the sizes of the three palettes and so the first invalid index of each; the
// negative values test the lower bound.
TEST(ColorsTest, OutOfRangeIndexYieldsEntryZero) {
  for (int idx : {99, 1000, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(Colors::GetColorWorld(static_cast<World>(idx)), (engine::Color{1, 1, 1, 1})) << idx;
  }
  const engine::Color gui0 = Colors::GetColorGui(static_cast<Gui>(0));
  const engine::Color clear0 = Colors::GetColorClear(static_cast<Clear>(0));
  for (int idx : {37, -1}) EXPECT_EQ(Colors::GetColorGui(static_cast<Gui>(idx)), gui0) << idx;
  for (int idx : {16, -1}) EXPECT_EQ(Colors::GetColorClear(static_cast<Clear>(idx)), clear0) << idx;
  // The last valid entries must differ from entry zero, or a bound that is one too low would go
  // unnoticed behind the fallback.
  EXPECT_NE(Colors::GetColorGui(static_cast<Gui>(36)), gui0);
  EXPECT_NE(Colors::GetColorClear(static_cast<Clear>(15)), clear0);
}

TEST(ColorsTest, RandomIndexCoversAllColoursAndNeverMax) {
  KelRandom::SetSeed(42);
  std::set<int> seen;
  // With 99 equally likely values, the chance that 5000 draws miss one is negligible, and the
  // fixed seed makes the outcome repeatable.
  for (int i = 0; i < 5000; ++i) {
    const int idx = Colors::GetRandomColorWorldIdx();
    ASSERT_GE(idx, 0);
    ASSERT_LT(idx, Colors::MAX);
    seen.insert(idx);
  }
  EXPECT_EQ(seen.size(), 99u);
}

TEST(ColorsTest, RandomColourTakesOneDrawPerCall) {
  KelRandom::SetSeed(8);
  std::vector<engine::Color> colours;
  colours.reserve(20);
  for (int i = 0; i < 20; ++i) colours.push_back(Colors::GetRandomColorWorld());
  // One further draw marks the position of the generator after the twenty colours. The replay
  // below must arrive at the same number, which shows that the colours used up twenty draws.
  const int after = KelRandom::GetInt(1 << 30);

  KelRandom::SetSeed(8);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(colours[static_cast<std::size_t>(i)],
              Colors::GetColorWorld(static_cast<World>(KelRandom::GetInt(99))))
        << "draw " << i;
  }
  EXPECT_EQ(KelRandom::GetInt(1 << 30), after);
}

}  // namespace
