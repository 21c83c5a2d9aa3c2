// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Listening as the game listens during a song, without its scene: the echo canceller fed the
// English alphabet song (decoded from its clip), a voice held on middle C as what the
// microphone hears, the pitch every 10 ms and the judge, one call per frame. For the listening
// benchmark and the allocation test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/melody_table.h"
#include "content/song_catalog.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/sing_judge.h"
#include "game/sing_listener.h"
#include "platform/capture/cancelling_microphone.h"
#include "platform/headless/headless_platform.h"

namespace listening_rig {

// A capture that has, each frame, the samples the rig gives it: a voice held on middle C.
class HeldNote : public platform::capture::Capture {
 public:
  std::size_t due = 0;
  bool open(std::string&) override { return true; }
  void close() override {}
  std::size_t read(std::int16_t* out, std::size_t max) override {
    const std::size_t n = std::min(max, due);
    for (std::size_t i = 0; i < n; ++i, ++at_)
      out[i] = static_cast<std::int16_t>(6000.0 *
                                         std::sin(2.0 * M_PI * 261.6 * static_cast<double>(at_) / 16000.0));
    due -= n;
    return n;
  }

 private:
  long long at_ = 0;
};

class Rig {
 public:
  static constexpr const char* kSong = "song_english_letters_slow";

  Rig() : engine_(std::make_unique<platform::headless::HeadlessPlatform>(), config()) {
    clip_ = engine::resources().loadAudio(std::string("sounds/") + kSong);
    MelodyTable melodies;
    SongCatalog catalog;
    std::string error;
    if (!loadMelodyTable(engine::resources(), melodies, error) ||
        !loadSongCatalog(engine::resources(), catalog, error))
      return;
    std::vector<float> times;
    for (const SongCatalog::Entry& entry : *catalog.table(catalog.choose(0, 0, 0).song->table))
      times.push_back(entry.time);
    judge.setSong(*melodies.song(kSong), times);
    auto capture = std::make_unique<HeldNote>();
    voice_ = capture.get();
    mic_ = std::make_unique<platform::capture::CancellingMicrophone>(std::move(capture));
    mic_->open();
  }

  // Whether the song, its melody and the microphone are all there.
  bool ok() const {
    return clip_ && judge.names() > 0 && mic_ && mic_->state() == engine::MicrophoneState::Listening;
  }

  // One frame at `seconds` into the song: what was captured since the last frame, heard.
  void frame(double seconds) {
    const long long now = std::llround(seconds * 16000.0);
    voice_->due = static_cast<std::size_t>(std::max(0LL, now - fed_));
    fed_ = now;
    mic_->playing(clip_.get(), seconds);
    listener_.listen(*mic_, &judge, static_cast<float>(seconds));
  }

  SingJudge judge;

 private:
  static engine::EngineConfig config() {
    engine::setLogToStderr(false);
    engine::EngineConfig c;
    c.assets_root = SINGALONG_ASSETS_DIR;
    return c;
  }

  engine::Engine engine_;
  engine::AudioClipPtr clip_;
  HeldNote* voice_ = nullptr;
  std::unique_ptr<platform::capture::CancellingMicrophone> mic_;
  SingListener listener_;
  long long fed_ = 0;
};

}  // namespace listening_rig
