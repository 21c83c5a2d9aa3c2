// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "characters/avatar.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/line_renderer.h"
#include "engine/particle_system.h"
#include "engine/ui.h"
#include "platform/headless/headless_platform.h"
#include "support/asset_copy.h"
#include "support/frame_steps.h"
#include "support/log_capture.h"
#include "support/scene_driver.h"
#include "traceo/manager_traceo.h"
#include "traceo/shape.h"
#include "util/kel_random.h"

// Audio events and scene loads, as the child hears and sees them.
struct Heard : engine::EngineObserver {
  struct Audio {
    std::string object;
    std::string action;
  };
  std::vector<Audio> audio;
  std::vector<std::string> scenes;

  void sceneLoaded(const std::string& name) override { scenes.push_back(name); }
  void audioEvent(const engine::Object& o, const engine::AudioClip*, const char* action) override {
    audio.push_back({o.path(), action});
  }
  int count(const std::string& object, const std::string& action) const {
    int n = 0;
    for (const Audio& a : audio) n += a.object == object && a.action == action ? 1 : 0;
    return n;
  }
};

// The connect-the-dots pictures of the shipped scene, in the order a visit plays them (by name),
// each with its number of dots (and so of segments: an outline closes on its first dot).
struct ScenePicture {
  std::string name;
  int dots = 0;
};
inline std::vector<ScenePicture> scenePictures() {
  std::ifstream in(std::string(SINGALONG_ASSETS_DIR) + "/scenes/sceneTraceo.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  const auto has = [](const nlohmann::json& o, const char* type) {
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      if (c.value("type", "") == type) return true;
    }
    return false;
  };
  std::vector<ScenePicture> out;
  for (const auto& root : scene["objects"]) {
    for (const auto& o : root.value("children", nlohmann::json::array())) {
      if (!has(o, "Shape")) continue;
      ScenePicture p{o["name"].get<std::string>(), 0};
      for (const auto& d : o.value("children", nlohmann::json::array())) p.dots += has(d, "Dot") ? 1 : 0;
      out.push_back(p);
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ScenePicture& a, const ScenePicture& b) { return a.name < b.name; });
  return out;
}

// The real connect-the-dots scene, headless (1280 x 720, 50 fixed ticks and 60 frames a second).
// The assets folder is the game's own, copied to a temporary folder whose scenes/ holds the real
// sceneTraceo.json, a stand-in "sceneGame" (so the return is seen without running the main
// screen) and any variants a test writes.
class TraceoTest : public ::testing::Test, protected SceneDriver {
 protected:
  static constexpr const char* START = "DotStart";  // moves between two canvases
  static constexpr const char* END = "DotEnd";
  static constexpr const char* ARROW = "/CanvasAbove/Arrow";
  static constexpr const char* LIVE_LINE = "/Canvas/LiveLine";
  static constexpr const char* MUSIC_GOOD = "/Audio/MusicGood";
  static constexpr const char* MUSIC_BAD = "/Audio/MusicBad";
  static constexpr const char* MUSIC_COMPLETE = "/Audio/MusicComplete";
  static constexpr const char* BG_GOOD = "/CanvasBack/BackgroundGood";
  static constexpr const char* BG_BAD = "/CanvasBack/BackgroundBad";
  static constexpr const char* BG_COMPLETE = "/CanvasBack/BackgroundComplete";
  static constexpr const char* FACE_HAPPY = "/CanvasBack/Buddy/FaceHappy";
  static constexpr const char* FACE_SAD = "/CanvasBack/Buddy/FaceSad";
  static constexpr const char* CELEBRATION = "/CanvasCelebration";

  void SetUp() override {
    assets_ = std::make_unique<AssetCopy>(
        "traceo", SINGALONG_ASSETS_DIR,
        std::initializer_list<const char*>{"images", "sounds", "templates", "project.json"});
    assets_->put(std::string(SINGALONG_ASSETS_DIR) + "/scenes/sceneTraceo.json", "scenes/sceneTraceo.json");
    assets_->write("scenes/sceneGame.json", R"({"objects": [{"name": "StandIn"}]})");

    engine::EngineConfig config;
    config.assets_root = assets_->str();
    engine =
        std::make_unique<engine::Engine>(std::make_unique<platform::headless::HeadlessPlatform>(), config);
    engine->setObserver(&heard);
  }

  void TearDown() override {
    engine.reset();
    assets_.reset();
  }

  // Seeds the shared generator so that a scene with `shapes` shapes starts at shape `first`.
  static void seedForStart(int first, int shapes) {
    for (int seed = 1;; ++seed) {
      KelRandom::SetSeed(seed);
      if (KelRandom::GetInt(shapes) == first) {
        KelRandom::SetSeed(seed);
        return;
      }
    }
  }

  // Loads the real scene starting at its picture `first` (in play order), and runs its first tick.
  void startAt(int first) {
    seedForStart(first, static_cast<int>(scenePictures().size()));
    ASSERT_TRUE(engine->loadSceneNow("sceneTraceo"));
    frames(2);
  }
  // The same, starting at the picture of that name.
  void startAt(const std::string& picture) {
    const std::vector<ScenePicture> pictures = scenePictures();
    const auto it = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const ScenePicture& p) { return p.name == picture; });
    ASSERT_NE(it, pictures.end()) << "no picture " << picture;
    startAt(static_cast<int>(it - pictures.begin()));
  }

  // Writes a variant of the real scene with other shapes (name, dot positions in design units
  // around the play area's centre) and controller values, then loads it starting at `first`.
  void startVariant(const std::vector<std::pair<std::string, std::vector<engine::Vec2>>>& shapes,
                    const nlohmann::json& manager_values, int first) {
    std::ifstream in(std::string(SINGALONG_ASSETS_DIR) + "/scenes/sceneTraceo.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Canvas") {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : o["children"]) {
          if (c["name"] == "LiveLine") kept.push_back(c);
        }
        for (const auto& [name, dots] : shapes) {
          nlohmann::json shape = {{"name", name},
                                  {"rect", {{"anchored", {1250, 350}}, {"size", {1000, 1000}}}},
                                  {"components", {{{"type", "Shape"}}}},
                                  {"children", nlohmann::json::array()}};
          for (std::size_t i = 0; i < dots.size(); ++i) {
            shape["children"].push_back(
                {{"name", "Dot" + std::to_string(i + 1)},
                 {"rect", {{"anchored", {dots[i].x, dots[i].y}}, {"size", {80, 80}}}},
                 {"components", {{{"type", "Image"}, {"sprite", "images/traceo/dot"}}, {{"type", "Dot"}}}}});
          }
          kept.insert(kept.begin() + static_cast<long>(kept.size()) - 1, shape);
        }
        o["children"] = kept;
      }
      if (o["name"] == "ManagerTraceo") o["components"][0].update(manager_values);
    }
    assets_->write("scenes/sceneTraceoVariant.json", scene.dump(1));
    seedForStart(first, static_cast<int>(shapes.size()));
    ASSERT_TRUE(engine->loadSceneNow("sceneTraceoVariant")) << (lines().empty() ? "" : lines().back());
    frames(2);
  }

  engine::Engine& driven() override { return *engine; }
  std::vector<std::string> lines() const { return log_capture.lines(); }

  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  bool playing(const std::string& path) { return at(path).getComponent<engine::AudioSource>()->isPlaying(); }
  engine::Vec3 world(const std::string& path) { return at(path).transform().position(); }
  ManagerTraceo& manager() { return *at("/ManagerTraceo").getComponent<ManagerTraceo>(); }
  engine::LineRenderer& liveLine() { return *at(LIVE_LINE).getComponent<engine::LineRenderer>(); }

  // Completed segments: the line copies under /Canvas, in the order they were made.
  std::vector<engine::LineRenderer*> fixedLines() {
    std::vector<engine::LineRenderer*> out;
    for (engine::Object* c : at("/Canvas").children()) {
      auto* l = c->getComponent<engine::LineRenderer>();
      if (l != nullptr && c->name() == "LiveLine" && c != &at(LIVE_LINE) && !c->destroyRequested())
        out.push_back(l);
    }
    return out;
  }
  // The shape objects that are shown.
  std::vector<std::string> shownShapes() {
    std::vector<std::string> out;
    for (engine::Object* c : at("/Canvas").children()) {
      if (c->getComponent<Shape>() != nullptr && c->activeInHierarchy()) out.push_back(c->name());
    }
    return out;
  }

  engine::Vec2 screenOf(engine::Vec3 w) { return engine::Camera::main()->worldToScreenPoint(w); }

  // A finger: down at a world point, moves in small steps, up.
  void press(engine::Vec3 w) {
    finger_ = w;
    engine->input().pointerDown(screenOf(w));
    frames(2);
  }
  void dragTo(engine::Vec3 w, int steps = 6) {
    const engine::Vec3 from = finger_;
    for (int i = 1; i <= steps; ++i) {
      finger_ = from + (w - from) * (static_cast<float>(i) / static_cast<float>(steps));
      engine->input().pointerMove(screenOf(finger_));
      frames(2);
    }
  }
  void lift() {
    engine->input().pointerUp(screenOf(finger_));
    frames(2);
  }
  // One segment as a child draws it: press on the start marker, drag to the end marker, lift.
  void traceSegment() {
    press(world(START));
    dragTo(world(END));
    lift();
  }

  LogCapture log_capture;
  std::unique_ptr<engine::Engine> engine;
  Heard heard;

 private:
  std::unique_ptr<AssetCopy> assets_;
  engine::Vec3 finger_;
};
