// SPDX-License-Identifier: GPL-3.0-or-later
// What listening costs a frame: the echo canceller fed the song (decoded from its clip), the
// pitch every 10 ms and the judge, for one frame's worth of captured sound at 60 frames a
// second. Run: build/release/bench/bench_engine --benchmark_filter=Listening
#include <benchmark/benchmark.h>

#include <cmath>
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

namespace {

// A capture that has, each frame, the samples the bench gives it: a voice on the song's notes.
class FrameCapture : public platform::capture::Capture {
 public:
  std::size_t due = 0;
  bool open(std::string&) override { return true; }
  void close() override {}
  std::size_t read(std::int16_t* out, std::size_t max) override {
    const std::size_t n = std::min(max, due);
    for (std::size_t i = 0; i < n; ++i, ++at_)
      out[i] = static_cast<std::int16_t>(
          6000.0 * std::sin(2.0 * 3.14159265 * 262.0 * static_cast<double>(at_) / 16000.0));
    due -= n;
    return n;
  }

 private:
  long long at_ = 0;
};

void BM_ListeningFrame(benchmark::State& state) {
  engine::setLogToStderr(false);
  engine::EngineConfig config;
  config.assets_root = SINGALONG_ASSETS_DIR;
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  const engine::AudioClipPtr clip = engine::resources().loadAudio("sounds/song_english_letters_slow");
  MelodyTable melodies;
  std::string error;
  loadMelodyTable(engine::resources(), melodies, error);
  SongCatalog catalog;
  loadSongCatalog(engine::resources(), catalog, error);
  std::vector<float> times;
  for (const SongCatalog::Entry& entry : *catalog.table(catalog.choose(0, 0, 0).song->table))
    times.push_back(entry.time);
  SingJudge judge;
  judge.setSong(*melodies.song("song_english_letters_slow"), times);
  auto capture = std::make_unique<FrameCapture>();
  FrameCapture* feed = capture.get();
  platform::capture::CancellingMicrophone mic(std::move(capture));
  mic.open();
  SingListener listener;
  double t = 0.0;
  long long fed = 0;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    if (t > 45.0) t = 0.0;
    const long long now = std::llround(t * 16000.0);
    feed->due = static_cast<std::size_t>(std::max(0LL, now - fed));
    fed = now;
    mic.playing(clip.get(), t);
    listener.listen(mic, &judge, static_cast<float>(t));
  }
  state.SetLabel("one 60 fps frame of listening");
}
BENCHMARK(BM_ListeningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
