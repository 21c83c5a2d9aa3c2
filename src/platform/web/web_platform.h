// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "engine/input.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "platform/openal/openal_audio.h"
#include "platform/web/web_microphone.h"

namespace platform::web {

// Stored settings in the browser's localStorage, as one JSON text. A browser that refuses
// storage (private windows, storage full) keeps the settings for this visit only, and says so
// once.
class LocalStorageSettings : public engine::SettingsStorage {
 public:
  // The game's settings under one localStorage key, every other store under its own.
  explicit LocalStorageSettings(const std::string& store);
  Values read() override;
  void write(const Values& values) override;
  // Every tab of the page shares localStorage: each reads what the others wrote before it
  // writes, and again when the browser says another has written (its storage event).
  // Not while the browser refuses to keep them: the choices made since live only in this tab.
  bool shared() const override { return !failing_; }
  bool changedElsewhere() override;

 private:
  // Says a line about the stored text once, however often it is read again.
  void tell(const std::string& line);

  std::string key_;
  bool failing_ = false;  // the last write was refused (told once until one is kept)
  std::set<std::string> told_;
};

// The browser page: its <canvas id="canvas"> with a WebGL context (drawn sharp at the device's
// pixel ratio), touch and mouse input, WebAudio sound through emscripten's OpenAL (unlocked by
// the first tap), settings in localStorage, files from the page's preloaded file system, pictures
// and sounds decoded by the browser's own decoders.
class WebPlatform : public engine::Platform {
 public:
  // Makes the canvas's WebGL context current; false (logged) when the browser cannot draw.
  bool open();

  engine::Vec2 screenSize() const override { return size_; }
  engine::AudioOutput& audio() override { return audio_; }
  engine::Microphone* microphone() override { return &microphone_; }
  // The browser's own image and audio decoders (browser_decoders.cpp).
  const engine::Decoders& decoders() const override;
#if !defined(__EMSCRIPTEN_PTHREADS__)
  // The page is built without threads.
  bool hasThreads() const override { return false; }
#endif
  engine::FileStatus readFile(const std::string& path, std::string& out,
                              std::size_t max_bytes) const override;
  // Files left out of the start package (the menu's, a song's, connect-the-dots's) are fetched
  // from the site when first asked for, into the page's file system (fetches.js); the page
  // shows its progress picture while the game waits for them.
  engine::Availability fileAvailability(const std::string& path) const override;
  engine::Availability groupAvailability(const std::string& group) const override;
  engine::Availability fileArrival(const std::string& path) const override;
  void prefetchFile(const std::string& path) const override;
  void prefetchGroup(const std::string& group) const override;
  bool filesMayBeLinks() const override { return false; }
  std::unique_ptr<engine::SettingsStorage> openSettings(const std::string& store) override;
  std::string deviceLanguage() const override;
  std::string callStack() const override;
  std::int64_t localDateTimeTicks() const override;

  // Starts decoding the pictures and sounds of the preloaded package under `folder`, so the
  // scenes find them decoded.
  void decodeAhead(const std::string& folder);
  // `changed(hidden)` is called when the page is hidden (another tab, the phone locked) or shown
  // again, and once now with how it stands.
  void watchVisibility(std::function<void(bool)> changed);
  // Touches and mouse go to `input` from now on.
  void connectInput(engine::Input& input);
  // Follows the canvas's CSS size times the device pixel ratio.
  void fitCanvas();
  // Calls `frame` for each display frame with the page's clock in seconds; never returns.
  [[noreturn]] void runMainLoop(std::function<void(double)> frame);

  // CSS pixels relative to the canvas, to drawing-buffer pixels.
  engine::Vec2 toPixels(long x, long y) const;
  engine::Input* input() const { return input_; }
  // The engine's finger for a touch's identifier: past the mouse's finger 0, and never the
  // engine's "no finger" for any identifier a browser gives.
  static int fingerOf(long identifier) {
    return static_cast<int>(static_cast<unsigned long>(identifier) % 0x7ffffffeUL) + 1;
  }

 private:
  engine::Vec2 size_{1.0f, 1.0f};
  double ratio_ = 1.0;
  openal::OpenAlAudio audio_;
  WebMicrophone microphone_;
  engine::Input* input_ = nullptr;
  // Files known to be readable: asked again, they cost no file-system lookup (a lookup of a
  // missing file in the page's file system is slow, and a load asks every tick).
  mutable std::unordered_set<std::string> ready_;
  mutable std::unordered_set<std::string> fetching_;
};

}  // namespace platform::web
