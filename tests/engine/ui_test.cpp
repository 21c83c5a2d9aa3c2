// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui.h"

#include <gmock/gmock.h>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/graphic.h"
#include "engine_fixture.h"

namespace {

// Two overlapping buttons: "Back" is drawn first, "Front" over it on the right half.
constexpr const char* kButtons = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "rect": {"anchored": [0, 0], "size": [400, 400]}, "components": [
      {"type": "Image"},
      {"type": "Button", "on_click": {"object": "/Counter", "component": "Probe", "command": "bump"}}]},
    {"name": "Front", "rect": {"anchored": [200, 0], "size": [400, 400]}, "components": [
      {"type": "Image"},
      {"type": "Button", "on_click": {"object": "/Counter", "component": "Probe", "command": "add", "arg": 10}}]},
    {"name": "Trigger", "rect": {"anchored": [-1000, 500], "size": [200, 200]}, "components": [
      {"type": "Image"},
      {"type": "PressTrigger", "on_press": {"object": "/Counter", "component": "Probe", "command": "bump"}}]}]},
  {"name": "Counter", "components": [{"type": "Probe", "tag": "counter"}]}]})";

// Plays presses and typed keys against the engine and checks what they reach. The fixture loads a
// small scene, tests feed the pointer to the engine's input and run frames, and the controls'
// commands change the count of one probe, where the result is read. Other tests look through a
// camera at a canvas placed in the world, follow which camera is the main one, and check the input
// queue and the reading of a key's text by themselves.
class UiTest : public ProbeTest {
 protected:
  void SetUp() override {
    ProbeTest::SetUp();
    load(kButtons);
    counter = at("/Counter").getComponent<Probe>();
  }

  // Canvas units to screen pixels: 1280 x 720 shows 2800 x 1600 at 0.45 px a unit.
  engine::Vec2 screen(float x, float y) { return engine->canvasToScreen({x, y}); }

  // The release comes a frame after the press, so the press is handled by itself first. A tap
  // therefore uses up two frames, which matters to the tests that count them.
  void tapAt(engine::Vec2 p) {
    engine->input().pointerDown(p);
    engine->frame();
    engine->input().pointerUp(p);
    engine->frame();
  }

  // Belongs to the loaded scene, so a test that loads again must look it up again before using it.
  Probe* counter = nullptr;
};

TEST_F(UiTest, APressGoesToTheTopmostControlUnderThePointer) {
  // Back covers x from -200 to 200 and Front from 0 to 400, so -150 meets only Back while 100 lies
  // on both.
  tapAt(screen(-150, 0));  // only Back is there
  EXPECT_EQ(counter->count, 1);
  tapAt(screen(100, 0));  // Front covers Back here
  // Front adds 10 to the 1 from before; 12 would mean that Back had been pressed through it.
  EXPECT_EQ(counter->count, 11);
}

TEST_F(UiTest, HiddenAndNonInteractableControlsTakeNoClick) {
  at("/Canvas/Front").getComponent<engine::Button>()->interactable = false;
  tapAt(screen(100, 0));
  EXPECT_EQ(counter->count, 0) << "a non-interactable button still covers the one under it";

  at("/Canvas/Front").setActive(false);
  tapAt(screen(100, 0));
  EXPECT_EQ(counter->count, 1) << "an inactive button neither clicks nor covers";

  // Front is still inactive, so Back is the only control at this point and its own transparency is
  // what stops the click.
  at("/Canvas/Back").getComponent<engine::Image>()->setAlpha(0.0f);
  tapAt(screen(100, 0));
  EXPECT_EQ(counter->count, 1) << "a fully transparent control is hidden";
}

TEST_F(UiTest, AClickNeedsTheReleaseOverTheSameButton) {
  engine->input().pointerDown(screen(-150, 0));
  engine->frame();
  // This point lies on the canvas but outside all three controls, so the release lands on nothing.
  engine->input().pointerMove(screen(-1300, -700));
  engine->input().pointerUp(screen(-1300, -700));
  engine->frame();
  EXPECT_EQ(counter->count, 0);

  // Press and release in the same frame still clicks.
  engine->input().pointerDown(screen(-150, 0));
  engine->input().pointerUp(screen(-150, 0));
  engine->frame();
  EXPECT_EQ(counter->count, 1);
  // The release can still be read after the frame that handled it, and is dropped only by the next
  // frame.
  EXPECT_TRUE(engine->input().releasedThisFrame());
  engine->frame();
  EXPECT_FALSE(engine->input().releasedThisFrame());
}

TEST_F(UiTest, APressTriggerFiresOnThePressItself) {
  engine->input().pointerDown(screen(-1000, 500));
  engine->frame();
  // The pointer has not been lifted yet, so the count cannot come from a click.
  EXPECT_EQ(counter->count, 1);
  EXPECT_TRUE(engine->input().held());
}

TEST_F(UiTest, AFingerStillBusyWithTheOldSceneCannotPressTheNewOneInItsFirstMoment) {
  // A tap, then a new scene in its place (as a button that changes the scene makes one).
  tapAt(screen(-150, 0));
  ASSERT_EQ(counter->count, 1);
  // Loaded straight after the tap, so the last press on the old scene is as recent as it can be.
  load(kButtons);
  counter = at("/Counter").getComponent<Probe>();
  frames(14);  // the second tap of a double tap, a quarter of a second after the first
  tapAt(screen(-150, 0));
  EXPECT_EQ(counter->count, 0) << "the button the child never saw is not pressed";
  engine->input().pointerDown(screen(-1000, 500));
  engine->frame();
  EXPECT_EQ(counter->count, 0) << "nor is a press trigger";
  engine->input().pointerUp(screen(-1000, 500));
  // With the 14 frames, two for the tap and one for the press, the next tap starts 37 frames after
  // the load.
  frames(20);  // half a second after the change
  tapAt(screen(-150, 0));
  EXPECT_EQ(counter->count, 1) << "after the first moment the new scene takes presses";

  // A scene that comes by itself, with no recent press on the old one, takes the first press.
  frames(90);
  // The 90 frames have made the last press old. No frame runs between this load and the tap, so it
  // is the lack of a recent press, and not the age of the scene, that lets the tap through.
  load(kButtons);
  counter = at("/Counter").getComponent<Probe>();
  tapAt(screen(-150, 0));
  EXPECT_EQ(counter->count, 1);
}

TEST_F(UiTest, ScreenPositionOfAControlIsItsRectangleCentre) {
  const engine::Vec2 p = engine::Ui::screenPosition(*engine, at("/Canvas/Front"));
  // The screen's middle is (640, 360). The scale of 0.45 is 720 / 1600, the smaller of the two
  // ratios, as 1280 / 2800 is about 0.457.
  EXPECT_FLOAT_EQ(p.x, 640.0f + 200.0f * 0.45f);
  EXPECT_FLOAT_EQ(p.y, 360.0f);
}

TEST_F(ProbeTest, AWorldCanvasIsSeenAndPressedThroughTheCamera) {
  // 100 design units are one world unit; the camera shows 10 world units from top to bottom. The
  // canvas sits half a world unit to the right.
  load(R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
    {"name": "World", "rect": {"anchored": [0.5, 0], "scale": [0.01, 0.01, 1]},
     "components": [{"type": "Canvas", "world_space": true}],
     "children": [{"name": "Marker", "rect": {"anchored": [100, -200], "size": [50, 50]}, "components": [
       {"type": "Image"},
       {"type": "PressTrigger", "on_press": {"object": "/Counter", "component": "Probe", "command": "bump"}}]}]},
    {"name": "Counter", "components": [{"type": "Probe", "tag": "counter"}]}]})");
  const engine::Vec3 marker = at("/World/Marker").transform().position();
  // 100 units at a scale of 0.01 make 1, plus the canvas's own 0.5; down the other axis -200 makes
  // -2.
  EXPECT_FLOAT_EQ(marker.x, 1.5f) << "the canvas keeps its own place in the world";
  EXPECT_FLOAT_EQ(marker.y, -2.0f);
  const engine::Vec2 p = engine::Ui::screenPosition(*engine, at("/World/Marker"));
  // 720 pixels show 10 world units, so one unit is 72 pixels: 1.5 gives 108 and 2 gives 144.
  // Screen y grows downwards, so a marker below the middle has the larger y.
  EXPECT_FLOAT_EQ(p.x, 640.0f + 108.0f);
  EXPECT_FLOAT_EQ(p.y, 360.0f + 144.0f);
  // The way back from the pixel must end on the marker, so that drawing and pressing agree on
  // where it is.
  const engine::Vec3 under_finger = engine::Camera::main()->screenPointToRay(p).origin;
  EXPECT_NEAR(under_finger.x, marker.x, 1e-5f);
  EXPECT_NEAR(under_finger.y, marker.y, 1e-5f);
  engine->input().pointerDown(p);
  engine->frame();
  EXPECT_EQ(at("/Counter").getComponent<Probe>()->count, 1);
}

TEST_F(ProbeTest, TheMainCameraCastsRaysThroughScreenPoints) {
  load(R"({"objects": [{"name": "Main Camera", "transform": {"position": [1, 2, -10]},
    "components": [{"type": "Camera", "orthographic_size": 5}]}]})");
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const engine::Ray centre = camera->screenPointToRay({640.0f, 360.0f});
  EXPECT_FLOAT_EQ(centre.origin.x, 1.0f);
  EXPECT_FLOAT_EQ(centre.origin.y, 2.0f);
  const engine::Ray top_left = camera->screenPointToRay({0.0f, 0.0f});
  // The orthographic size is half the visible height, and the width follows from the screen's
  // shape: 5 * 1280 / 720 is about 8.89, so the left edge is near -7.89 and the top is at 2 + 5 =
  // 7.
  EXPECT_NEAR(top_left.origin.x, 1.0f - 5.0f * 1280.0f / 720.0f, 1e-4f);
  EXPECT_NEAR(top_left.origin.y, 7.0f, 1e-4f);
  const engine::Vec2 back = camera->worldToScreenPoint(top_left.origin);
  EXPECT_NEAR(back.x, 0.0f, 1e-3f);
  EXPECT_NEAR(back.y, 0.0f, 1e-3f);
}

TEST_F(ProbeTest, TheMainCameraIsTheNextOneOnceItIsOffGoneOrNoLongerMain) {
  load(R"({"objects": [{"name": "First", "components": [{"type": "Camera"}]},
    {"name": "Second", "components": [{"type": "Camera"}]},
    {"name": "Third", "components": [{"type": "Camera"}]}]})");
  // Looks the camera up by path at each call, so no pointer is held while objects are destroyed
  // and scenes replaced.
  auto camera = [&](const char* path) { return at(path).getComponent<engine::Camera>(); };
  EXPECT_EQ(engine::Camera::main(), camera("/First"));
  at("/First").setActive(false);
  EXPECT_EQ(engine::Camera::main(), camera("/Second"));
  camera("/Second")->is_main = false;
  EXPECT_EQ(engine::Camera::main(), camera("/Third"));
  camera("/Third")->enabled = false;
  // Each of the three is now out for a different reason: an inactive object, a cleared is_main and
  // a disabled component.
  EXPECT_EQ(engine::Camera::main(), nullptr);
  camera("/Third")->enabled = true;
  at("/Third").destroy();
  frames(1);
  // Third was enabled again just before, so its destruction alone rules it out here.
  EXPECT_EQ(engine::Camera::main(), nullptr);
  at("/First").setActive(true);
  // First comes back as soon as its object is active; nothing has to name it the main camera
  // again.
  EXPECT_EQ(engine::Camera::main(), camera("/First"));
  load(R"({"objects": [{"name": "Other", "components": [{"type": "Camera"}]}]})");
  EXPECT_EQ(engine::Camera::main(), camera("/Other")) << "a new scene has its own";
}

// keyTyped only queues. beginFrame hands the queue over as this frame's text in place of the last
// one's, so with nothing new typed the second call leaves it empty.
TEST(InputTest, TypedCharactersLastOneFrameInOrder) {
  engine::Input input;
  input.keyTyped(U'a');
  input.keyTyped(U'\u00D1');
  EXPECT_TRUE(input.typedThisFrame().empty()) << "queued until the frame begins";
  input.beginFrame();
  EXPECT_EQ(input.typedThisFrame(), (std::vector<char32_t>{U'a', U'\u00D1'}));
  input.beginFrame();
  EXPECT_TRUE(input.typedThisFrame().empty());
}

TEST(InputTest, AKeysTextIsOneCharacterOrNone) {
  // A result of 0 means no character. Named keys such as Enter arrive as several letters and are
  // refused like any longer text. The last four rows are not well-formed UTF-8: a sequence cut
  // short, an overlong form, a surrogate, and a byte that UTF-8 never uses.
  const std::pair<const char*, char32_t> cases[] = {
      {"a", U'a'},
      {"7", U'7'},
      {"\xc3\xb1", U'\u00F1'},
      {"\xe2\x82\xac", U'\u20AC'},
      {"\xf0\x9f\x98\x80", U'\U0001F600'},
      {"", 0},
      {"Enter", 0},
      {"ab", 0},
      {"\xc3", 0},
      {"\xc0\x80", 0},
      {"\xed\xa0\x80", 0},
      {"\xff", 0},
  };
  for (const auto& [text, c] : cases) EXPECT_EQ(engine::singleCharacter(text), c) << text;
}

}  // namespace
