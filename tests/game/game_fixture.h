// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "game/analytics_client.h"
#include "game/global_vars.h"
#include "game/manager_game.h"
#include "platform/headless/headless_platform.h"
#include "support/frame_steps.h"
#include "support/log_capture.h"
#include "support/scene_driver.h"

// What the child would see and hear: sprites set on images (with the song's playback time at
// that moment), audio events, scene loads, and stored-settings writes, each with the engine time.
struct Seen : engine::EngineObserver, engine::SettingsObserver {
  struct Sprite {
    double time;
    float song_time;
    std::string object;
    std::string sprite;
    engine::Color box;  // the letter box's colour at that moment
  };
  struct Audio {
    double time;
    std::string object;
    std::string clip;
    std::string action;
  };
  struct Write {
    double time;
    std::string key;
    std::variant<int, std::string> value;
  };

  std::function<double()> now;
  std::function<float()> song_time;
  std::function<engine::Color()> box_color;
  std::vector<Sprite> sprites;
  std::vector<Audio> audio;
  std::vector<std::string> scenes;
  std::vector<Write> writes;
  struct Ready {
    double time;
    std::string scene;
  };
  std::vector<Ready> ready;  // each time a scene was ready for a child

  void sceneLoaded(const std::string& name) override { scenes.push_back(name); }
  void spriteSet(const engine::Object& o, const engine::Sprite* s) override {
    sprites.push_back({now(), song_time(), o.path(), s ? s->path : std::string(), box_color()});
  }
  void audioEvent(const engine::Object& o, const engine::AudioClip* clip, const char* action) override {
    audio.push_back({now(), o.path(), clip ? clip->path : std::string(), action});
  }
  void settingWritten(const std::string& key, const std::variant<int, std::string>& value) override {
    writes.push_back({now(), key, value});
  }
  void settingsCleared() override { writes.push_back({now(), "*cleared*", 0}); }
  void sceneReady(const std::string& name) override { ready.push_back({now(), name}); }

  std::vector<Sprite> spritesOn(const std::string& path) const {
    std::vector<Sprite> out;
    for (const Sprite& s : sprites) {
      if (s.object == path) out.push_back(s);
    }
    return out;
  }
  const Audio* firstAudio(const std::string& object, const std::string& action) const {
    for (const Audio& a : audio) {
      if (a.object == object && a.action == action) return &a;
    }
    return nullptr;
  }
};

// The headless platform with the device language a test chooses, read when the game asks, and
// (as a port that fetches files does) what it says of groups of files and what it was asked
// to fetch ahead.
class FixturePlatform : public platform::headless::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::function<std::string()> language;
  bool threads = true;
  std::string deviceLanguage() const override { return language(); }
  std::function<engine::Availability(const std::string&)> group_files;
  engine::Availability groupAvailability(const std::string& group) const override {
    asked_groups.push_back(group);
    return group_files ? group_files(group) : engine::Availability::Here;
  }
  void prefetchGroup(const std::string& group) const override { prefetched_groups.push_back(group); }
  std::function<engine::Availability(const std::string&)> file_files;
  engine::Availability fileAvailability(const std::string& path) const override {
    return file_files ? file_files(path) : engine::Availability::Here;
  }
  void prefetchFile(const std::string& path) const override { prefetched_files.push_back(path); }
  mutable std::vector<std::string> asked_groups;
  mutable std::vector<std::string> prefetched_groups;
  mutable std::vector<std::string> prefetched_files;
  bool hasThreads() const override { return threads; }
};

// The real game, headless, on the real scene files: a 1280 x 720 screen, 50 fixed ticks and 60
// frames a second, stored settings in memory, a fixed clock and device language.
class GameTest : public ::testing::Test, protected SceneDriver {
 protected:
  static constexpr const char* LETTER = "/Canvas/LetterBoxWood/Letter";
  static constexpr const char* SONG = "/AudioSong";

  void SetUp() override {
    engine::installSettings(std::make_unique<engine::Settings>());
    engine::settings().setObserver(&seen);
    AnalyticsClient::instance().setCompletion(std::nullopt);
    AnalyticsClient::instance().setDependencyProbe(nullptr);
    AnalyticsClient::instance().setAnalyticsCollectionEnabled(false);
  }

  void TearDown() override {
    AnalyticsClient::instance().waitForChecks();
    AnalyticsClient::instance().setCompletion(std::nullopt);
    AnalyticsClient::instance().setDependencyProbe(nullptr);
    AnalyticsClient::instance().setAnalyticsCollectionEnabled(false);
    GlobalVars::IS_DEBUG = false;
    engine.reset();
    engine::settings().setObserver(nullptr);
    engine::installSettings(nullptr);
  }

  // Makes the engine (once); `assets` defaults to the game's own assets folder.
  void makeEngine(const std::string& assets = SINGALONG_ASSETS_DIR, float fixed_ticks_per_second = 50.0f) {
    auto platform = std::make_unique<FixturePlatform>(screen_size);
    platform->setClock([this]() -> std::int64_t {
      const double t = engine ? engine->time().time : 0.0;
      return clock_start + static_cast<std::int64_t>(t * 1e7);
    });
    platform->language = [this] { return device_language; };
    fixture_platform = platform.get();
    platform->threads = platform_threads;
    engine::EngineConfig config;
    config.assets_root = assets;
    config.fixed_ticks_per_second = fixed_ticks_per_second;
    config.portrait_picture = portrait_picture;
    engine = std::make_unique<engine::Engine>(std::move(platform), config);
    seen.now = [this] { return engine->time().time; };
    seen.song_time = [this] {
      engine::Object* o = engine->scene().find(SONG);
      auto* s = o ? o->getComponent<engine::AudioSource>() : nullptr;
      return s ? s->time() : -1.0f;
    };
    seen.box_color = [this] {
      engine::Object* o = engine->scene().find("/Canvas/LetterBoxWood/LetterBox");
      auto* image = o ? o->getComponent<engine::Image>() : nullptr;
      return image ? image->color : engine::Color{};
    };
    engine->setObserver(&seen);
  }

  // Stores settings as an earlier run of this version left them.
  void storeAsThisVersion(int lang, int speed) {
    if (!engine) makeEngine();
    engine::settings().setString(ManagerGame::KEY_VERSION, engine::appVersionText());
    engine::settings().setInt(ManagerGame::KEY_LANG, lang);
    engine::settings().setInt(ManagerGame::KEY_SPEED, speed);
    seen.writes.clear();
  }

  // Loads the main scene and lets its menu come up.
  void startGame() {
    if (!engine) makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
    frames(3);
  }
  // Loads the main scene and waits until its menu is ready for a press.
  void startAtMenu() {
    startGame();
    ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0)) << "the menu is ready";
  }
  // From the menu, the alphabet song five seconds in.
  void startSong() {
    startAtMenu();
    tap("/Canvas/ButtonPlayAbc");
    frames(300);
    ASSERT_TRUE(song().isPlaying());
  }

  engine::Engine& driven() override { return *engine; }

  // Every object of the current scene, for checks that nothing is left behind.
  int sceneObjects() {
    int n = 0;
    for (const engine::Object* r : engine->scene().roots()) n += objectCount(*r);
    return n;
  }
  static int objectCount(const engine::Object& o) {
    int n = 1;
    for (const engine::Object* c : o.children()) n += objectCount(*c);
    return n;
  }
  engine::AudioSource& song() { return component<engine::AudioSource>(SONG); }
  bool songOver() { return engine->scene().name() != "sceneGame" || game().inMenu(); }

  std::vector<std::string> lines() const { return log_capture.lines(); }
  void clearLines() { log_capture.clear(); }

  LogCapture log_capture;
  std::unique_ptr<engine::Engine> engine;
  Seen seen;
  FixturePlatform* fixture_platform = nullptr;  // the engine's
  std::string device_language = "en-US";
  bool platform_threads = true;
  engine::Vec2 screen_size{1280.0f, 720.0f};
  std::string portrait_picture = "images/ui/turn_device";  // as assets/project.json says
  std::int64_t clock_start = engine::ticksFromCivil(2026, 12, 22, 10, 0, 0.0);
};
