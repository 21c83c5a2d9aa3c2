// SPDX-License-Identifier: GPL-3.0-or-later
// The game's pitch finder, one implementation for every build, hears what aubio's YIN hears on
// the same signals: steady tones, a voice-like tone rich in harmonics, noise, and the child's
// singing of the tests.
#include "game/voice_pitch.h"

#include <aubio/aubio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "microphone/room_mix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Heard {
  float hz;
  float confidence;
};

// aubio's YIN over the signal, window and hop as the game's.
std::vector<Heard> aubioPitch(const std::vector<float>& x) {
  aubio_pitch_t* p = new_aubio_pitch("yin", VoicePitch::kWindow, 160, VoicePitch::kSampleRate);
  aubio_pitch_set_tolerance(p, VoicePitch::kTolerance);
  // A floor of -120 dB keeps aubio from muting quiet hops by level, so only its confidence decides
  // whether a hop is voiced.
  aubio_pitch_set_silence(p, -120.0f);
  fvec_t* in = new_fvec(160);
  fvec_t* out = new_fvec(1);
  std::vector<Heard> heard;
  // A tail shorter than 160 samples is dropped, as in ourPitch: 1000 samples give six results in
  // both, so compare can pair them by index.
  for (std::size_t at = 0; at + 160 <= x.size(); at += 160) {
    for (std::size_t i = 0; i < 160; ++i) in->data[i] = x[at + i];
    aubio_pitch_do(p, in, out);
    heard.push_back({out->data[0], aubio_pitch_get_confidence(p)});
  }
  del_fvec(out);
  del_fvec(in);
  del_aubio_pitch(p);
  return heard;
}

// The game's finder over the same windows: aubio's k-th hop ends at sample 160 (k + 1), its
// window being the kWindow samples before.
std::vector<VoicePitch::Frame> ourPitch(const std::vector<float>& x) {
  VoicePitch pitch;
  std::vector<VoicePitch::Frame> heard;
  for (std::size_t end = 160; end <= x.size(); end += 160) {
    // Starts as zeros, so the first windows, which reach back before the signal, are padded with
    // silence at the front.
    std::vector<float> w(VoicePitch::kWindow, 0.0f);
    for (std::size_t i = 0; i < VoicePitch::kWindow; ++i) {
      // Signed arithmetic, since end is smaller than kWindow at first and an unsigned difference
      // would wrap round to a huge index.
      const long long at = static_cast<long long>(end) - static_cast<long long>(VoicePitch::kWindow) +
                           static_cast<long long>(i);
      if (at >= 0) w[i] = x[static_cast<std::size_t>(at)];
    }
    heard.push_back(pitch.analyse(w.data()));
  }
  return heard;
}

// The counts nest: same_pitch is counted within voiced_both, and voiced_both within voiced_either.
struct Agreement {
  int voiced_both = 0;
  int voiced_either = 0;
  int same_pitch = 0;
};

Agreement compare(const std::vector<float>& x) {
  const std::vector<Heard> theirs = aubioPitch(x);
  const std::vector<VoicePitch::Frame> ours = ourPitch(x);
  Agreement a;
  for (std::size_t k = 0; k < std::min(theirs.size(), ours.size()); ++k) {
    // aubio gives a best guess in Hz even for an unvoiced hop, so the frequency alone won't do:
    // the confidence must also reach one minus the tolerance.
    const bool they = theirs[k].confidence >= 1.0f - VoicePitch::kTolerance && theirs[k].hz > 0.0f;
    const bool we = ours[k].hz > 0.0f;
    if (they || we) ++a.voiced_either;
    if (they && we) {
      ++a.voiced_both;
      // The ratio in semitones, where 0.1 is 10 cents: against 440 Hz, about 437.5 to 442.5 Hz
      // passes, while an octave error gives 12 and fails.
      if (std::fabs(12.0f * std::log2(ours[k].hz / theirs[k].hz)) < 0.1f) ++a.same_pitch;
    }
  }
  return a;
}

// Harmonic h has amplitude 1/h, so one harmonic is a plain sine and more approach a sawtooth. The
// sum stays below 1.86, which the gain of 0.3 keeps well inside -1 to 1.
std::vector<float> tone(float hz, int harmonics, double seconds) {
  std::vector<float> x(static_cast<std::size_t>(seconds * VoicePitch::kSampleRate));
  for (std::size_t n = 0; n < x.size(); ++n) {
    double s = 0.0;
    for (int h = 1; h <= harmonics; ++h)
      s += std::sin(2.0 * kPi * hz * h * static_cast<double>(n) / VoicePitch::kSampleRate) / h;
    x[n] = static_cast<float>(0.3 * s);
  }
  return x;
}

TEST(VoicePitchTest, HearsWhatAubioHearsOnTonesAndAVoice) {
  struct Signal {
    const char* name;
    std::vector<float> samples;
  };
  std::vector<Signal> signals = {
      {"sine 262 Hz", tone(261.63f, 1, 1.0)},
      {"voice-like 196 Hz", tone(196.0f, 12, 1.0)},
      {"voice-like 440 Hz", tone(440.0f, 8, 1.0)},
      {"sine 880 Hz", tone(880.0f, 1, 1.0)},
      {"child singing", room_mix::decodeMono(std::string(SINGALONG_TEST_DATA_DIR) +
                                             "/singing/song_english_letters_slow.child.ogg")},
  };
  for (const Signal& s : signals) {
    const Agreement a = compare(s.samples);
    // Without a voiced frame both shares below would compare 0 with 0 and pass.
    ASSERT_GT(a.voiced_either, 0) << s.name;
    // Of 100 frames voiced in either, 95 must be voiced in both, and of those 95 at least 94 must
    // agree in pitch.
    EXPECT_GE(a.voiced_both, 0.95 * a.voiced_either) << s.name << ": voiced in the same frames";
    EXPECT_GE(a.same_pitch, 0.98 * a.voiced_both) << s.name << ": the same pitch within 10 cents";
  }
}

TEST(VoicePitchTest, FindsNoPitchInNoiseOrSilence) {
  // A fixed seed, so a failure repeats with the same noise.
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 0.1f);
  std::vector<float> x(VoicePitch::kWindow);
  for (float& s : x) s = noise(random);
  VoicePitch pitch;
  EXPECT_LT(pitch.analyse(x.data()).clarity, 0.8f);
  std::fill(x.begin(), x.end(), 0.0f);
  const VoicePitch::Frame quiet = pitch.analyse(x.data());
  EXPECT_LE(quiet.level_db, -100.0f);
}

TEST(VoicePitchTest, OctaveDistanceFoldsIntoAnOctave) {
  struct Row {
    float hz;
    int key;
    float semitones;
  };
  // The distance has no sign and is at most 6: 246.94 Hz, a semitone below key 60, gives 1 like
  // 277.18 Hz above it, and 392 Hz, seven semitones up, folds to 12 - 7 = 5.
  for (const Row& r :
       {Row{261.63f, 60, 0.0f}, Row{523.25f, 60, 0.0f}, Row{130.81f, 60, 0.0f}, Row{277.18f, 60, 1.0f},
        Row{246.94f, 60, 1.0f}, Row{369.99f, 60, 6.0f}, Row{392.0f, 60, 5.0f}}) {
    EXPECT_NEAR(octaveDistance(r.hz, r.key), r.semitones, 0.02f) << r.hz << " Hz against key " << r.key;
  }
}

}  // namespace
