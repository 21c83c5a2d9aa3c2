// SPDX-License-Identifier: GPL-3.0-or-later
// The letters and numbers stand out on every colour of the letter box, and the finished dot
// picture on its celebration background: measured on the shipped pictures, placed where the real
// scenes put them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/settings.h"
#include "engine/transform.h"
#include "picture_measures.h"
#include "platform/headless/headless_platform.h"

namespace {

namespace fs = std::filesystem;
using assets_test::contrast;
using assets_test::kVisions;
using assets_test::Picture;
using assets_test::Rgb;

const fs::path kImages = fs::path(SINGALONG_ASSETS_DIR) / "images";

// WCAG's least contrast for the parts of a picture that must be told apart (non-text contrast).
constexpr double kLeastContrast = 3.0;

// The colours the main screen steps the letter box through (the song flow tests check that the
// game gives the box exactly these).
const engine::Color32 kBoxColours[] = {{228, 0, 28, 255}, {82, 148, 38, 255}, {23, 121, 222, 255}};
const char* const kBoxColourNames[] = {"red", "green", "blue"};

// A real scene loaded headless on a 1280 x 720 screen, to read where it places things.
class SceneLayout {
 public:
  explicit SceneLayout(const std::string& scene) {
    engine::setLogToStderr(false);
    engine::installSettings(std::make_unique<engine::Settings>());
    engine::EngineConfig config;
    config.assets_root = SINGALONG_ASSETS_DIR;
    engine_ = std::make_unique<engine::Engine>(
        std::make_unique<platform::headless::HeadlessPlatform>(engine::Vec2{1280.0f, 720.0f}), config);
    loaded_ = engine_->loadSceneNow(scene);
  }
  ~SceneLayout() {
    engine_.reset();
    engine::installSettings(nullptr);
    engine::setLogToStderr(true);
  }
  SceneLayout(const SceneLayout&) = delete;
  SceneLayout& operator=(const SceneLayout&) = delete;

  bool loaded() const { return loaded_; }
  engine::Object* find(const std::string& path) { return engine_->scene().find(path); }

  // An object's layout rectangle in world space (x to the right, y up).
  static engine::Rect worldRect(const engine::Object& o) {
    const engine::Rect r = o.rect()->rect();
    const engine::Vec3 lo = o.transform().transformPoint(engine::Vec3(r.min()));
    const engine::Vec3 hi = o.transform().transformPoint(engine::Vec3(r.max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  static engine::Vec2 worldCentre(const engine::Object& o) {
    return o.transform().transformPoint(engine::Vec3(o.rect()->rect().center())).xy();
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  bool loaded_ = false;
};

// The worst contrast of a letter picture's fill against the tinted box under it, over every box
// colour and the three visions, and where it was found.
struct Worst {
  double ratio = 1e9;
  std::string where;
  std::size_t fill_points = 0;
};

// `letter` is drawn at its own pixel size centred on the box picture, which is drawn at its own
// size too; the box picture is white and grey so that the game's colour multiplies it. Where a
// wide sign reaches past the box it lies on the wooden frame, not on a box colour.
Worst worstFillContrast(const Picture& letter, const Picture& box) {
  Worst worst;
  const std::vector<assets_test::Point> fill = assets_test::fillInsideOutline(letter);
  const int dx = (box.width - letter.width) / 2;
  const int dy = (box.height - letter.height) / 2;
  for (const assets_test::Point& p : fill) {
    const int bx = p.x + dx, by = p.y + dy;
    if (!box.inside(bx, by) || box.alpha(bx, by) < 255) continue;
    ++worst.fill_points;
    const Rgb ink = letter.rgb(p.x, p.y);
    const Rgb under = box.rgb(bx, by);
    for (std::size_t c = 0; c < std::size(kBoxColours); ++c) {
      const engine::Color32 k = kBoxColours[c];
      const Rgb tinted{under.r * k.r / 255.0, under.g * k.g / 255.0, under.b * k.b / 255.0};
      for (assets_test::Vision v : kVisions) {
        const double ratio = contrast(ink, tinted, v);
        if (ratio < worst.ratio) {
          std::ostringstream text;
          text << "on the " << kBoxColourNames[c] << " box, " << assets_test::visionName(v) << ", at (" << p.x
               << ", " << p.y << ")";
          worst.ratio = ratio;
          worst.where = text.str();
        }
      }
    }
  }
  return worst;
}

TEST(PictureContrastTest, EveryLetterAndNumberFillStandsOutOnEveryBoxColour) {
  const Picture box = assets_test::loadPicture(kImages / "ui/letter_box.png");
  ASSERT_GT(box.width, 0);
  {
    // The main screen draws box and letter centred on one point, one design unit a pixel.
    SceneLayout scene("sceneGame");
    ASSERT_TRUE(scene.loaded());
    engine::Object* box_object = scene.find("/Canvas/LetterBoxWood/LetterBox");
    engine::Object* letter_object = scene.find("/Canvas/LetterBoxWood/Letter");
    ASSERT_TRUE(box_object != nullptr && letter_object != nullptr);
    EXPECT_EQ(box_object->rect()->rect().size(),
              (engine::Vec2{static_cast<float>(box.width), static_cast<float>(box.height)}));
    EXPECT_EQ(SceneLayout::worldCentre(*box_object), SceneLayout::worldCentre(*letter_object));
  }
  int pictures = 0;
  for (const char* folder : {"letters", "numbers"}) {
    for (const auto& entry : fs::directory_iterator(kImages / folder)) {
      if (entry.path().extension() != ".png") continue;
      ++pictures;
      const std::string name = std::string(folder) + "/" + entry.path().stem().string();
      const Picture letter = assets_test::loadPicture(entry.path());
      ASSERT_GT(letter.width, 0) << name;
      const Worst worst = worstFillContrast(letter, box);
      // A fill is there to measure: at least a fortieth of the picture.
      EXPECT_GT(worst.fill_points, static_cast<std::size_t>(letter.width * letter.height / 40)) << name;
      EXPECT_GE(worst.ratio, kLeastContrast) << name << " " << worst.where;
    }
  }
  EXPECT_GT(pictures, 0);
}

// A small sign drawn as the letter pictures are: a dark outline, a ring, then the fill.
Picture sign(Rgb ring, Rgb fill) {
  Picture p;
  p.width = p.height = 120;
  p.rgba.assign(static_cast<std::size_t>(p.width * p.height) * 4, 0);
  auto paint = [&](int inset, Rgb c) {
    for (int y = inset; y < p.height - inset; ++y) {
      for (int x = inset; x < p.width - inset; ++x) {
        const std::size_t i = p.at(x, y);
        p.rgba[i] = static_cast<std::uint8_t>(std::lround(c.r * 255.0));
        p.rgba[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0));
        p.rgba[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0));
        p.rgba[i + 3] = 255;
      }
    }
  };
  paint(4, {27 / 255.0, 31 / 255.0, 59 / 255.0});  // the outline
  paint(13, ring);
  paint(25, fill);
  return p;
}

TEST(PictureContrastTest, TheFillMeasureSeesAFillTheColourOfTheBoxButNotTheRing) {
  Picture white_box;
  white_box.width = white_box.height = 120;
  white_box.rgba.assign(static_cast<std::size_t>(120 * 120) * 4, 255);

  const Rgb red{228 / 255.0, 0.0, 28 / 255.0};
  // A red fill inside a white ring, on the red box: what the letters must never be.
  const Worst red_fill = worstFillContrast(sign({1.0, 1.0, 1.0}, red), white_box);
  EXPECT_LT(red_fill.ratio, 1.01);
  EXPECT_NE(red_fill.where.find("red box"), std::string::npos) << red_fill.where;
  // A near-white fill passes though its red ring is the box's own colour: the ring is not fill.
  const Worst pale = worstFillContrast(sign(red, {1.0, 0.96, 0.96}), white_box);
  EXPECT_GE(pale.ratio, kLeastContrast) << pale.where;
  EXPECT_EQ(pale.fill_points, static_cast<std::size_t>((120 - 2 * 29) * (120 - 2 * 29)));
  // A sign filled with its ring's colour has no fill to show.
  EXPECT_EQ(worstFillContrast(sign(red, red), white_box).fill_points, 0u);
}

// Distance from p to the segment a-b.
double segmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST(PictureContrastTest, TheFinishedDotPicturesStandOutOnTheCelebrationBackground) {
  SceneLayout scene("sceneTraceo");
  ASSERT_TRUE(scene.loaded());
  engine::Object* background = scene.find("/CanvasBack/BackgroundComplete");
  engine::Object* canvas = scene.find("/Canvas");
  engine::Object* live = scene.find("/Canvas/LiveLine");
  ASSERT_TRUE(background != nullptr && canvas != nullptr && live != nullptr);
  const float line_width = live->getComponent<engine::LineRenderer>()->width;

  // Every segment of every dot picture, dot to dot and the last back to the first.
  std::vector<std::pair<engine::Vec2, engine::Vec2>> segments;
  for (engine::Object* shape : canvas->children()) {
    std::vector<engine::Vec2> dots;
    for (engine::Object* child : shape->children()) {
      if (child->name().rfind("Dot", 0) == 0) dots.push_back(SceneLayout::worldCentre(*child));
    }
    for (std::size_t i = 0; i < dots.size() && dots.size() > 1; ++i)
      segments.emplace_back(dots[i], dots[(i + 1) % dots.size()]);
  }
  ASSERT_GT(segments.size(), 20u);

  // The background's pixels under the lines and as far again beside them (where a line's
  // outline or shadow would lie): their lightest and darkest.
  const Picture picture = assets_test::loadPicture(kImages / "traceo/background_complete.png");
  ASSERT_GT(picture.width, 0);
  const engine::Rect area = SceneLayout::worldRect(*background);
  engine::Rect reach{segments[0].first.x, segments[0].first.y, 0.0f, 0.0f};
  for (const auto& [a, b] : segments) {
    for (const engine::Vec2 p : {a, b}) {
      const float right = std::max(reach.x + reach.width, p.x), top = std::max(reach.y + reach.height, p.y);
      reach.x = std::min(reach.x, p.x);
      reach.y = std::min(reach.y, p.y);
      reach.width = right - reach.x;
      reach.height = top - reach.y;
    }
  }
  double darkest = 1.0, lightest = 0.0;
  int measured = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const engine::Vec2 at{
          area.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(picture.width) * area.width,
          area.y + area.height -
              (static_cast<float>(y) + 0.5f) / static_cast<float>(picture.height) * area.height};
      if (at.x < reach.x - line_width || at.x > reach.x + reach.width + line_width ||
          at.y < reach.y - line_width || at.y > reach.y + reach.height + line_width)
        continue;
      bool near = false;
      for (const auto& [a, b] : segments) near = near || segmentDistance(at, a, b) <= line_width;
      if (!near) continue;
      ++measured;
      const double l = assets_test::luminance(picture.rgb(x, y));
      darkest = std::min(darkest, l);
      lightest = std::max(lightest, l);
    }
  }

  // The lines flash in random colours. On an even, dark sky every colour of luminance 0.16 or
  // more stands out at 3:1 along the whole picture, and the light ones the old, bright
  // background swallowed (light blue, lavender, yellow) by far more.
  ASSERT_GT(measured, 0);
  EXPECT_LE(lightest, 0.02) << "darkest " << darkest << " over " << measured << " pixels";
  for (const Rgb& colour :
       {Rgb{173 / 255.0, 216 / 255.0, 230 / 255.0}, Rgb{230 / 255.0, 230 / 255.0, 1.0}, Rgb{1.0, 1.0, 0.0}}) {
    EXPECT_GE(assets_test::contrastOfLuminances(assets_test::luminance(colour), lightest), 10.0);
  }
  EXPECT_GE(assets_test::contrastOfLuminances(0.16, lightest), kLeastContrast);

  // The darker colours the sky cannot show are edged by the line's light outline: every colour
  // the celebration can draw stands out at 3:1 against the outline or the sky around it.
  const engine::LineRenderer& line = *live->getComponent<engine::LineRenderer>();
  ASSERT_GT(line.outline_width, line.width * 1.5f) << "an outline wide enough to be seen beside the line";
  const double outline =
      assets_test::luminance(Rgb{line.outline_color.r, line.outline_color.g, line.outline_color.b});
  constexpr int kSteps = 8;
  for (int r = 0; r <= kSteps; ++r) {
    for (int g = 0; g <= kSteps; ++g) {
      for (int b = 0; b <= kSteps; ++b) {
        const double l =
            assets_test::luminance(Rgb{r / double(kSteps), g / double(kSteps), b / double(kSteps)});
        const double best = std::max(assets_test::contrastOfLuminances(l, outline),
                                     assets_test::contrastOfLuminances(l, lightest));
        EXPECT_GE(best, kLeastContrast) << "colour " << r << "," << g << "," << b << " of " << kSteps;
      }
    }
  }
}

}  // namespace
