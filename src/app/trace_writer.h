// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/settings.h"

namespace app {

// Writes what the game does as JSON lines, each with "t" (simulated seconds) and "ev".
class TraceWriter : public engine::EngineObserver, public engine::SettingsObserver {
 public:
  explicit TraceWriter(const std::string& file);
  // Hands each line (without its newline) to `sink` instead of a file (the browser's console).
  explicit TraceWriter(std::function<void(const std::string&)> sink);
  ~TraceWriter() override;
  bool ok() const { return sink_ || (!failed_ && out_ != nullptr); }
  // Why the file could not be opened (empty when it was).
  const std::string& problem() const { return problem_; }
  // Closes the file; false when any line could not be written (a full disk).
  bool finish();

  void attach(engine::Engine& engine);
  void detach();
  void end();

  void sceneLoaded(const std::string& name) override;
  void spriteSet(const engine::Object& object, const engine::Sprite* sprite) override;
  void audioEvent(const engine::Object& object, const engine::AudioClip* clip, const char* action) override;
  void commandInvoked(const engine::Object& object, const std::string& command) override;
  void sceneReady(const std::string& name) override;
  void settingWritten(const std::string& key, const std::variant<int, std::string>& value) override;
  void settingsCleared() override;

 private:
  void write(nlohmann::ordered_json event);

  std::string problem_;  // before out_: opening the file fills it
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  std::function<void(const std::string&)> sink_;
  std::mutex mutex_;
  engine::Engine* engine_ = nullptr;
  int log_id_ = 0;
};

// The trace of a run that asks for one (--trace FILE) into `out` (left null without a file);
// false, said on stderr, when the file cannot be written.
bool openRunTrace(const std::string& file, std::unique_ptr<TraceWriter>& out);
// Writes the run's "end", stops watching and closes the file; gives the run's exit status, 6
// (said on stderr) when the file could not be written in full and the run had none of its own.
int closeRunTrace(TraceWriter& trace, const std::string& file, int status);

}  // namespace app
