// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "engine/scene_loader.h"
#include "traceo/arrow.h"
#include "traceo/dot.h"
#include "traceo_fixture.h"

namespace {

using ::testing::HasSubstr;

// Each case becomes a root object with a Dot component in one scene; after a single frame its
// number is read back through the path "/" plus its name, so the names must differ.
TEST_F(TraceoTest, ADotTakesTheFirstRunOfDigitsInItsName) {
  struct Case {
    const char* name;
    int number;
    bool logged;
  };
  // Only the first run counts: "a1b22" gives 1, not 122, and the hyphen in "3-4" ends the run at
  // 3. 2147483647 is the largest 32-bit int and still fits; a longer number gives 0 and a log
  // line, as a name without digits does.
  const Case cases[] = {
      {"Dot (12)", 12, false},     {"dot07", 7, false}, {"3-4", 3, false},
      {"a1b22", 1, false},         {"Dot", 0, true},    {"Dot 2147483647", 2147483647, false},
      {"Dot 99999999999", 0, true}};
  nlohmann::json objects = nlohmann::json::array();
  // The extra braces around the type pair make "components" an array holding one object.
  for (const Case& c : cases) objects.push_back({{"name", c.name}, {"components", {{{"type", "Dot"}}}}});
  engine->setScene(
      engine::parseScene(nlohmann::json{{"objects", objects}}.dump(), "scenes/dots.json", "dots"));
  frames(1);
  for (const Case& c : cases) {
    EXPECT_EQ(at(std::string("/") + c.name).getComponent<Dot>()->getSequenceNumber(), c.number) << c.name;
  }
  // An assertion that stops the test, since the next lines index both entries; they come in case
  // order.
  ASSERT_EQ(lines().size(), 2u) << "one log line for each name that cannot be read";
  EXPECT_THAT(lines()[0], HasSubstr("\"Dot\""));
  EXPECT_THAT(lines()[1], HasSubstr("99999999999"));
}

TEST_F(TraceoTest, TheArrowSitsAlongTheSegmentAndItsUpAxisPointsBackToTheStartMarker) {
  engine->setScene(engine::parseScene(R"({"objects": [
    {"name": "S", "components": [{"type": "DotStart"}]},
    {"name": "E", "components": [{"type": "DotEnd"}]},
    {"name": "Arrow", "components": [{"type": "Arrow", "dot_start": "/S", "dot_end": "/E"}]}]})",
                                      "scenes/arrow.json", "arrow"));
  struct Case {
    engine::Vec3 s, e;
    float percentage;
    engine::Vec3 position;
    float rotation;
  };
  // Turning the up axis by angle a gives (-sin a, cos a), so 90 degrees points it left. At 0.25
  // from y = -2 to 4, the arrow sits at -2 + 0.25 * 6 = -0.5.
  const Case cases[] = {
      {{1, 1, 0}, {5, 1, 0}, 0.0f, {1, 1, 0}, 90.0f},         // to the right: up points left, to S
      {{1, 1, 0}, {5, 1, 0}, 0.5f, {3, 1, 0}, 90.0f},         //
      {{1, 1, 0}, {5, 1, 0}, 1.0f, {5, 1, 0}, 90.0f},         //
      {{2, 4, 0}, {2, -2, 0}, 0.5f, {2, 1, 0}, 0.0f},         // straight down: unrotated
      {{2, -2, 0}, {2, 4, 0}, 0.25f, {2, -0.5f, 0}, 180.0f},  // straight up
      {{4, 0, 0}, {0, 0, 0}, 0.5f, {2, 0, 0}, -90.0f},        // to the left
  };
  Arrow& arrow = *at("/Arrow").getComponent<Arrow>();
  for (const Case& c : cases) {
    at("/S").transform().setPosition(c.s);
    at("/E").transform().setPosition(c.e);
    arrow.position_percentage = c.percentage;
    // Called directly, so no frame has to run between moving the markers and reading the arrow.
    arrow.updateMe();
    const engine::Vec3 p = at("/Arrow").transform().position();
    EXPECT_NEAR(p.x, c.position.x, 1e-5f);
    EXPECT_NEAR(p.y, c.position.y, 1e-5f);
    const float r = at("/Arrow").transform().rotation();
    // The remainder folds whole turns away, so 270 and -90 degrees count as equal.
    EXPECT_NEAR(std::remainder(r - c.rotation, 360.0f), 0.0f, 1e-3f) << r;
  }

  // A slanted segment: the turned up axis is the unit vector from E back to S.
  at("/S").transform().setPosition({0, 0, 0});
  at("/E").transform().setPosition({3, 4, 0});
  arrow.updateMe();
  const float a = at("/Arrow").transform().rotation() * std::numbers::pi_v<float> / 180.0f;
  EXPECT_NEAR(-std::sin(a), -0.6f, 1e-5f);
  // The sine alone would also fit about 36.9 degrees; the negative cosine settles on about 143.1.
  EXPECT_NEAR(std::cos(a), -0.8f, 1e-5f);
}

}  // namespace
