// SPDX-License-Identifier: GPL-3.0-or-later
// The real scenes drawn headless at the screen sizes children's devices have (16:9, 4:3 and
// 16:10 tablets and desktops, a phone held both ways): facts about what the frame shows, taken
// from the draw list the renderers draw and from the CPU renderer's pixels. Each run also saves
// its pictures to the test's temporary folder (layout_<size>_<moment>.png) for a look by eye.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/present.h"
#include "app/runner_input.h"
#include "app/screenshot.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/rect_transform.h"
#include "game/game_fixture.h"
#include "platform/codecs/png_encoder.h"
#include "platform/headless/software_renderer.h"

namespace {

struct ScreenSize {
  int width;
  int height;
  // Millimetres a pixel spans: an iPhone's 844 x 390 CSS pixels show 0.166 mm each (460 ppi over
  // a pixel ratio of 3), and the other screens are counted as if each pixel were that size;
  // an Android phone's 800 x 360 shows 0.18 mm (a 6.2 inch 1080 x 2400 screen at a ratio of 3).
  float mm_per_pixel = 0.166f;
  std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
  bool portrait() const { return height > width; }
};

// The sizes children's devices show (a phone held both ways, an Android phone's 20:9), a 5:4
// desktop screen, the narrowest landscape one, and a 21:9 one, the widest.
const ScreenSize kSizes[] = {{1280, 720}, {1024, 768},  {1280, 800},       {844, 390},
                             {390, 844},  {1280, 1024}, {800, 360, 0.18f}, {2560, 1080}};

struct Box {
  float x0, y0, x1, y1;
};

bool overlap(const Box& a, const Box& b) {
  const float slack = 0.5f;
  return a.x0 < b.x1 - slack && b.x0 < a.x1 - slack && a.y0 < b.y1 - slack && b.y0 < a.y1 - slack;
}

Box boxOf(const engine::DrawQuad& q) {
  Box b{q.corners[0].x, q.corners[0].y, q.corners[0].x, q.corners[0].y};
  for (const engine::Vec2& c : q.corners) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}

class LayoutTest : public GameTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    screen_size = {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    makeEngine();
  }

  float width() const { return screen_size.x; }
  float mmPerPixel() const { return GetParam().mm_per_pixel; }
  float height() const { return screen_size.y; }

  // The frame as the renderers get it; also drawn on the CPU and saved when `picture` is named.
  const engine::DrawList& drawn(const std::string& picture = {}) {
    engine::buildDrawList(*engine, list_);
    if (!picture.empty()) {
      renderer_.draw(list_);
      std::string problem;
      app::saveScreenshot(renderer_, platform::codecs::encodePng,
                          ::testing::TempDir() + "layout_" + GetParam().name() + "_" + picture + ".png",
                          problem);
    }
    return list_;
  }

  // Where the quads showing a picture lie on the screen.
  std::vector<Box> boxes(const std::string& sprite) const {
    std::vector<Box> out;
    for (const engine::DrawQuad& q : list_.quads) {
      if (q.sprite != nullptr && q.sprite->path == sprite) out.push_back(boxOf(q));
    }
    return out;
  }
  bool inside(const Box& b) const {
    const float slack = 0.5f;
    return b.x0 >= -slack && b.y0 >= -slack && b.x1 <= width() + slack && b.y1 <= height() + slack;
  }
  bool overlapsScreen(const Box& b) const {
    const float slack = 0.5f;
    return b.x1 > slack && b.y1 > slack && b.x0 < width() - slack && b.y0 < height() - slack;
  }
  void expectWhollyShown(const std::string& sprite, const std::string& when) {
    const std::vector<Box> found = boxes(sprite);
    EXPECT_FALSE(found.empty()) << sprite << " is drawn " << when;
    for (const Box& b : found) {
      EXPECT_TRUE(inside(b)) << sprite << " is wholly on screen " << when << ": [" << b.x0 << ", " << b.y0
                             << "] - [" << b.x1 << ", " << b.y1 << "]";
    }
  }
  void expectGone(const std::string& sprite, const std::string& when) {
    for (const Box& b : boxes(sprite)) {
      EXPECT_FALSE(overlapsScreen(b)) << sprite << " has left the screen " << when << ": [" << b.x0 << ", "
                                      << b.y0 << "] - [" << b.x1 << ", " << b.y1 << "]";
    }
  }

  // Where a world canvas object's layout rectangle lies on the screen, seen through the camera.
  Box screenBox(const engine::Object& o) const {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Rect r = o.rect()->rect();
    const engine::Vec2 a = camera->worldToScreenPoint(o.transform().transformPoint({r.x, r.y, 0.0f}));
    const engine::Vec2 b =
        camera->worldToScreenPoint(o.transform().transformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  // The one box of a picture, or an empty one (reported) when it is not drawn exactly once.
  Box only(const std::string& sprite) {
    const std::vector<Box> found = boxes(sprite);
    EXPECT_EQ(found.size(), 1u) << sprite;
    return found.empty() ? Box{} : found[0];
  }

  engine::DrawList list_;
  platform::headless::SoftwareRenderer renderer_{GetParam().width, GetParam().height};
};

constexpr const char* kCharacters[] = {"images/characters/bixo/body", "images/characters/dulo/body"};
constexpr const char* kToys[] = {"images/ui/rattle_red", "images/ui/rattle_blue", "images/ui/bells"};

TEST_P(LayoutTest, TheMenuButtonsKeepTheirPlaceAtTheEdgesAndLeaveTheScreenWholeDuringASong) {
  if (GetParam().portrait()) GTEST_SKIP() << "portrait shows the turn-the-device picture";
  startAtMenu();
  drawn("menu");
  // Design units from each button to its nearest screen edges, as at 16:9.
  const float scale = engine->canvasScale();
  const Box abc = only("images/ui/button_abc");
  const Box b123 = only("images/ui/button_123");
  const Box speed = only("images/ui/button_speed_slow");
  const Box lang = only("images/ui/button_lang_english");
  EXPECT_NEAR(abc.y0 / scale, 90.0f, 1.0f);
  EXPECT_NEAR((height() - b123.y1) / scale, 90.0f, 1.0f);
  EXPECT_NEAR(speed.x0 / scale, 90.0f, 1.0f);
  EXPECT_NEAR(speed.y0 / scale, 70.0f, 1.0f);
  EXPECT_NEAR((width() - lang.x1) / scale, 90.0f, 1.0f);
  EXPECT_NEAR(lang.y0 / scale, 70.0f, 1.0f);
  EXPECT_NEAR((abc.x0 + abc.x1) * 0.5f, width() * 0.5f, 1.0f);
  // Touch sizes: ABC and 123 at least 11 mm, the settings 9.7 mm.
  for (const Box& b : {abc, b123}) EXPECT_GE(b.y1 - b.y0, 11.0f / mmPerPixel());
  for (const Box& b : {speed, lang}) EXPECT_GE(b.y1 - b.y0, 9.7f / mmPerPixel());
  for (const char* c : kCharacters) expectWhollyShown(c, "in the menu");
  EXPECT_TRUE(boxes("images/ui/button_leave").empty()) << "the way out of a song shows only in songs";

  tap("/Canvas/ButtonPlayAbc");
  // Through the song's first seconds: the buttons gone, the characters and the toys shown.
  for (int i = 0; i < 16; ++i) {
    frames(30);
    const std::string when = "at " + std::to_string(engine->time().time) + " s";
    drawn(i == 10 ? "song" : "");
    if (i >= 4) {
      expectGone("images/ui/button_abc", when);
      expectGone("images/ui/button_123", when);
      expectGone("images/ui/button_speed_slow", when);
      expectGone("images/ui/button_lang_english", when);
      for (const char* t : kToys) expectWhollyShown(t, when);
      // The grown-up's way out: small, whole, in the top left corner, clear of the toys.
      expectWhollyShown("images/ui/button_leave", when);
      const Box leave = only("images/ui/button_leave");
      EXPECT_LT(leave.x1, width() * 0.5f) << when;
      EXPECT_LT(leave.y1, height() * 0.5f) << when;
      EXPECT_LT(leave.y1 - leave.y0, speed.y1 - speed.y0) << "smaller than the settings buttons";
      EXPECT_GE(leave.y1 - leave.y0, 7.7f / mmPerPixel()) << "still easy to hold";
      for (const char* t : kToys) {
        for (const Box& b : boxes(t)) EXPECT_FALSE(overlap(leave, b)) << t << " " << when;
      }
    }
    for (const char* c : kCharacters) expectWhollyShown(c, when);
  }
}

TEST_P(LayoutTest, TheDotPicturesShowTheWholePictureAreaAndTheFriend) {
  if (GetParam().portrait()) GTEST_SKIP() << "portrait shows the turn-the-device picture";
  ASSERT_TRUE(engine->loadSceneNow("sceneTraceo"));
  frames(30);
  drawn("traceo");
  expectWhollyShown("images/characters/buddy/body", "in the dot pictures");
  // The way home: a button in the top left corner, as big as the settings buttons.
  const Box home = only("images/ui/button_home");
  EXPECT_TRUE(inside(home));
  EXPECT_LT(home.x1, width() * 0.5f);
  EXPECT_LT(home.y1, height() * 0.5f);
  EXPECT_GE(home.y1 - home.y0, 9.7f / mmPerPixel());
  // Every dot of every picture, shown or not yet, lies on the screen with its whole marker.
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  int dots = 0;
  for (engine::Object* shape : at("/Canvas").children()) {
    for (engine::Object* d : shape->children()) {
      if (d->name().rfind("Dot", 0) != 0) continue;
      ++dots;
      const engine::Vec2 p = camera->worldToScreenPoint(d->transform().position());
      const float r = 75.0f * 0.01f * height() / (2.0f * camera->visibleHalfHeight());
      EXPECT_TRUE(inside({p.x - r, p.y - r, p.x + r, p.y + r}))
          << shape->name() << "/" << d->name() << " at " << p.x << ", " << p.y;
    }
  }
  EXPECT_GT(dots, 20);
  // Nothing of the camera's plain background shows: each phase's picture covers the screen.
  for (const char* background : {"BackgroundGood", "BackgroundBad", "BackgroundComplete"}) {
    const Box b = screenBox(at(std::string("/CanvasBack/") + background));
    EXPECT_TRUE(b.x0 <= 0.5f && b.y0 <= 0.5f && b.x1 >= width() - 0.5f && b.y1 >= height() - 0.5f)
        << background << ": [" << b.x0 << ", " << b.y0 << "] - [" << b.x1 << ", " << b.y1 << "]";
  }
  EXPECT_EQ(boxes("images/traceo/background_good").size(), 1u) << "the good phase's picture is the one shown";

  // Through a celebration, played by the runners' finger: the friend jumps and sways, whole.
  app::RunnerInput finger(*engine);
  const auto celebrating = [&] { return at("/CanvasBack/BackgroundComplete").activeInHierarchy(); };
  ASSERT_TRUE(runUntil(
      [&] {
        finger.beforeFrame();
        app::driveAutoplay(*engine, finger);
        return celebrating();
      },
      60.0));
  for (int i = 0; celebrating() && i < 60; ++i) {
    frames(3);
    const std::string when = "celebrating at " + std::to_string(engine->time().time) + " s";
    drawn(i == 22 ? "traceo_celebration" : "");
    expectWhollyShown("images/characters/buddy/body", when);
  }
}

TEST_P(LayoutTest, TheBoardShowsEveryTileWhollyLargeAndApartFromTheBoxTheCharactersAndTheButtons) {
  if (GetParam().portrait()) GTEST_SKIP() << "portrait shows the turn-the-device picture";
  storeAsThisVersion(1, 0);  // Spanish: the longest alphabet, 30 letters
  ASSERT_TRUE(engine->loadSceneNow("sceneBoard"));
  frames(3);
  for (const char* side : {"Letters", "Numbers"}) {
    if (std::string(side) == "Numbers") tap("/Canvas/ButtonNumbers");
    tap(std::string("/Canvas/Tiles/") + side + "/" + (std::string(side) == "Letters" ? "LL" : "10"));
    const char* other_side = std::string(side) == "Letters" ? "images/ui/button_123" : "images/ui/button_abc";
    // Through the characters' jump, every few frames.
    for (int i = 0; i < 12; ++i) {
      frames(5);
      const std::string when = std::string(side) + " at " + std::to_string(engine->time().time) + " s";
      drawn(i == 6 ? std::string("board_") + side : std::string());
      const std::vector<Box> tiles = boxes("images/ui/board_tile");
      ASSERT_EQ(tiles.size(), std::string(side) == "Letters" ? 30u : 10u) << when;
      std::vector<Box> others = {only("images/ui/letter_box_wood"), only("images/ui/button_home"),
                                 only(other_side), only(kCharacters[0]), only(kCharacters[1])};
      for (const Box& o : others) EXPECT_TRUE(inside(o)) << when;
      for (std::size_t a = 0; a < others.size(); ++a) {
        for (std::size_t b = a + 1; b < others.size(); ++b)
          EXPECT_FALSE(overlap(others[a], others[b])) << when;
      }
      for (std::size_t a = 0; a < tiles.size(); ++a) {
        EXPECT_TRUE(inside(tiles[a])) << when;
        // Touch size: 11 mm.
        EXPECT_GE(tiles[a].y1 - tiles[a].y0, 11.0f / mmPerPixel()) << when;
        EXPECT_GE(tiles[a].x1 - tiles[a].x0, 11.0f / mmPerPixel()) << when;
        for (std::size_t b = a + 1; b < tiles.size(); ++b) EXPECT_FALSE(overlap(tiles[a], tiles[b])) << when;
        for (const Box& o : others) EXPECT_FALSE(overlap(tiles[a], o)) << when;
      }
    }
  }
}

// The boxes of a picture in a draw list.
std::vector<Box> boxesIn(const engine::DrawList& list, const std::string& sprite) {
  std::vector<Box> out;
  for (const engine::DrawQuad& q : list.quads) {
    if (q.sprite != nullptr && q.sprite->path == sprite) out.push_back(boxOf(q));
  }
  return out;
}

TEST_F(GameTest, TheBoardButtonNeverCoversAMenuButtonOnAnyLandscapeScreenAndItsTilesStayLarge) {
  // Landscape screens from 5:4 to 21:9, and the two phones: an iPhone's 844 x 390 at 0.166 mm
  // per CSS pixel (460 ppi over a pixel ratio of 3) and an Android phone's 800 x 360 at 0.18 mm
  // (a 6.2 inch 1080 x 2400 screen at a pixel ratio of 3).
  struct Screen {
    float width, height, mm_per_pixel;
  };
  const Screen screens[] = {{1280, 1024, 0.166f}, {1024, 768, 0.166f}, {1280, 800, 0.166f},
                            {1280, 720, 0.166f},  {844, 390, 0.166f},  {800, 360, 0.18f},
                            {2560, 1080, 0.166f}};
  startAtMenu();
  auto& platform = static_cast<FixturePlatform&>(engine->platform());
  engine::DrawList list;
  // The frame at a screen size, drawn; the size's name.
  const auto drawnAt = [&](const Screen& s) {
    platform.setScreenSize({s.width, s.height});
    frames(2);
    engine::buildDrawList(*engine, list);
    return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
  };
  for (const Screen& s : screens) {
    const std::string name = drawnAt(s);
    const std::vector<Box> board = boxesIn(list, "images/ui/button_board");
    ASSERT_EQ(board.size(), 1u) << name;
    const Box b = board[0];
    EXPECT_TRUE(b.x0 >= 0.0f && b.y0 >= 0.0f && b.x1 <= s.width && b.y1 <= s.height) << name;
    EXPECT_LT(b.y1 - b.y0, boxesIn(list, "images/ui/button_speed_slow").at(0).y1 -
                               boxesIn(list, "images/ui/button_speed_slow").at(0).y0)
        << name << ": smaller than the settings buttons";
    EXPECT_GE(b.y1 - b.y0, 7.7f / s.mm_per_pixel) << name << ": still easy to hit";
    for (const char* other : {"images/ui/button_abc", "images/ui/button_123", "images/ui/button_speed_slow",
                              "images/ui/button_lang_english"}) {
      for (const Box& o : boxesIn(list, other)) {
        const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
        EXPECT_TRUE(apart) << name << ": the board button and " << other;
      }
    }
  }
  tap("/Canvas/ButtonBoard");
  frames(2);
  ASSERT_EQ(engine->scene().name(), "sceneBoard");
  for (const Screen& s : screens) {
    const std::string name = drawnAt(s);
    const std::vector<Box> tiles = boxesIn(list, "images/ui/board_tile");
    ASSERT_EQ(tiles.size(), 26u) << name;
    for (const Box& t : tiles) {
      EXPECT_TRUE(t.x0 >= 0.0f && t.y0 >= 0.0f && t.x1 <= s.width && t.y1 <= s.height) << name;
      EXPECT_GE((t.y1 - t.y0) * s.mm_per_pixel, 11.0f) << name;
    }
  }
}

// Draws `list` without the quads of eyelid pictures; returns the pixels that change, and
// whether each lies inside the mask its lid was drawn with.
struct LidPixels {
  int changed = 0;
  int outside = 0;
};
LidPixels lidPixels(const engine::DrawList& list, platform::headless::SoftwareRenderer& with,
                    platform::headless::SoftwareRenderer& without) {
  auto isLid = [](const engine::DrawQuad& q) {
    return q.sprite != nullptr && q.sprite->path.find("eyelid") != std::string::npos;
  };
  engine::DrawList bare = list;
  std::erase_if(bare.quads, isLid);
  with.draw(list);
  without.draw(bare);
  std::vector<const engine::ClipShape*> masks;
  for (const engine::DrawQuad& q : list.quads) {
    if (!isLid(q)) continue;
    EXPECT_GE(q.clip, 0) << q.sprite->path << " is drawn inside its eye";
    if (q.clip >= 0) masks.push_back(&list.clips[static_cast<std::size_t>(q.clip)]);
  }
  LidPixels out;
  const auto& a = with.pixels();
  const auto& b = without.pixels();
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(with.width()) +
                             static_cast<std::size_t>(x)) *
                            4;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      ++out.changed;
      const engine::Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      if (std::none_of(masks.begin(), masks.end(),
                       [&](const engine::ClipShape* m) { return m->contains(p); }))
        ++out.outside;
    }
  }
  return out;
}

TEST_P(LayoutTest, EyelidsShowOnlyInsideTheEyesOfTheMenuCharactersAndTheDotPicturesFriend) {
  if (GetParam().portrait()) GTEST_SKIP() << "portrait shows the turn-the-device picture";
  // Masks do not depend on the aspect ratio, and drawing is slow in the checked build: the phone
  // and the 4:3 tablet stand for the others.
  if (GetParam().width != 844 && GetParam().width != 1024) GTEST_SKIP() << "covered at 844x390 and 1024x768";
  platform::headless::SoftwareRenderer without(GetParam().width, GetParam().height);
  for (const char* scene : {"sceneGame", "sceneTraceo"}) {
    ASSERT_TRUE(engine->loadSceneNow(scene));
    int blinking = 0;
    int most = 0;
    // Frames 0.2 s apart until two show open lids (drawing is slow in the checked build, so only
    // those frames are drawn and compared).
    for (int i = 0; i < 120 && blinking < 2; ++i) {
      frames(12);
      const engine::DrawList& list = drawn();
      const bool lids_open = std::any_of(list.quads.begin(), list.quads.end(), [](const engine::DrawQuad& q) {
        if (q.sprite == nullptr || q.sprite->path.find("eyelid") == std::string::npos) return false;
        const Box b = boxOf(q);
        return b.y1 - b.y0 > 1.0f;
      });
      if (!lids_open) continue;
      const LidPixels lids = lidPixels(list, renderer_, without);
      EXPECT_EQ(lids.outside, 0) << scene << " at " << engine->time().time << " s";
      if (lids.changed > 0) ++blinking;
      if (lids.changed > most) {
        most = lids.changed;
        std::string problem;
        app::saveScreenshot(renderer_, platform::codecs::encodePng,
                            ::testing::TempDir() + "layout_" + GetParam().name() + "_" + scene + "_blink.png",
                            problem);
      }
    }
    EXPECT_EQ(blinking, 2) << scene << ": the characters blink";
  }
}

TEST_P(LayoutTest, APortraitScreenShowsOnlyThePictureAskingToTurnTheDevice) {
  startGame();
  frames(120);
  drawn("start");
  if (!GetParam().portrait()) {
    EXPECT_TRUE(boxes("images/ui/turn_device").empty()) << "landscape plays";
    EXPECT_GT(engine->time().time, 1.9);
    return;
  }
  EXPECT_EQ(engine->time().time, 0.0) << "the game waits";
  ASSERT_EQ(list_.quads.size(), 1u);
  const Box b = only("images/ui/turn_device");
  EXPECT_TRUE(inside(b));
  EXPECT_GT(b.x1 - b.x0, 0.7f * width()) << "large enough to read at a glance";
  // The CPU renderer shows the picture: its middle is not the plain background.
  const auto& px = renderer_.pixels();
  const std::size_t centre = (static_cast<std::size_t>(height() / 2) * static_cast<std::size_t>(width()) +
                              static_cast<std::size_t>(width() / 2)) *
                             4;
  const int r = px[centre], g = px[centre + 1], bl = px[centre + 2];
  EXPECT_FALSE(std::abs(r - 135) < 4 && std::abs(g - 207) < 4 && std::abs(bl - 235) < 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) {
                           // Appended, not "s" + name(): g++ 12's release build warns (-Wrestrict)
                           // on that concatenation.
                           std::string name = "s";
                           name += size.param.name();
                           return name;
                         });

// Records, for every frame drawn, which scene it showed and whether that scene's start-up had run.
class RecordingRenderer : public engine::ScreenRenderer {
 public:
  struct Frame {
    std::string scene;
    bool letter_box_shown;
    bool notes_shown;
  };
  explicit RecordingRenderer(engine::Engine& e) : engine_(e) {}
  void draw(const engine::DrawList&) override {
    engine::Scene& s = engine_.scene();
    auto shown = [&](const char* path) {
      const engine::Object* o = s.find(path);
      return o != nullptr && o->activeInHierarchy();
    };
    frames.push_back({s.name(), shown("/Canvas/LetterBoxWood"), shown("/Canvas/Note1")});
  }
  bool readFrame(engine::Pixels&) const override { return false; }
  std::vector<Frame> frames;

 private:
  engine::Engine& engine_;
};

TEST_F(GameTest, TurningToPortraitPausesTheSongUntilTheDeviceIsTurnedBack) {
  startSong();
  FixturePlatform& platform = *fixture_platform;
  const double time = engine->time().time;
  const float song_time = song().time();
  const std::size_t sprites = seen.sprites.size();
  platform.setScreenSize({390.0f, 844.0f});
  frames(600);  // ten seconds held upright
  tap("/Canvas/ButtonPlay123");
  EXPECT_TRUE(engine->waitingForLandscape());
  EXPECT_EQ(engine->time().time, time) << "no time passes";
  EXPECT_EQ(song().time(), song_time) << "the song is paused where it was";
  EXPECT_EQ(seen.sprites.size(), sprites) << "no letters come while paused";
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 1u);
  ASSERT_NE(list.quads[0].sprite, nullptr);
  EXPECT_EQ(list.quads[0].sprite->path, "images/ui/turn_device");

  platform.setScreenSize({1280.0f, 720.0f});
  frames(60);
  EXPECT_FALSE(engine->waitingForLandscape());
  EXPECT_NEAR(engine->time().time, time + 1.0, 1e-6);
  EXPECT_NEAR(song().time(), song_time + 1.0f, 0.05f) << "the song goes on from where it paused";
  EXPECT_TRUE(song().isPlaying());
}

TEST_F(GameTest, AWindowResizedInTheMenuStillHidesThePlayButtonsWhollyDuringASong) {
  startAtMenu();
  auto& platform = static_cast<FixturePlatform&>(engine->platform());
  platform.setScreenSize({1024.0f, 768.0f});  // 16:9 to 4:3
  frames(2);
  tap("/Canvas/ButtonPlayAbc");
  frames(300);
  const float top = 0.5f * 2100.0f;  // the 4:3 canvas is 2100 design units high
  const engine::Object& abc = at("/Canvas/ButtonPlayAbc");
  const engine::Object& b123 = at("/Canvas/ButtonPlay123");
  EXPECT_GE(abc.transform().position().y - 150.0f, top - 0.5f) << "above the top edge";
  EXPECT_LE(b123.transform().position().y + 150.0f, -top + 0.5f) << "below the bottom edge";
}

TEST_F(GameTest, EveryLoadOfTheMainSceneIsFirstDrawnAfterItsStartUp) {
  makeEngine();
  RecordingRenderer renderer(*engine);
  app::Presenter presenter(renderer, {}, nullptr);
  auto run = [&](double seconds) {
    for (double end = engine->time().time + seconds; engine->time().time < end;) {
      engine->frame();
      presenter.present(*engine);
    }
  };
  ASSERT_TRUE(engine->loadSceneNow("sceneMenu"));
  run(3.0);  // the splash hands over to the main scene
  ASSERT_EQ(engine->scene().name(), "sceneGame");
  engine->loadScene("sceneTraceo");
  run(0.5);
  engine->loadScene("sceneGame");  // back from the dot pictures
  run(0.5);
  int game_loads = 0;
  for (std::size_t i = 0; i < renderer.frames.size(); ++i) {
    const RecordingRenderer::Frame& f = renderer.frames[i];
    if (f.scene != "sceneGame" || (i > 0 && renderer.frames[i - 1].scene == "sceneGame")) continue;
    ++game_loads;
    EXPECT_FALSE(f.letter_box_shown) << "the empty letter box of the scene file is never drawn (frame " << i
                                     << ")";
    EXPECT_FALSE(f.notes_shown) << "the notes wait for a song (frame " << i << ")";
  }
  EXPECT_EQ(game_loads, 2);
}

}  // namespace
