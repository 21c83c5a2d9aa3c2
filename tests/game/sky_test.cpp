// SPDX-License-Identifier: GPL-3.0-or-later
// The sky on its own: a main camera without a sky background leaves nothing to colour, and the
// game's random choices after the sky are the same either way.
#include "game/sky.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "util/kel_random.h"

namespace {

class SkyTest : public EngineTest {};

TEST_F(SkyTest, WithoutASkyBackgroundItDrawsTheSameColoursAndShowsNothing) {
  load(R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
  Sky bare;
  bare.takeGradient();
  EXPECT_EQ(bare.the_gradient, nullptr);
  KelRandom::SetSeed(5);
  bare.colorSky();
  const int next_without = KelRandom::GetInt(1 << 30);

  engine::Gradient gradient;
  Sky drawn;
  drawn.the_gradient = &gradient;
  KelRandom::SetSeed(5);
  drawn.colorSky();
  EXPECT_EQ(gradient.color_keys.size(), 3u);
  EXPECT_EQ(KelRandom::GetInt(1 << 30), next_without) << "one time of day and two colours drawn either way";
}

}  // namespace
