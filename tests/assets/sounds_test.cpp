// SPDX-License-Identifier: GPL-3.0-or-later
// The sound assets as they ship, decoded: every song of the catalog (assets/songs.json) sings
// each name where its table entry is due, on its note, at one loudness and within its size
// (the music and effect sounds are checked in effects_test.cpp).
//
// Where a name starts is found in the song's lead voice alone, which tools/make_songs.py
// writes beside the song to tests/assets/voice/; the shipped mix must carry that very voice
// at that place (a band that merely plays the tune on the beat does not).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "sound_measures.h"

namespace {

namespace fs = std::filesystem;
using assets_test::Decoded;

const fs::path kAssets = SINGALONG_ASSETS_DIR;
const fs::path kVoices = fs::path(__FILE__).parent_path() / "voice";
const fs::path kScore = kAssets.parent_path() / "art" / "songs" / "score.json";

constexpr double kSongLufs = -16.0;
constexpr double kEffectLufs = -17.0;
constexpr double kMinMatch = 0.3;  // a voice that is there correlates 0.5-0.95, a band alone < 0.3

nlohmann::json readJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

int midiKey(const std::string& name) {
  static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const std::string pitch = name.substr(0, name.size() - 1);
  const int octave = name.back() - '0';
  for (int k = 0; k < 12; ++k) {
    if (pitch == names[k]) return 12 * (octave + 1) + k;
  }
  return pitch == "Bb" ? 12 * (octave + 1) + 10 : -1;
}

// One sung name: when it is due, until when its note lasts, and its frequency.
struct Note {
  std::string entry;
  double due, end, hz;
  bool held;  // a long note: the tune holds it, or it ends a phrase
};

struct Song {
  std::string file, table, lang;
  std::vector<Note> notes;
};

// Every song of the catalog with its sung notes: entry times from the catalog, the tune and
// beat of its table and the language's transposition from the score (or its content's own). Within a phrase a
// name is sung up to a breath (12 ms, or the language's breath_seconds) before the next (legato); the last
// name of a phrase (a longer rest follows) holds held_beats. A note of 0.7 s or more is a long one, sung with
// vibrato and voiced.
std::vector<Song> catalogSongs(const std::string& table_override = "") {
  const nlohmann::json catalog = readJson(kAssets / "songs.json");
  const nlohmann::json score = readJson(kScore);
  std::vector<Song> out;
  for (const auto& language : catalog["languages"]) {
    for (const char* content : {"letters", "numbers"}) {
      for (const char* speed : {"slow", "fast"}) {
        const auto& entry = language["songs"][content][speed];
        Song song{entry["clip"],
                  table_override.empty() ? entry["table"].get<std::string>() : table_override,
                  language["code"],
                  {}};
        const auto& arrangement = score["tables"][song.table];
        const double beat = arrangement["beat"];
        const auto& melody = score["tunes"][arrangement["tune"].get<std::string>()]["melody"];
        // A language may sing one content's songs in a key of its own.
        const auto& names = score["names"][song.lang];
        const nlohmann::json own =
            names.value("songs", nlohmann::json::object()).value(content, nlohmann::json::object());
        const int transpose = own.value("transpose", names.value("transpose", 0));
        const double breath = score["names"][song.lang].value("breath_seconds", 0.012);
        std::vector<std::pair<std::string, double>> sung;
        for (const auto& row : catalog["tables"][song.table]) {
          const std::string what = row[0];
          if (what.rfind("CODE:", 0) != 0) sung.emplace_back(what, row[1].get<double>());
        }
        for (std::size_t k = 0; k < sung.size(); ++k) {
          const double due = sung[k].second;
          const double next = k + 1 < sung.size() ? sung[k + 1].second : 1e9;
          const bool phrase_end = next - due > 2 * beat + 0.01;
          const double end = phrase_end ? due + score["held_beats"].get<double>() * beat : next - breath;
          const int key = midiKey(melody[k % melody.size()]) + transpose;
          song.notes.push_back(
              {sung[k].first, due, end, 440.0 * std::pow(2.0, (key - 69) / 12.0), end - due >= 0.7});
        }
        out.push_back(song);
      }
    }
  }
  return out;
}

// What the placement check finds wrong with a song: one line per sung name that does not
// start within 30 ms of its entry in the voice, or that the mix does not carry there.
struct Placement {
  int names = 0;
  std::vector<std::string> faults;
};

Placement checkPlacement(const Song& song, const Decoded& mix, const Decoded& voice) {
  Placement out;
  std::vector<double> v = voice.mono();
  const std::vector<double> onsets = assets_test::voiceOnsets(v, voice.rate);
  std::vector<double> m = mix.mono();
  if (mix.rate == 4 * voice.rate) m = assets_test::quarterRate(m);
  const assets_test::Biquad hp = assets_test::highpass(300.0, voice.rate);
  hp.run(v);
  hp.run(m);
  for (const Note& note : song.notes) {
    ++out.names;
    double nearest = 1e9;
    for (double t : onsets) {
      if (std::abs(t - note.due) < std::abs(nearest - note.due)) nearest = t;
    }
    std::ostringstream fault;
    if (std::abs(nearest - note.due) > 0.030) {
      fault << note.entry << " due at " << note.due << " s: the voice starts at " << nearest << " s";
    } else if (const auto [near, far] = assets_test::match(v, m, voice.rate, nearest);
               near < kMinMatch || near + 0.1 < far) {
      fault << note.entry << " at " << note.due << " s: the mix does not carry the voice there (correlation "
            << near << ", at another lag " << far << ")";
    }
    if (!fault.str().empty()) out.faults.push_back(fault.str());
  }
  return out;
}

Decoded songMix(const Song& song) {
  return assets_test::decode((kAssets / "sounds" / (song.file + ".ogg")).string());
}
Decoded songVoice(const Song& song) { return assets_test::decode((kVoices / (song.file + ".ogg")).string()); }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i) out += "\n  " + lines[i];
  if (lines.size() > 8) out += "\n  ... and " + std::to_string(lines.size() - 8) + " more";
  return out;
}

// What the tools recorded as sung for each name (tests/assets/voice/<song>.names.json): its
// token, its text and the phones flite (or Festival) made and espeak-ng read or spoke for it.
nlohmann::json sungNames(const std::string& file) {
  const fs::path path = kVoices / file;
  return fs::exists(path) ? readJson(path) : nlohmann::json::array();
}

std::string tokenOf(const std::string& entry) { return entry.substr(entry.rfind('/') + 1); }

// One line per sung name that is not the name of its letter or number in the language, as
// the score gives it: a song sung with the text "a" (Festival: the article "ax") for A fails.
std::vector<std::string> pronunciationFaults(const std::vector<std::string>& tokens, const std::string& lang,
                                             const nlohmann::json& sung) {
  static const nlohmann::json score = readJson(kScore);
  const auto& says = score["names"][lang]["says"];
  std::vector<std::string> out;
  if (sung.size() != tokens.size()) {
    out.push_back(std::to_string(sung.size()) + " names recorded as sung, " + std::to_string(tokens.size()) +
                  " expected");
    return out;
  }
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const auto& rec = sung[k];
    if (rec.value("token", "") != tokens[k]) {
      out.push_back("name " + std::to_string(k) + " is " + rec.value("token", "?") + ", not " + tokens[k]);
      continue;
    }
    const auto& want = says[tokens[k]];
    for (const char* engine : {"festival", "flite", "espeak"}) {
      if (want.contains(engine) && rec.value(engine, "") != want[engine].get<std::string>()) {
        out.push_back(tokens[k] + " sung as \"" + rec.value("sing", "") + "\": " + engine + " gives \"" +
                      rec.value(engine, "") + "\", not \"" + want[engine].get<std::string>() + "\"");
      }
    }
  }
  return out;
}

std::vector<std::string> sungTokens(const Song& song) {
  std::vector<std::string> out;
  for (const Note& note : song.notes) out.push_back(tokenOf(note.entry));
  return out;
}

class SongTest : public ::testing::TestWithParam<Song> {};

TEST_P(SongTest, EveryNameIsSungAsItsName) {
  const Song& song = GetParam();
  const std::vector<std::string> wrong =
      pronunciationFaults(sungTokens(song), song.lang, sungNames(song.file + ".names.json"));
  EXPECT_TRUE(wrong.empty()) << song.file << ": " << wrong.size()
                             << " names not sung as their names:" << joined(wrong);
}

TEST_P(SongTest, EveryNameIsSungOnItsEntryOnItsNote) {
  const Song& song = GetParam();
  const Decoded mix = songMix(song), voice = songVoice(song);
  ASSERT_GT(mix.frames(), 0u) << song.file << " does not decode";
  ASSERT_GT(voice.frames(), 0u) << song.file << ": no lead voice in " << kVoices;
  ASSERT_FALSE(song.notes.empty());
  EXPECT_GT(mix.seconds(), song.notes.back().due + 1.0)
      << "the song must go on a little after its last entry";

  const Placement placement = checkPlacement(song, mix, voice);
  EXPECT_TRUE(placement.faults.empty()) << song.file << ": " << placement.faults.size() << " of "
                                        << placement.names << " names misplaced:" << joined(placement.faults);

  // Sung notes, from 120 ms in (past the scoop) to 100 ms before the note ends: a held one must
  // be voiced and on its note; a short name ending on a hiss ("acht") may have no voiced frame
  // left in that span, but where it has, it is on its note too.
  const std::vector<double> v = voice.mono();
  std::vector<std::string> off;
  for (const Note& note : song.notes) {
    if (note.end - 0.1 - (note.due + 0.12) < 0.08) continue;
    const double cents = assets_test::pitchCents(v, voice.rate, note.due + 0.12, note.end - 0.1, note.hz);
    if ((std::isnan(cents) && note.held) || std::abs(cents) > 25.0) {
      off.push_back(note.entry + " at " + std::to_string(note.due) + " s: " + std::to_string(cents) +
                    " cents");
    }
  }
  EXPECT_TRUE(off.empty()) << song.file << ": held notes off pitch:" << joined(off);
}

TEST_P(SongTest, LoudnessPeakAndSize) {
  const Song& song = GetParam();
  const fs::path path = kAssets / "sounds" / (song.file + ".ogg");
  EXPECT_LE(fs::file_size(path), 500u * 1024u) << song.file;
  const Decoded mix = songMix(song);
  ASSERT_GT(mix.frames(), 0u);
  EXPECT_EQ(mix.rate, 44100) << song.file;
  EXPECT_NEAR(assets_test::loudness(mix), kSongLufs, 1.0) << song.file << " (LUFS integrated)";
  EXPECT_LE(assets_test::truePeakDb(mix), -1.0) << song.file << " (dBTP)";
}

void PrintTo(const Song& song, std::ostream* out) { *out << song.file; }

INSTANTIATE_TEST_SUITE_P(AllSongs, SongTest, ::testing::ValuesIn(catalogSongs()),
                         [](const ::testing::TestParamInfo<Song>& param_info) {
                           return param_info.param.file;
                         });

// The placement check must catch the faults it is there for: a song that runs 50 ms late, a
// song checked against another table, and a band playing the tune without the voice.
TEST(SongPlacementTest, CatchesALateSongAWrongTableAndABandWithoutVoice) {
  const std::vector<Song> songs = catalogSongs();
  const Song& song = songs.front();  // song_english_letters_slow
  const Decoded mix = songMix(song), voice = songVoice(song);
  ASSERT_GT(mix.frames(), 0u);

  Decoded late = mix;
  const std::size_t shift =
      static_cast<std::size_t>(0.05 * mix.rate) * static_cast<std::size_t>(mix.channels);
  late.samples.insert(late.samples.begin(), shift, 0.0f);
  Decoded late_voice = voice;
  late_voice.samples.insert(late_voice.samples.begin(), static_cast<std::size_t>(0.05 * voice.rate), 0.0f);
  // Late mix against the voice as made: the mix no longer carries the voice where it starts.
  const Placement late_mix = checkPlacement(song, late, voice);
  EXPECT_GT(late_mix.faults.size(), late_mix.names / 2u);
  // Mix and voice both late: every name starts 50 ms after its entry.
  const Placement late_both = checkPlacement(song, late, late_voice);
  EXPECT_GT(late_both.faults.size(), late_both.names / 2u);

  const Song wrong = catalogSongs("abc_english_german_fast").front();
  const Placement wrong_table = checkPlacement(wrong, mix, voice);
  EXPECT_GT(wrong_table.faults.size(), wrong_table.names / 2u);

  // The band of the song alone (its first 20 s, as the tool renders it): no name is carried.
  const Decoded band = assets_test::decode((kVoices / "band_only.ogg").string());
  ASSERT_GT(band.frames(), 0u);
  Song first_part = song;
  std::erase_if(first_part.notes, [&](const Note& note) { return note.due + 0.3 > band.seconds(); });
  ASSERT_GT(first_part.notes.size(), 10u);
  const Decoded band_at_voice_rate = [&] {
    Decoded out = band;
    std::vector<double> m = band.mono();
    out.channels = 1;
    out.rate = band.rate / 2;
    out.samples.clear();
    for (std::size_t i = 0; i + 1 < m.size(); i += 2)
      out.samples.push_back(static_cast<float>(0.5 * (m[i] + m[i + 1])));
    return out;
  }();
  const Placement band_only = checkPlacement(first_part, band_at_voice_rate, voice);
  EXPECT_EQ(band_only.faults.size(), band_only.names) << "a band without the voice passed";
}

// The pronunciation check must catch a letter sung as another word: an English A given the
// text "a" is said by flite as the article ("ax"), and a name missing from the record.
TEST(SongPronunciationTest, CatchesAnASungAsTheArticleAndAMissingName) {
  const Song song = catalogSongs().front();  // song_english_letters_slow
  const std::vector<std::string> tokens = sungTokens(song);
  nlohmann::json sung = sungNames(song.file + ".names.json");
  ASSERT_TRUE(pronunciationFaults(tokens, song.lang, sung).empty());

  nlohmann::json article = sung;
  article[0]["sing"] = "a";
  article[0]["flite"] = "ax";
  const std::vector<std::string> faults = pronunciationFaults(tokens, song.lang, article);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("\"ax\", not \"ey\""), std::string::npos) << faults[0];

  nlohmann::json short_of_one = sung;
  short_of_one.erase(short_of_one.size() - 1);
  EXPECT_FALSE(pronunciationFaults(tokens, song.lang, short_of_one).empty());
}

// The clips the catalog lists for each language (its name, said after a change of language, and
// every letter and number of its board): there, decoding, short, at the effects' loudness, and
// sung as their names by the tools (tests/assets/voice/names_<code>.json).
TEST(NameClipTest, EveryListedClipIsThereAtTheEffectsLoudnessAndSaysItsName) {
  const nlohmann::json catalog = readJson(kAssets / "songs.json");
  for (const auto& language : catalog["languages"]) {
    const std::string code = language["code"];
    ASSERT_TRUE(language.contains("said") && language.contains("board")) << code;
    std::vector<std::string> clips, tokens;
    for (const char* side : {"letters", "numbers"}) {
      for (const auto& row : language["board"][side]) {
        clips.push_back(row[1]);
        tokens.push_back(tokenOf(row[0]));
      }
    }
    clips.push_back(language["said"]);
    tokens.push_back("language");
    EXPECT_EQ(tokens.size(), code == "es" ? 41u : 37u)
        << code << ": every letter of the song, 1-10 and the name";
    for (const std::string& clip : clips) {
      const Decoded sound = assets_test::decode((kAssets / "sounds" / (clip + ".ogg")).string());
      ASSERT_GT(sound.frames(), 0u) << clip << " is missing or does not decode";
      EXPECT_EQ(sound.channels, 1) << clip;
      EXPECT_LT(sound.seconds(), 2.0) << clip;
      EXPECT_NEAR(assets_test::loudness(sound), kEffectLufs, 1.0) << clip << " (LUFS integrated)";
      EXPECT_LE(assets_test::truePeakDb(sound), -1.0) << clip << " (dBTP)";
    }
    const std::vector<std::string> wrong =
        pronunciationFaults(tokens, code, sungNames("names_" + code + ".json"));
    EXPECT_TRUE(wrong.empty()) << "names/" << code << ": " << wrong.size()
                               << " clips not saying their names:" << joined(wrong);
  }
}

// The measuring sticks themselves, on sounds whose answers are known.
TEST(SoundMeasureTest, LoudnessTruePeakOnsetsAndPitchOfKnownSignals) {
  // A full-scale 1 kHz sine reads -3.01 LUFS (BS.1770); at -20 dBFS, -23 LUFS.
  Decoded sine{1, 48000, {}};
  for (int i = 0; i < 48000 * 3; ++i)
    sine.samples.push_back(static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 1000.0 * i / 48000)));
  EXPECT_NEAR(assets_test::loudness(sine), -23.0, 0.1);
  // A sine at a quarter of the rate, sampled off its peaks, peaks 3 dB above its samples.
  Decoded quarter{1, 44100, {}};
  for (int i = 0; i < 4410; ++i)
    quarter.samples.push_back(
        static_cast<float>(0.5 * std::sin(std::numbers::pi / 2 * i + std::numbers::pi / 4)));
  EXPECT_NEAR(assets_test::truePeakDb(quarter), 20 * std::log10(0.5), 0.3);

  // Three tones after silence: found where they start; their pitch read to a cent.
  const int rate = 11025;
  std::vector<double> x(static_cast<std::size_t>(rate * 3), 0.0);
  const double starts[] = {0.5, 1.3, 2.2};
  for (double s : starts) {
    for (int i = 0; i < rate / 2; ++i) {
      const double t = static_cast<double>(i) / rate;
      x[static_cast<std::size_t>(s * rate) + static_cast<std::size_t>(i)] =
          0.3 * std::min(1.0, t / 0.01) * std::sin(2 * std::numbers::pi * 262.0 * t);
    }
  }
  const std::vector<double> found = assets_test::voiceOnsets(x, rate);
  ASSERT_EQ(found.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(found[i], starts[i], 0.01);
  EXPECT_NEAR(assets_test::pitchCents(x, rate, 0.6, 0.9, 262.0), 0.0, 2.0);
  EXPECT_NEAR(assets_test::pitchCents(x, rate, 0.6, 0.9, 262.0 * std::pow(2.0, 30 / 1200.0)), -30.0, 2.0);
}

// The tools measure the songs in Python (tools/measure.py, tools/master.py), these tests in
// C++: on the same known signal (tests/assets/voice/known_signal.ogg, tools/known_signal.py)
// both read the same loudness, true peak, starts and pitch, and the starts and pitch are the
// true ones.
TEST(SoundMeasureTest, ToolsAndTestsReadTheSameFiguresInAKnownSignal) {
  const Decoded known = assets_test::decode((kVoices / "known_signal.ogg").string());
  ASSERT_GT(known.frames(), 0u);
  const nlohmann::json figures = readJson(kVoices / "known_signal.json");
  const auto& tools = figures["tools"];
  EXPECT_NEAR(assets_test::loudness(known), tools["lufs"].get<double>(), 0.05);
  EXPECT_NEAR(assets_test::truePeakDb(known), tools["true_peak_db"].get<double>(), 0.2);
  const std::vector<double> x = known.mono();
  const std::vector<double> onsets = assets_test::voiceOnsets(x, known.rate);
  ASSERT_EQ(onsets.size(), tools["onsets"].size());
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    EXPECT_NEAR(onsets[i], tools["onsets"][i].get<double>(), 0.003) << "start " << i;
    EXPECT_NEAR(onsets[i], figures["truth"]["onsets"][i].get<double>(), 0.01) << "start " << i;
  }
  const double middle = figures["truth"]["onsets"][1];
  const double cents = assets_test::pitchCents(x, known.rate, middle + 0.1, middle + 0.4,
                                               figures["truth"]["tone_hz"].get<double>());
  EXPECT_NEAR(cents, tools["pitch_cents"].get<double>(), 1.0);
  EXPECT_NEAR(cents, 0.0, 2.0);
}

}  // namespace
