// SPDX-License-Identifier: GPL-3.0-or-later
// The menu music, the dot-picture music and the effect sounds as they ship, decoded: each at
// its loudness under the peak ceiling; the loops join without a click; nothing a child would
// hear as a whistle above 12 kHz on a device that raises them to its own rate; the answers to
// a tap short and sounding like what they are (a giggle is a run of quick high calls, the slow
// jingle is low and slow, the fast one high and quick).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "effect_measures.h"
#include "sound_measures.h"

namespace {

namespace fs = std::filesystem;
using assets_test::Decoded;

const fs::path kSounds = fs::path(SINGALONG_ASSETS_DIR) / "sounds";

constexpr double kMusicLufs = -16.0;   // the songs' loudness
constexpr double kEffectLufs = -17.0;  // touch and trace sounds, a little under the music
constexpr double kHighHz = 12000.0;
// Above 12 kHz, through a plain player, no song carries more than about -32 dB of its energy
// (-31 to -41 dB across the songs and both device rates), and no sound may carry more. The
// songs' strongest line there (a harmonic of the band) reaches about -32 dBFS; a mirrored
// partial, which no instrument has, is heard as a faint whistle and must stay far below that.
constexpr double kMaxHighShareDb = -32.0;
constexpr double kMaxHighPeakDbfs = -55.0;

struct Sound {
  const char* name;
  double lufs;
  bool loop;
  double max_seconds;  // 0: any length
};

const Sound kAll[] = {
    {"intro_loop", kMusicLufs, true, 0},     {"traceo_good", kMusicLufs, true, 0},
    {"traceo_bad", kMusicLufs, true, 0},     {"traceo_complete", kMusicLufs, false, 0},
    {"closing", kEffectLufs, false, 0},      {"line_start", kEffectLufs, false, 0},
    {"line_end", kEffectLufs, false, 0},     {"rattle_red", kEffectLufs, false, 0},
    {"rattle_blue", kEffectLufs, false, 0},  {"bells", kEffectLufs, false, 0},
    {"boing", kEffectLufs, false, 1.2},      {"giggle", kEffectLufs, false, 1.2},
    {"speed_slow", kEffectLufs, false, 1.2}, {"speed_fast", kEffectLufs, false, 1.2},
};

Decoded decodeSound(const std::string& name) {
  return assets_test::decode((kSounds / (name + ".ogg")).string());
}

class EffectSoundTest : public ::testing::TestWithParam<Sound> {};

TEST_P(EffectSoundTest, LoudnessPeakAndLength) {
  const Sound& sound = GetParam();
  const Decoded audio = decodeSound(sound.name);
  ASSERT_GT(audio.frames(), 0u) << sound.name << " does not decode";
  EXPECT_NEAR(assets_test::loudness(audio), sound.lufs, 0.5) << sound.name << " (LUFS integrated)";
  EXPECT_LE(assets_test::truePeakDb(audio), -1.0) << sound.name << " (dBTP)";
  if (sound.max_seconds > 0) {
    EXPECT_LE(audio.seconds(), sound.max_seconds) << sound.name;
  }
}

// Played on devices running at 44.1 and 48 kHz by a player that interpolates.
TEST_P(EffectSoundTest, NothingStrongAbove12kHzAsAPlayerRaisesIt) {
  const Sound& sound = GetParam();
  const Decoded audio = decodeSound(sound.name);
  ASSERT_GT(audio.frames(), 0u);
  for (int device : {44100, 48000}) {
    const assets_test::HighBand high =
        assets_test::highBand(assets_test::linearResample(audio.mono(), audio.rate, device), device, kHighHz);
    EXPECT_LE(high.share_db, kMaxHighShareDb) << sound.name << " at " << device << " Hz";
    EXPECT_LE(high.peak_dbfs, kMaxHighPeakDbfs)
        << sound.name << " at " << device << " Hz: a tone at " << high.peak_hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(AllEffects, EffectSoundTest, ::testing::ValuesIn(kAll),
                         [](const ::testing::TestParamInfo<Sound>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The high-band measure on tones whose answer is known: a 4 kHz tone at -20 dBFS in a
// 22050 Hz file comes out of an interpolating player at 44.1 kHz with its mirror at 18.05 kHz,
// 21.3 dB under the tone (interpolating halfway between samples passes cos^2(pi f / 44100):
// -0.7 dB at 4 kHz, -22 dB at 18.05 kHz; the peak reads 1.4 dB lower still, half a bin off);
// the same tone in a 44.1 kHz file leaves nothing above 12 kHz.
TEST(HighBandMeasureTest, FindsTheMirrorOfA22kHzFileAndNothingInA44kHzOne) {
  const auto tone = [](int rate) {
    std::vector<double> x(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < x.size(); ++i)
      x[i] = 0.1 * std::sin(2.0 * std::numbers::pi * 4000.0 * static_cast<double>(i) / rate);
    return x;
  };
  const assets_test::HighBand mirrored =
      assets_test::highBand(assets_test::linearResample(tone(22050), 22050, 44100), 44100, kHighHz);
  EXPECT_NEAR(mirrored.peak_hz, 18050.0, 20.0);
  EXPECT_NEAR(mirrored.peak_dbfs, -20.0 - 22.0 - 1.4, 0.5);
  EXPECT_NEAR(mirrored.share_db, -21.3, 0.5);
  const assets_test::HighBand clean =
      assets_test::highBand(assets_test::linearResample(tone(44100), 44100, 44100), 44100, kHighHz);
  EXPECT_LT(clean.peak_dbfs, -90.0);
}

// What the answers to a tap are heard as: how many separate calls (bursts after a silence),
// and where their pitch sits.
struct Character {
  const char* name;
  int min_bursts, max_bursts;
  double lo_hz, hi_hz;  // the median pitch lies here
};

TEST(TapAnswerTest, EachSoundsLikeWhatItIs) {
  const Character answers[] = {
      {"giggle", 5, 8, 400.0, 650.0},       // hee-hee-hee: quick calls at a child's pitch
      {"boing", 1, 1, 130.0, 260.0},        // one springy twang
      {"speed_slow", 1, 4, 120.0, 220.0},   // low, lazy notes
      {"speed_fast", 1, 5, 900.0, 2200.0},  // a quick, high run
  };
  for (const Character& c : answers) {
    const Decoded audio = decodeSound(c.name);
    ASSERT_EQ(audio.rate, 44100) << c.name;
    const std::vector<double> x = assets_test::quarterRate(audio.mono());
    const int rate = audio.rate / 4;
    const int calls = assets_test::bursts(assets_test::levels(x, rate));
    EXPECT_GE(calls, c.min_bursts) << c.name;
    EXPECT_LE(calls, c.max_bursts) << c.name;
    const double pitch = assets_test::medianPitchHz(x, rate, 70.0, 2500.0);
    EXPECT_GE(pitch, c.lo_hz) << c.name;
    EXPECT_LE(pitch, c.hi_hz) << c.name;
  }
  // A giggle's calls come quickly, as a giggle's do: 5 to 8 a second.
  const Decoded giggle = decodeSound("giggle");
  const double rate_per_second =
      assets_test::bursts(assets_test::levels(giggle.mono(), giggle.rate)) / giggle.seconds();
  EXPECT_GE(rate_per_second, 5.0);
  EXPECT_LE(rate_per_second, 8.0);
  // The slow jingle takes longer than the fast one.
  EXPECT_GT(decodeSound("speed_slow").seconds(), decodeSound("speed_fast").seconds() + 0.3);
}

// Music that the scenes loop must join its end to its start without a click: the step from
// the last sample to the first may be no bigger than the steps the music makes anyway.
TEST(LoopTest, LoopedMusicJoinsWithoutAClick) {
  for (const Sound& sound : kAll) {
    if (!sound.loop) continue;
    const std::vector<double> x = decodeSound(sound.name).mono();
    ASSERT_GT(x.size(), 1000u) << sound.name;
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::abs(x.front() - x.back()), steps[steps.size() * 999 / 1000]) << sound.name;
  }
}

}  // namespace
