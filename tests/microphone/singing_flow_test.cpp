// SPDX-License-Identifier: GPL-3.0-or-later
// The game hears a child sing along through the microphone, and never counts the song itself:
// the real game plays a song headless while a WAV of what a microphone in the room would hear
// is played into it on the game's clock, as `--microphone FILE` does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/game_fixture.h"
#include "game/sing_along.h"
#include "microphone/room_mix.h"
#include "platform/capture/cancelling_microphone.h"
#include "platform/capture/file_capture.h"

namespace {

enum class Voice { None, OnTime, Late, OffKey };

struct Case {
  const char* name;
  const char* song;  // the clip
  int lang;
  bool numbers;
  float late;  // seconds the late voice sings behind the song (the songs' beat is 0.6 s)
  Voice voice;
  bool song_heard;  // the song reaches the microphone
  double at_least;  // share of names judged sung
  double at_most;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// The song from the loudspeaker, 12 dB down, in the room; the child near the device, about as
// loud as the song's echo while singing.
constexpr float kSongGain = 0.25f;
constexpr float kChildGain = 0.35f;

class SingingFlowTest : public GameTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    GameTest::TearDown();
    if (!wav.empty()) std::filesystem::remove(wav);
  }

  // Plays the case's song with its microphone; the share of names judged sung.
  double play(const Case& c) {
    makeEngine();
    storeAsThisVersion(c.lang, 0);
    startAtMenu();
    tap(c.numbers ? "/Canvas/ButtonPlay123" : "/Canvas/ButtonPlayAbc");
    EXPECT_TRUE(runUntil([&] { return song().isPlaying(); }, 10.0));
    EXPECT_EQ(song().clip->path, std::string("sounds/") + c.song);
    // The microphone's file starts at the game's time 0: the song is placed where it started.
    const double start = engine->time().time - song().time();
    std::vector<float> heard(static_cast<std::size_t>(start * room_mix::kRate), 0.0f);
    if (c.song_heard) {
      const std::vector<float> shipped =
          room_mix::decodeMono(std::string(SINGALONG_ASSETS_DIR) + "/sounds/" + c.song + ".ogg");
      room_mix::add(heard, room_mix::inRoom(shipped), start, kSongGain);
    }
    if (c.voice != Voice::None) {
      const std::string file = std::string(SINGALONG_TEST_DATA_DIR) + "/singing/" + c.song +
                               (c.voice == Voice::OffKey ? ".offkey.ogg" : ".child.ogg");
      room_mix::add(heard, room_mix::decodeMono(file), start + (c.voice == Voice::Late ? c.late : 0.0),
                    kChildGain);
    }
    heard.resize(heard.size() + std::size_t{70} * room_mix::kRate, 0.0f);
    room_mix::addNoise(heard, 0.0005f);
    wav = (std::filesystem::temp_directory_path() / ("singalong-mic-" + std::to_string(::getpid()) + ".wav"))
              .string();
    room_mix::writeWav(wav, heard);

    platform::headless::HeadlessPlatform* p = fixture_platform;
    fixture_platform->setMicrophone(std::make_unique<platform::capture::CancellingMicrophone>(
        std::make_unique<platform::capture::FileCapture>(wav, [p] { return p->simulatedTime(); })));
    fixture_platform->microphone()->open();
    EXPECT_EQ(fixture_platform->microphone()->state(), engine::MicrophoneState::Listening);
    SingAlong& along = component<SingAlong>("/SingAlong");
    const engine::Handle<SingAlong> judged = along.handleAs(&along);
    // The judge's count, read as the song ends (the scene may change right after).
    int names = -1;
    int sung = 0;
    AnalyticsClient::instance().setAnalyticsCollectionEnabled(true);
    const int counted = AnalyticsClient::eventCount(SingAlong::EVENT_SUNG_ALONG);
    engine::Object& glow = at("/Canvas/LetterGlow");
    engine::Image& face = component<engine::Image>("/Canvas/Bixo/FaceHappy");
    EXPECT_TRUE(runUntil(
        [&] {
          if (judged) {
            names = judged->lastSongNames();
            sung = judged->lastSongNamesSung();
            phrases = judged->lastSongPhrasesSung();
            glow_seen = glow_seen || glow.activeSelf();
            mouth_seen = mouth_seen || face.sprite->path == "images/characters/bixo/face_sing";
          }
          return names >= 0 || !judged;
        },
        120.0));
    frames(150);  // the stars come one by one
    if (judged) {
      std::vector<Box> shown;
      for (const engine::Object* star : at("/Canvas/SingStars").children()) {
        if (!star->activeSelf()) continue;
        ++stars;
        shown.push_back(worldBox(*star));
      }
      const Box bixo = worldBox(at("/Canvas/Bixo"));
      const Box dulo = worldBox(at("/Canvas/Dulo"));
      for (std::size_t a = 0; a < shown.size(); ++a) {
        // Between the two characters, so no star covers one of them as they jump and sway.
        stars_clear = stars_clear && shown[a].x0 > bixo.x1 && shown[a].x1 < dulo.x0;
        for (std::size_t b = a + 1; b < shown.size(); ++b)
          stars_clear = stars_clear && !shown[a].overlaps(shown[b]);
      }
    }
    songs_counted = AnalyticsClient::eventCount(SingAlong::EVENT_SUNG_ALONG) - counted;
    EXPECT_GT(names, 0) << "the song was judged to its end";
    return static_cast<double>(sung) / std::max(1, names);
  }

  // An object's layout rectangle in the world, where the camera shows it.
  struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  static Box worldBox(const engine::Object& o) {
    const engine::Rect r = o.rect()->rect();
    const engine::Vec3 a = o.transform().transformPoint({r.x, r.y, 0.0f});
    const engine::Vec3 b = o.transform().transformPoint({r.x + r.width, r.y + r.height, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  std::string wav;
  // What the child saw: the glow and the singing mouths at some moment, the stars at the end.
  bool glow_seen = false;
  bool mouth_seen = false;
  int phrases = 0;
  int stars = 0;
  bool stars_clear = true;  // every shown star lies between the characters, clear of the others
  int songs_counted = 0;
};

TEST_P(SingingFlowTest, NamesJudgedSung) {
  const Case& c = GetParam();
  const double share = play(c);
  RecordProperty("share_sung", std::to_string(share));
  std::printf("%s: %.1f %% of names judged sung\n", c.name, 100.0 * share);
  EXPECT_GE(share, c.at_least);
  EXPECT_LE(share, c.at_most);
  if (c.voice == Voice::OnTime) {
    EXPECT_TRUE(glow_seen) << "the box glowed";
    EXPECT_TRUE(mouth_seen) << "the characters sang along";
    EXPECT_GT(phrases, 0);
    EXPECT_EQ(stars, phrases) << "a star for each phrase sung with";
    EXPECT_TRUE(stars_clear) << "the stars lie between the characters, clear of each other";
    EXPECT_EQ(songs_counted, 1) << "counted once as a song sung along to";
  }
  if (c.voice == Voice::None) {
    EXPECT_FALSE(glow_seen) << "nothing lights for the song alone or silence";
    EXPECT_FALSE(mouth_seen);
    EXPECT_EQ(stars, 0) << "and nothing is shown at the end";
    EXPECT_EQ(songs_counted, 0);
  }
}

constexpr const char* EN = "song_english_letters_slow";
constexpr const char* ES = "song_spanish_letters_slow";
constexpr const char* DE = "song_german_numbers_slow";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SingingFlowTest,
    ::testing::Values(Case{"Silence", EN, 0, false, 0.6f, Voice::None, false, 0.0, 0.05},
                      Case{"SongAloneEnglish", EN, 0, false, 0.6f, Voice::None, true, 0.0, 0.05},
                      Case{"SongAloneSpanish", ES, 1, false, 0.6f, Voice::None, true, 0.0, 0.05},
                      Case{"SongAloneGerman", DE, 2, true, 0.6f, Voice::None, true, 0.0, 0.05},
                      Case{"ChildEnglish", EN, 0, false, 0.6f, Voice::OnTime, true, 0.85, 1.0},
                      Case{"ChildSpanish", ES, 1, false, 0.6f, Voice::OnTime, true, 0.85, 1.0},
                      Case{"ChildGerman", DE, 2, true, 0.6f, Voice::OnTime, true, 0.85, 1.0},
                      // A child a beat late sings many names right on their notes (the
                      // English tune's note pairs, the held long notes), and is told apart
                      // over the names before.
                      Case{"BeatLateEnglish", EN, 0, false, 0.6f, Voice::Late, true, 0.0, 0.30},
                      Case{"BeatLateSpanish", ES, 1, false, 0.6f, Voice::Late, true, 0.0, 0.30},
                      Case{"BeatLateGerman", DE, 2, true, 0.6f, Voice::Late, true, 0.0, 0.30},
                      // A child a little behind the song, a quarter of a beat, sings along as
                      // one on time does (measured 94-98 %).
                      Case{"ALittleLateEnglish", EN, 0, false, 0.15f, Voice::Late, true, 0.85, 1.0},
                      Case{"ALittleLateSpanish", ES, 1, false, 0.15f, Voice::Late, true, 0.85, 1.0},
                      Case{"ALittleLateGerman", DE, 2, true, 0.15f, Voice::Late, true, 0.85, 1.0},
                      Case{"OffKeyEnglish", EN, 0, false, 0.6f, Voice::OffKey, true, 0.0, 0.30},
                      Case{"OffKeySpanish", ES, 1, false, 0.6f, Voice::OffKey, true, 0.0, 0.30},
                      Case{"OffKeyGerman", DE, 2, true, 0.6f, Voice::OffKey, true, 0.0, 0.30}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
