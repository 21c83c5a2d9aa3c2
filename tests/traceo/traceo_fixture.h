#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/ui.h"
#include "platform/headless/headless_platform.h"
#include "traceo/manager_traceo.h"
#include "traceo/shape.h"
#include "util/kel_random.h"

// Reaches into the controller for what no finger can do: an out-of-range state or phase.
struct ManagerTraceoTestAccess {
  static int& gameState(ManagerTraceo& m) { return m.game_state; }
  static int phase(const ManagerTraceo& m) { return m.phase; }
  static void setPhase(ManagerTraceo& m, int p) { m.setPhase(p); }
};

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

// The real connect-the-dots scene, headless (1280 x 720, 50 fixed ticks and 60 frames a second).
// The assets folder is the game's own, seen through a temporary folder whose scenes/ holds the
// real sceneTraceo.json, a stand-in "sceneGame" (so the return is seen without running the main
// screen) and any variants a test writes.
class TraceoTest : public ::testing::Test {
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
    engine::setLogToStderr(false);
    log_id_ = engine::subscribeLog([this](std::string_view line) { lines.emplace_back(line); });
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "singalong-traceo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const fs::path assets = SINGALONG_ASSETS_DIR;
    // Copies, not links: the loader refuses files whose real place is outside the assets root.
    for (const char* d : {"images", "sounds", "templates"})
      fs::copy(assets / d, root_ / d, fs::copy_options::recursive);
    fs::copy_file(assets / "project.json", root_ / "project.json");
    fs::create_directory(root_ / "scenes");
    fs::copy_file(assets / "scenes" / "sceneTraceo.json", root_ / "scenes" / "sceneTraceo.json");
    std::ofstream(root_ / "scenes" / "sceneGame.json") << R"({"objects": [{"name": "StandIn"}]})";

    engine::EngineConfig config;
    config.assets_root = root_.string();
    engine =
        std::make_unique<engine::Engine>(std::make_unique<platform::headless::HeadlessPlatform>(), config);
    engine->setObserver(&heard);
  }

  void TearDown() override {
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    engine::unsubscribeLog(log_id_);
    engine::setLogToStderr(true);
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

  // Loads the real scene starting at shape `first` of its five, and runs its first tick.
  void startAt(int first) {
    seedForStart(first, 5);
    ASSERT_TRUE(engine->loadSceneNow("sceneTraceo"));
    frames(2);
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
    std::ofstream(root_ / "scenes" / "sceneTraceoVariant.json") << scene.dump(1);
    seedForStart(first, static_cast<int>(shapes.size()));
    ASSERT_TRUE(engine->loadSceneNow("sceneTraceoVariant")) << (lines.empty() ? "" : lines.back());
    frames(2);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame();
  }
  // Runs frames until `done` holds; false if it does not within `limit` seconds.
  bool runUntil(const std::function<bool()>& done, double limit) {
    const double end = engine->time().time + limit;
    while (!done()) {
      if (engine->time().time > end) return false;
      engine->frame();
    }
    return true;
  }

  // An object by path, or by its name when that is unique in the scene.
  engine::Object& at(const std::string& path) {
    engine::Object* o =
        path.find('/') == std::string::npos ? engine->scene().findUnique(path) : engine->scene().find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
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

  std::unique_ptr<engine::Engine> engine;
  Heard heard;
  std::vector<std::string> lines;

 private:
  int log_id_ = 0;
  std::filesystem::path root_;
  engine::Vec3 finger_;
};
