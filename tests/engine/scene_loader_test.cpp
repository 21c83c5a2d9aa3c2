// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scene_loader.h"

#include <gmock/gmock.h>

#include "engine/graphic.h"
#include "engine/log.h"
#include "engine_fixture.h"

namespace {

// Feeds scene text to the loader and checks what is refused, with which words, and what a good
// file sets. parseScene takes the text itself and throws SceneError; loadSceneFile reads through
// the engine's resources and turns a refusal into null and one log line. Each row of the table
// runs as a test of its own, while the limits on depth, counts and quoted text build their input
// in code. Probe serves as the component under test, since its fields and commands cover numbers,
// lists, references and arguments.
struct BadScene {
  const char* what;
  const char* json;
  const char* message;  // the one line, after "scenes/test.json"
};

// Each broken file is refused with one message naming the file, the object path and the field.
const BadScene kBadScenes[] = {
    {"not JSON", R"({"objects": [)",
     ": is not valid JSON: it ends before what it opened is closed (line 1, column 14)"},
    {"empty", "  \n", ": is empty"},
    {"not JSON in the middle", "{\"objects\": [\n  {name: 1}]}",
     ": is not valid JSON: something unexpected at line 2, column 5"},
    {"no object list", R"({"things": []})", ": a scene file is {\"objects\": [ … ]}"},
    {"number past a double's range", R"({"objects": [2e308]})",
     ": is not valid JSON: it holds a number too large to read"},
    {"unknown component type",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
     ": object \"/A/B\": field \"components\": unknown component type \"Nope\""},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tagg": "x"}]}]})",
     ": object \"/A\": field \"Probe.tagg\": Probe has no field \"tagg\""},
    {"wrong value type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "7"}]}]})",
     ": object \"/A\": field \"Probe.count\": expected a whole number, got a text"},
    {"wrong element type",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": [1, 2.5]}]}]})",
     ": object \"/A\": field \"Probe.numbers[1]\": expected a whole number, got a number"},
    {"unknown path",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "/Nowhere"}]}]})",
     ": object \"/A\": field \"Probe.other\": no object at path \"/Nowhere\""},
    {"path without the component",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": "/B"}]}, {"name": "B"}]})",
     ": object \"/A\": field \"Probe.partner\": the object \"/B\" has no Probe"},
    {"unknown command",
     R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Button",
        "on_click": {"object": "/A", "component": "Probe", "command": "jump"}}]}]})",
     ": object \"/A\": field \"Button.on_click\": Probe has no command \"jump\""},
    {"command argument missing",
     R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Probe"}, {"type": "Button",
        "on_click": {"object": "/A", "component": "Probe", "command": "add"}}]}]})",
     ": object \"/A\": field \"Button.on_click\": the command \"add\" needs an \"arg\""},
    {"resource path outside the assets",
     R"({"objects": [{"name": "A", "rect": {}, "components": [{"type": "Image", "sprite": "../secret"}]}]})",
     ": object \"/A\": field \"Image.sprite\": the path \"../secret\" must stay inside the assets folder"},
    {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
     ": object \"/A\": field \"colour\": unknown object key"},
    {"missing name", R"({"objects": [{"name": "A", "children": [{"active": true}]}]})",
     ": object \"/A/?\": field \"name\": every object needs a non-empty \"name\" text"},
    {"bad layout value", R"({"objects": [{"name": "A", "rect": {"size": [1]}}]})",
     ": object \"/A\": field \"rect.size\": expected a list of 2 numbers, got a list"},
    {"particle count past the limit",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "max_particles": 2147483647}]}]})",
     ": object \"/A\": field \"ParticleSystem.max_particles\": must be from 0 to 10000, not 2147483647"},
    {"negative burst",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "burst_count": -1}]}]})",
     ": object \"/A\": field \"ParticleSystem.burst_count\": must be from 0 to 10000, not -1"},
};

// ProbeTest brings the engine and the Probe type that many rows name; the second base hands over
// the row through GetParam.
class BadSceneTest : public ProbeTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithOneMessageNamingFileObjectAndField) {
  const BadScene& bad = GetParam();
  try {
    // The second argument is only a name for the messages: the text comes from the row, and the
    // name opens what the error says.
    engine::parseScene(bad.json, "scenes/test.json", "test");
    // Reached only if nothing was thrown. FAIL records the failure and returns, so the handler
    // below does not run for it.
    FAIL() << bad.what << " was accepted";
  } catch (const ::engine::SceneError& e) {
    // The position counts from 1: the first row's text has 13 characters, so its end is reported
    // at column 14.
    EXPECT_THAT(e.what(), ::testing::StartsWith(std::string("scenes/test.json") + bad.message)) << bad.what;
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadSceneTest, ::testing::ValuesIn(kBadScenes));

TEST_F(ProbeTest, ARefusedSceneFileLogsOneLineAndLoadsNothing) {
  // The log line is the parser's message with "scene refused: " before it, so it still names the
  // file, the object and the field.
  EXPECT_EQ(engine::loadSceneFile(engine->resources(), "broken"), nullptr);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(
      lines()[0],
      "scene refused: scenes/broken.json: object \"/Canvas/Letter\": field \"Image.sprit\": Image has no "
      "field \"sprit\"");
  EXPECT_FALSE(engine->loadSceneNow("no_such_scene"));
  // A name that climbs out of the scenes folder gives false, just as a missing scene does.
  EXPECT_EQ(engine->loadSceneNow("../tiny"), false);
}

// A chain of objects `depth` deep, each the only child of the one before.
std::string nestedScene(int depth) {
  // Each level opens an object and its children list, and the second loop closes both. Depth 1
  // gives {"objects": [{"name": "N", "children": []}]}, so the innermost object has an empty list.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(ProbeTest, NestingPastTheLimitIsRefusedNotAStackOverflow) {
  // 256 is the deepest that is accepted; the empty children list of the last object does not count
  // as a further level.
  EXPECT_NO_THROW(engine::parseScene(nestedScene(256), "scenes/deep.json", "deep"));
  // 257 is the first depth past the limit. 20000 is there for the stack: the refusal must come
  // before the nesting is followed all the way down.
  for (int depth : {257, 20000}) {
    try {
      engine::parseScene(nestedScene(depth), "scenes/deep.json", "deep");
      FAIL() << depth << " levels were accepted";
    } catch (const engine::SceneError& e) {
      // The path repeats "/N" for level after level, so only the start and the end of the message
      // are compared.
      EXPECT_THAT(e.what(), ::testing::StartsWith("scenes/deep.json: object \"/N/N/N/"));
      EXPECT_THAT(e.what(),
                  ::testing::EndsWith("\": field \"children\": objects nest deeper than 256 levels"));
    }
  }
}

TEST_F(ProbeTest, CountsThatSizeMemoryAreRefusedPastTheirLimits) {
  std::string points;
  // Makes one point more than the 1024 allowed, with a comma before each but the first.
  for (int i = 0; i < 1025; ++i) points += std::string(i == 0 ? "" : ", ") + "[0, 0, 0]";
  try {
    engine::parseScene(
        R"({"objects": [{"name": "A", "components": [{"type": "LineRenderer", "positions": [)" + points +
            "]}]}]}",
        "scenes/line.json", "line");
    FAIL() << "1025 line points were accepted";
  } catch (const engine::SceneError& e) {
    // Compared whole, so both the count found and the limit must be named.
    EXPECT_STREQ(
        e.what(),
        "scenes/line.json: object \"/A\": field \"LineRenderer.positions\": holds 1025 entries; at most "
        "1024 are allowed");
  }
}

TEST_F(ProbeTest, AHugeValueMakesAReadableLogLine) {
  // 1 << 20 is 1048576 bytes, far more than a log line should carry.
  const std::string huge(1 << 20, 'x');
  try {
    engine::parseScene(R"({"objects": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})",
                       "scenes/huge.json", "huge");
    FAIL() << "accepted";
  } catch (const engine::SceneError& e) {
    // Leaves only the line that the next call writes, so the count below is exactly one.
    log_capture.clear();
    engine::log(e.what());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_LT(lines()[0].size(), 400u);
    EXPECT_THAT(lines()[0], ::testing::HasSubstr("unknown component type \"xxxx"));
    // The quoted text keeps its first kMaxQuotedInLog bytes and then says how many of the 1048576
    // were left out. The closing quote still follows.
    EXPECT_THAT(lines()[0],
                ::testing::HasSubstr("…(" + std::to_string(huge.size() - engine::kMaxQuotedInLog) +
                                     " more bytes)\""));
  }
}

TEST_F(ProbeTest, SceneFilesSetFieldsLayoutAndCommands) {
  engine::Scene& scene = load(R"({"objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Pic", "rect": {"anchor": [0, 1], "pivot": [0, 1], "anchored": [20, -30], "z": 4, "rotation": 15},
       "components": [{"type": "Image", "sprite": "images/square", "set_native_size": true,
                       "color": "#FF800080"}]}]},
    {"name": "P", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
     "components": [{"type": "Probe", "tag": "p", "count": 3, "numbers": [4, 5], "other": "/Canvas/Pic"}]}]})");
  engine::Object& pic = *scene.find("/Canvas/Pic");
  auto* image = pic.getComponent<engine::Image>();
  EXPECT_FLOAT_EQ(pic.rect()->size_delta.x, 64.0f) << "native size from the sprite's pixels";
  // The colour is read as red, green, blue, alpha in pairs of hex digits: 80 is 128, so green and
  // alpha are each 128 / 255, about 0.5.
  EXPECT_FLOAT_EQ(image->color.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(image->color.a, 128.0f / 255.0f);
  // The screen canvas fills the 1280 x 720 screen: 1600 design units high, 1280 / 0.45 wide.
  EXPECT_FLOAT_EQ(pic.transform().localPosition().x, -0.5f * 1280.0f / 0.45f + 20.0f);
  // The anchor is the top left corner. The top edge lies half of 1600 above the centre, and 30
  // down from there gives 770.
  EXPECT_FLOAT_EQ(pic.transform().localPosition().y, 800.0f - 30.0f);
  EXPECT_FLOAT_EQ(pic.transform().localPosition().z, 4.0f);
  EXPECT_FLOAT_EQ(pic.transform().localRotation(), 15.0f);
  auto* probe = scene.find("/P")->getComponent<Probe>();
  EXPECT_EQ(probe->count, 3);
  // The path in the file has become a handle to the very object that find returns.
  EXPECT_EQ(probe->other.get(), &pic);
  EXPECT_EQ(scene.find("/P")->transform().localScale(), engine::Vec3(2.0f, 2.0f, 2.0f));
}

}  // namespace
