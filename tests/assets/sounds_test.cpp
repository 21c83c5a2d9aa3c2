// The sound assets: the twelve song recordings against the song tables (every song decodes,
// every sung name starts where its table entry is due, the song runs on past its last entry),
// and the looped music joins end to start without a click.

#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "content/data.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "onset_detector.h"
#include "platform/headless/headless_platform.h"

namespace {

using assets_test::OnsetDetector;

struct Decoded {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // first channel
  double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

Decoded decode(const std::string& path) {
  Decoded out;
  short* pcm = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &out.channels, &out.rate, &pcm);
  if (frames <= 0 || pcm == nullptr) return Decoded{};
  out.samples.resize(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    out.samples[static_cast<std::size_t>(i)] = pcm[static_cast<std::ptrdiff_t>(i) * out.channels] / 32768.0f;
  }
  std::free(pcm);
  return out;
}

struct Song {
  const char* file;
  int content;  // 0 letters, 1 numbers
  int lang;     // 0 English, 1 Spanish, 2 German
  int speed;    // 0 slow, 1 fast
};

const Song kSongs[] = {
    {"song_english_letters_slow", 0, 0, 0}, {"song_english_letters_fast", 0, 0, 1},
    {"song_english_numbers_slow", 1, 0, 0}, {"song_english_numbers_fast", 1, 0, 1},
    {"song_spanish_letters_slow", 0, 1, 0}, {"song_spanish_letters_fast", 0, 1, 1},
    {"song_spanish_numbers_slow", 1, 1, 0}, {"song_spanish_numbers_fast", 1, 1, 1},
    {"song_german_letters_slow", 0, 2, 0},  {"song_german_letters_fast", 0, 2, 1},
    {"song_german_numbers_slow", 1, 2, 0},  {"song_german_numbers_fast", 1, 2, 1},
};

Data tableFor(const Song& song) {
  // The tables come from the game's song catalog.
  platform::headless::HeadlessPlatform platform;
  engine::installResources(std::make_unique<engine::Resources>(SINGALONG_ASSETS_DIR, &platform));
  engine::Settings& settings = engine::settings();
  settings.deleteAll();
  settings.setInt("content", song.content);
  settings.setInt("lang", song.lang);
  settings.setInt("speed", song.speed);
  Data data;
  data.setup();
  settings.deleteAll();
  engine::installResources(nullptr);
  return data;
}

std::string songPath(const Song& song) {
  return std::string(SINGALONG_ASSETS_DIR) + "/sounds/" + song.file + ".ogg";
}

class SongTest : public ::testing::TestWithParam<Song> {};

TEST_P(SongTest, EveryNameStartsOnItsEntryAndTheSongOutlastsTheTable) {
  const Song& song = GetParam();
  const std::string path = songPath(song);
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_LT(std::filesystem::file_size(path), 400u * 1024u) << "songs must stay small";

  const Decoded audio = decode(path);
  ASSERT_FALSE(audio.samples.empty()) << path << " does not decode";
  EXPECT_EQ(audio.channels, 1);

  const Data table = tableFor(song);
  ASSERT_GT(table.char_idx_max, 0);
  EXPECT_GT(audio.seconds(), table.list_time.back() + 1.0)
      << "the song must go on a little after its last entry";

  const std::vector<double> onsets = OnsetDetector{}.onsets(audio.samples, audio.rate);
  int names = 0;
  for (int i = 0; i < table.char_idx_max; ++i) {
    const std::string& entry = table.list_char[static_cast<std::size_t>(i)];
    if (entry.rfind("CODE:", 0) == 0) continue;
    ++names;
    const double due = table.list_time[static_cast<std::size_t>(i)];
    double nearest = 1e9;
    for (double t : onsets) nearest = std::min(nearest, std::abs(t - due));
    EXPECT_LE(nearest, 0.030) << song.file << ": " << entry << " (entry " << i << ") due at " << due
                              << " s has no sung start within 30 ms";
  }
  // Each name is one rise of the voice (a few names of several syllables rise twice);
  // many more rises would mean the accompaniment leaks into the voice band.
  EXPECT_GE(static_cast<int>(onsets.size()), names);
  EXPECT_LE(static_cast<int>(onsets.size()), names + names / 4) << song.file;
}

INSTANTIATE_TEST_SUITE_P(AllSongs, SongTest, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<Song>& param_info) {
                           return std::string(param_info.param.file);
                         });

// The measuring stick itself: loud low tones (like the accompaniment) make no onsets, and
// each burst of a bright sound after a pause is found where it begins, also when it starts
// softly and grows.
TEST(OnsetDetectorTest, FindsBrightBurstsOverLowAccompanimentOnly) {
  const int rate = 22050;
  std::vector<float> audio(static_cast<std::size_t>(rate * 3), 0.0f);
  for (std::size_t i = 0; i < audio.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double swell = std::min(1.0, t / 0.05);  // no click at the start
    audio[i] = static_cast<float>(swell * (0.3 * std::sin(2 * std::numbers::pi * 220.0 * t) +
                                           0.1 * std::sin(2 * std::numbers::pi * 440.0 * t)));
  }
  std::mt19937 noise(7);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  const double bursts[] = {0.5, 1.2, 2.1};
  for (double start : bursts) {
    for (int i = 0; i < rate / 5; ++i) {
      const float ramp = std::min(1.0f, static_cast<float>(i) / (rate * 0.02f));  // 20 ms swell
      const auto at = static_cast<std::size_t>(start * rate) + static_cast<std::size_t>(i);
      audio[at] += 0.2f * ramp * uniform(noise);
    }
  }
  const std::vector<double> found = OnsetDetector{}.onsets(audio, rate);
  ASSERT_EQ(found.size(), std::size(bursts)) << "first at " << (found.empty() ? -1.0 : found[0]);
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], bursts[i], 0.012);
}

}  // namespace

// Music that the scenes loop must join its end to its start without a click: the step from
// the last sample to the first may be no bigger than the steps the music makes anyway.
TEST(LoopTest, LoopedMusicJoinsWithoutAClick) {
  for (const char* name : {"intro_loop", "traceo_good", "traceo_bad"}) {
    const Decoded audio = decode(std::string(SINGALONG_ASSETS_DIR) + "/sounds/" + name + ".ogg");
    ASSERT_GT(audio.samples.size(), 1000u) << name;
    std::vector<float> steps;
    for (std::size_t i = 1; i < audio.samples.size(); ++i) {
      steps.push_back(std::abs(audio.samples[i] - audio.samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    const float usual = steps[steps.size() * 999 / 1000];
    const float seam = std::abs(audio.samples.front() - audio.samples.back());
    EXPECT_LE(seam, usual) << name;
  }
}
