// SPDX-License-Identifier: GPL-3.0-or-later
// The judge of a sung name on pitch frames made here, 10 ms apart: what the glow does through a
// breath, and how a child on time, a little behind and a beat late is told apart on a tune of
// note pairs, where a late child sings half the names on the very note the song sings.
#include "game/sing_judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr float kBeat = 0.6f;
constexpr float kFirst = 1.0f;  // the first name's entry

// Twinkle's first line on the beat (C C G G A A G, G held two beats), twice, as one phrase each.
const std::vector<int> kTune = {60, 60, 67, 67, 69, 69, 67, 65, 65, 64, 64, 62, 62, 60};

struct Song {
  MelodyTable::Song melody;
  std::vector<float> entries;
};

Song twinkle() {
  Song s;
  s.melody.beat = kBeat;
  float t = kFirst;
  for (std::size_t i = 0; i < kTune.size(); ++i) {
    const bool held = i == 6 || i == 13;
    s.melody.names.push_back(
        {static_cast<int>(i), kTune[i], (held ? 2.0f : 1.0f) * kBeat - 0.02f, i < 7 ? 0 : 1});
    s.entries.push_back(t);
    t += (held ? 2.0f : 1.0f) * kBeat;
  }
  return s;
}

float hzOf(int key) { return 440.0f * std::pow(2.0f, static_cast<float>(key - 69) / 12.0f); }

VoicePitch::Frame voice(float hz) { return {hz, 0.95f, -20.0f}; }

// A voice singing the tune `late` seconds behind the song, an octave up as a child sings.
VoicePitch::Frame singing(const Song& s, float t, float late) {
  const float sung = t - late;
  for (std::size_t i = s.entries.size(); i-- > 0;) {
    if (sung >= s.entries[i] && sung < s.entries[i] + s.melody.names[i].seconds)
      return voice(2.0f * hzOf(s.melody.names[i].key));
  }
  return {};
}

// Plays the frames from 0 to `until` seconds; `each` sees the judge after every frame.
void play(SingJudge& judge, float until, const std::function<VoicePitch::Frame(float)>& heard,
          const std::function<void(float)>& each = nullptr) {
  const int frames = static_cast<int>(std::lround(until * 100.0f));
  for (int k = 0; k <= frames; ++k) {
    const float t = static_cast<float>(k) * 0.01f;
    judge.hear(t, heard(t));
    if (each) each(t);
  }
}

TEST(SingJudgeTest, TheGlowHoldsThroughABreathAndGoesOnceTheVoiceStops) {
  const Song s = twinkle();
  SingJudge judge;
  judge.setSong(s.melody, s.entries);
  // The first name sung on its note, with a breath of 50 ms in it, then silence.
  const auto heard = [](float t) {
    const bool breath = t > 1.2f && t < 1.25f;
    return t >= 1.0f && t < 1.45f && !breath ? voice(hzOf(60)) : VoicePitch::Frame{};
  };
  std::vector<float> dark;
  play(judge, 1.8f, heard, [&](float t) {
    if (!judge.singingAt(t)) dark.push_back(t);
  });
  for (const float t : dark) {
    EXPECT_FALSE(t > 1.1f && t < 1.55f) << "the glow went at " << t << " s";
  }
  EXPECT_TRUE(judge.singingAt(1.58f));
  EXPECT_FALSE(judge.singingAt(1.8f)) << "gone once the voice has been off for a while";
  EXPECT_FALSE(dark.empty() || dark.front() > 1.0f) << "dark before the voice";
}

TEST(SingJudgeTest, AStrayFrameOnTheNoteLightsNothing) {
  const Song s = twinkle();
  SingJudge judge;
  judge.setSong(s.melody, s.entries);
  bool lit = false;
  play(
      judge, 4.0f,
      [](float t) { return std::lround(t * 100.0f) % 4 == 0 ? voice(hzOf(60)) : VoicePitch::Frame{}; },
      [&](float t) { lit = lit || judge.singingAt(t); });
  EXPECT_FALSE(lit);
}

struct Timing {
  const char* name;
  float late;
  std::size_t at_least;  // names judged sung, of 14
  std::size_t at_most;
};

std::ostream& operator<<(std::ostream& os, const Timing& c) { return os << c.name; }

class SingJudgeTimingTest : public ::testing::TestWithParam<Timing> {};

TEST_P(SingJudgeTimingTest, NamesSung) {
  const Timing& c = GetParam();
  const Song s = twinkle();
  SingJudge judge;
  judge.setSong(s.melody, s.entries);
  play(judge, s.entries.back() + 2.0f, [&](float t) { return singing(s, t, c.late); });
  EXPECT_GE(judge.namesSung(), c.at_least);
  EXPECT_LE(judge.namesSung(), c.at_most);
}

// A beat late, the voice is on the song's note for every second name of a pair and for the held
// notes' second beat: judged over the names before, it follows the tune a beat behind.
INSTANTIATE_TEST_SUITE_P(Timings, SingJudgeTimingTest,
                         ::testing::Values(Timing{"OnTime", 0.0f, 14, 14},
                                           Timing{"AQuarterBeatBehind", 0.15f, 12, 14},
                                           Timing{"ABeatLate", kBeat, 0, 1},
                                           Timing{"TwoBeatsLate", 2.0f * kBeat, 0, 1}),
                         [](const ::testing::TestParamInfo<Timing>& p) { return std::string(p.param.name); });

}  // namespace
