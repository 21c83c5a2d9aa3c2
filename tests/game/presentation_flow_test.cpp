// SPDX-License-Identifier: GPL-3.0-or-later
// What the menu and the song look like around the letters: notes, rattles, settings buttons,
// sliding play buttons, dancing characters and the particle burst.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "engine/particle_system.h"
#include "engine/scene_loader.h"
#include "engine/sky_background.h"
#include "game_fixture.h"
#include "util/colors.h"

namespace {

// Plays the game through taps and single frames and checks what surrounds the letters. look() sums
// up the notes, rattles and settings buttons in one Look, while bixoSwing() and noteMoves() run
// frames themselves, so calling them also moves the song on. The song tests tap a play button and
// wait for a condition under a time limit; the closing sound that seen records tells them the play
// buttons are due back. The tests further down need none of these helpers and check the burst
// templates, the sky's colours and the toys on the plain fixture or an engine of their own.
struct Look {
  bool notes;
  bool rattles;
  bool settings;
};

class PresentationTest : public GameTest {
 protected:
  // One object answers for its group and the others are expected to match it, so a group that is
  // half shown fails at the frame where the caller looked.
  Look look() {
    const bool n1 = at("/Canvas/Note1").activeSelf();
    EXPECT_EQ(at("/Canvas/Note2").activeSelf(), n1);
    EXPECT_EQ(at("/Canvas/Note3").activeSelf(), n1);
    const bool rattles = at("/Canvas/RattleRed").activeSelf();
    EXPECT_EQ(at("/Canvas/RattleBlue").activeSelf(), rattles);
    const bool settings = at("/Canvas/ButtonSpeed").activeSelf();
    EXPECT_EQ(at("/Canvas/ButtonLanguage").activeSelf(), settings);
    return {n1, rattles, settings};
  }
  // How far Bixo strays from where the scene put it, over the next frames.
  engine::Vec2 bixoSwing(int n) {
    // The largest distance on each axis by itself, so x and y may come from different frames. The
    // frame runs before the measuring: bixoSwing(1) tells where the next frame puts him.
    engine::Vec2 most;
    for (int i = 0; i < n; ++i) {
      engine->frame();
      const engine::Vec2 d = at("/Canvas/Bixo").rect()->anchored_position - kBixoRest;
      most = {std::max(most.x, std::fabs(d.x)), std::max(most.y, std::fabs(d.y))};
    }
    return most;
  }
  bool noteMoves() {
    // Runs two frames, so a look() that belongs to the moment before must be taken first.
    const engine::Vec2 before = at("/Canvas/Note1").rect()->anchored_position;
    frames(2);
    return !(at("/Canvas/Note1").rect()->anchored_position == before);
  }
  // Has to agree with the position in the scene file, or every swing measured below is off by the
  // difference.
  static constexpr engine::Vec2 kBixoRest{-800.0f, -230.0f};
};

TEST_F(PresentationTest, NotesRattlesSettingsAndCharactersFollowTheSong) {
  startGame();  // English, slow: the alphabet twice, a note code between, avatar and note codes at the end
  Look menu = look();
  EXPECT_FALSE(menu.notes);
  EXPECT_FALSE(menu.rattles);
  EXPECT_TRUE(menu.settings);
  // In the menu the characters rock gently: up to 0.12 of their width (380) sideways.
  const engine::Vec2 rock = bixoSwing(120);
  // 0.12 of 380 is 45.6, so the swing must lie above 40 and at most 45.61. The lower bound proves
  // that the 120 frames reach close to the full swing, the 0.01 allows for float rounding.
  EXPECT_GT(rock.x, 40.0f);
  EXPECT_LE(rock.x, 0.12f * 380.0f + 0.01f);
  EXPECT_LE(rock.y, 5.01f);

  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 1.0));
  Look playing = look();
  EXPECT_TRUE(playing.notes) << "the notes dance until the first letter";
  EXPECT_TRUE(noteMoves());
  EXPECT_TRUE(playing.rattles);
  EXPECT_FALSE(playing.settings);

  // Song time of every change of the notes; the characters' swing before and after the avatar code.
  std::vector<std::pair<float, bool>> notes;
  // The notes were just seen dancing, so the first change recorded is their hiding at the first
  // letter.
  bool shown = true;
  engine::Vec2 sway;
  engine::Vec2 jump;
  // Negative until the closing sound is heard; setting it then makes the check inside the loop run
  // once.
  double song_end = -1.0;
  // Leaves when the song's source reports its end. The 70 seconds are engine time, menu included,
  // and stop the loop if that report does not come.
  while (seen.firstAudio(SONG, "end") == nullptr && engine->time().time < 70.0) {
    const engine::Vec2 swing = bixoSwing(1);
    // A frame without a playing song gets -1, which is below the split on the next line and so
    // counts as sway, not as jump.
    const float t = song().isPlaying() ? song().time() : -1.0f;
    // The split is the time of the fourth entry in expected_notes, when the notes come back for
    // the codes at the end. The reference lets one line update whichever maximum the frame belongs
    // to.
    engine::Vec2& most = t < 46.229992f ? sway : jump;
    most = {std::max(most.x, swing.x), std::max(most.y, swing.y)};
    // The assignment inside the call flips shown and stores the new value: at the first letter
    // shown goes from true to false and the pair becomes 9.63 or a little later, with false.
    if (look().notes != shown) notes.emplace_back(t, shown = !shown);
    if (song_end < 0.0 && seen.firstAudio("/AudioCloseDoors", "play") != nullptr) {
      song_end = engine->time().time;
      const Look celebrating = look();
      EXPECT_TRUE(celebrating.rattles) << "the rattles stay until the menu comes back";
      EXPECT_FALSE(celebrating.settings);
    }
  }
  // Song seconds for slow English: the notes go at the first letter, come back for 1.8 seconds
  // between the two alphabets (27.03 to 28.83) and for another 1.8 at the end (46.23 to 48.03).
  const std::vector<std::pair<float, bool>> expected_notes = {
      {9.63f, false}, {27.030006f, true}, {28.830006f, false}, {46.229992f, true}, {48.02999f, false}};
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(notes.size(), expected_notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].second, expected_notes[i].second) << i;
    // A change is noticed at the first frame after it, so it may come late but not early: the
    // first must fall from 9.63 up to, but not including, 9.70.
    EXPECT_GE(notes[i].first, expected_notes[i].first) << i;
    EXPECT_LT(notes[i].first, expected_notes[i].first + 0.07f) << i;
  }
  // The slow alphabet sways by 0.23 of the width and bobs by 5; the avatar code makes them hop.
  EXPECT_GT(sway.x, 80.0f);
  EXPECT_LE(sway.x, 0.23f * 380.0f + 0.01f);
  EXPECT_LE(sway.y, 5.01f);
  EXPECT_GT(jump.y, 50.0f);

  // When the song's audio has ended the menu or the dot pictures follow.
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() != "sceneGame" || game().inMenu(); }, 1.0));
  // The objects that look() reads belong to the game scene, so the checks are passed over when the
  // dot pictures have replaced it.
  if (engine->scene().name() == "sceneGame") {
    Look back = look();
    EXPECT_FALSE(back.notes);
    EXPECT_FALSE(back.rattles);
    EXPECT_TRUE(back.settings);
    EXPECT_LE(bixoSwing(120).y, 5.01f) << "rocking again, not hopping";
  }
}

TEST_F(PresentationTest, PlayButtonsSlideOutOnePieceAFrameAndBackAtTheEnd) {
  startGame();
  engine::Object& abc = at("/Canvas/ButtonPlayAbc");
  engine::Object& b123 = at("/Canvas/ButtonPlay123");
  // Both rest positions are read before the tap; the ends of the slide and the return at the end
  // are measured from them.
  const engine::Vec3 abc_rest = abc.transform().position();
  const engine::Vec3 b123_rest = b123.transform().position();
  // The way out is 1.3 of the button's own height, upward for this one and downward for the other,
  // so a taller button travels further.
  const float abc_off = abc_rest.y + 1.3f * abc.rect()->rect().height;
  const float b123_off = b123_rest.y - 1.3f * b123.rect()->rect().height;

  tap("/Canvas/ButtonPlayAbc");
  // Waits for the first frame that shows movement, since the tap and the start of the slide need
  // not share a frame. That position becomes the first entry of the path.
  ASSERT_TRUE(runUntil([&] { return abc.transform().position().y > abc_rest.y; }, 0.5));
  std::vector<float> abc_path{abc.transform().position().y};
  // The limit of 100 entries ends the loop for a button that stops short; the check against
  // abc_off then fails instead of the test hanging.
  while (abc.transform().position().y < abc_off && abc_path.size() < 100) {
    engine->frame();
    abc_path.push_back(abc.transform().position().y);
  }
  // Three entries are the fewest that give the next loop a step to check: with two, its condition
  // is false from the start.
  ASSERT_GE(abc_path.size(), 3u);
  // The last step is left out because it may be shorter, so that the button lands exactly on its
  // end. A way of 260, for example, takes eight steps of 30 and a last one of 20.
  for (std::size_t i = 1; i + 1 < abc_path.size(); ++i) EXPECT_FLOAT_EQ(abc_path[i] - abc_path[i - 1], 30.0f);
  EXPECT_FLOAT_EQ(abc.transform().position().y, abc_off);
  // The loop above watched the ABC button alone, so the other gets two more frames to arrive.
  frames(2);
  EXPECT_FLOAT_EQ(b123.transform().position().y, b123_off) << "the 123 button hides downward";
  EXPECT_EQ(abc.transform().position().x, abc_rest.x);

  ASSERT_TRUE(runUntil([&] { return seen.firstAudio("/AudioCloseDoors", "play") != nullptr; }, 60.0));
  frames(20);
  // Compared exactly, without a tolerance: a small error left after each song would add up over
  // many songs.
  EXPECT_EQ(abc.transform().position(), abc_rest);
  EXPECT_EQ(b123.transform().position(), b123_rest);
}

TEST_F(PresentationTest, ThePlayButtonsIgnoreEveryPressWhileASongIsOn) {
  startGame();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio("/AudioCloseDoors", "play") != nullptr; }, 60.0));
  frames(20);  // the play buttons are back in view, the song still rings
  ASSERT_TRUE(song().isPlaying());
  // Starting the song may have stored values of its own; emptying the record leaves the writes of
  // the presses below.
  seen.writes.clear();
  const int state = game().currentState();

  tap("/Canvas/ButtonPlay123");
  tap("/Canvas/ButtonPlayAbc");
  game().startGame123();  // as a control bound to the command would
  game().startGameAbc();

  EXPECT_TRUE(seen.writes.empty()) << "nothing is stored";
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_CONTENT), ManagerGame::CONTENT_ABC);
  EXPECT_EQ(game().currentState(), state);
  EXPECT_TRUE(song().isPlaying());
  // Counts each record of this source whatever its action, so one start and one stop make 2. The
  // song's source further down is counted by its play action alone.
  const auto intro = std::count_if(seen.audio.begin(), seen.audio.end(),
                                   [](const Seen::Audio& a) { return a.object == "/AudioIntroLoop"; });
  EXPECT_EQ(intro, 2) << "the menu music started and stopped once, and no second song began";
  EXPECT_EQ(std::count_if(seen.audio.begin(), seen.audio.end(),
                          [](const Seen::Audio& a) { return a.object == SONG && a.action == "play"; }),
            1);
}

TEST_F(PresentationTest, TheAvatarCodeBurstsSeventyFiveCopiesThatRemoveThemselves) {
  // Stored before the start, under the current version, because a start with another version's
  // values would reset them.
  storeAsThisVersion(0, 1);
  startGame();
  engine::Object& canvas = at("/CanvasParticle");
  tap("/Canvas/ButtonPlay123");
  // Stops at the first frame with a copy on the canvas, so the count of 75 that follows also
  // demands that the whole burst appears within one frame.
  ASSERT_TRUE(runUntil([&] { return !canvas.children().empty(); }, 60.0));

  ASSERT_EQ(canvas.children().size(), 75u);
  const std::string kind = canvas.children().front()->name();
  for (const engine::Object* copy : canvas.children()) {
    EXPECT_EQ(copy->name(), kind) << "one template for the whole burst";
    const auto* ps = copy->getComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Each copy has its own delay, place and size, so the ranges are checked copy by copy: up to 2
    // seconds, within 1400 by 800 of the canvas centre, and 100 to 300 times the size, equal on
    // all three axes.
    EXPECT_GE(ps->start_delay, 0.0f);
    EXPECT_LE(ps->start_delay, 2.0f);
    const engine::Vec3 p = copy->transform().localPosition();
    EXPECT_TRUE(p.x >= -1400.0f && p.x <= 1400.0f && p.y >= -800.0f && p.y <= 800.0f && p.z == 0.0f);
    const engine::Vec3 s = copy->transform().localScale();
    EXPECT_TRUE(s.x >= 100.0f && s.x <= 300.0f && s.y == s.x && s.z == s.x);
  }
  EXPECT_EQ(at(LETTER).activeInHierarchy(), false) << "a code hides the box";

  // The longest delay of 2 seconds leaves 6 for playing, the same allowance that the template test
  // below gives.
  ASSERT_TRUE(runUntil([&] { return canvas.children().empty(); }, 8.0)) << "the copies remove themselves";
}

TEST(BurstTemplateTest, EveryBurstTemplateRemovesItsCopyWhenItHasPlayed) {
  engine::setLogToStderr(false);
  engine::EngineConfig config;
  config.assets_root = SINGALONG_ASSETS_DIR;
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  for (const char* name : {"burst_stars", "burst_confetti", "burst_sparkles", "burst_bubbles"}) {
    SCOPED_TRACE(name);
    auto tmpl = engine::loadTemplateFile(e.resources(), name);
    ASSERT_NE(tmpl, nullptr);
    // Without a parent the copy becomes a root of the scene, which is otherwise empty, so the list
    // of roots tells whether it still exists.
    engine::Object& copy = e.instantiate(*tmpl, nullptr);
    auto* ps = copy.getComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // The longest delay that a burst hands out, so a template that counted the wait as playing
    // time would remove its copy too early.
    ps->start_delay = 2.0f;
    const auto alive = [&] { return !e.scene().roots().empty(); };
    // 120 frames stand for the 2 seconds of delay, and the copy must outlast them. The 360 frames
    // after that are the 6 seconds it has to play and go.
    for (int i = 0; i < 60 * 2 && alive(); ++i) e.frame();
    ASSERT_TRUE(alive()) << "still waiting for its delay";
    for (int i = 0; i < 60 * 6 && alive(); ++i) e.frame();
    EXPECT_FALSE(alive());
  }
  engine::setLogToStderr(true);
}

}  // namespace

namespace {

TEST_F(GameTest, TheSkyTakesABottomAndATopColourOfOneTimeOfDay) {
  startGame();
  using W = Colors::EnumColorWorldIdx;
  // Each entry pairs the bottom colours with the top colours of one time of day. An empty second
  // list means that the top comes from the first list too.
  const std::vector<std::pair<std::vector<W>, std::vector<W>>> times = {
      {{Colors::BANANA, Colors::CADET_BLUE, Colors::CORNFLOWER_BLUE, Colors::CORAL, Colors::DARK_KHAKI,
        Colors::GROSS, Colors::MEAN_AQUA, Colors::NEW_YORK_FOG, Colors::OCEAN_RISE, Colors::PLUM,
        Colors::SHINY_TAN, Colors::SALMON, Colors::SEA_GREEN, Colors::SIENNA, Colors::YELLOW_JOY},
       {}},
      {{Colors::AQUAMARINE, Colors::BABY_BLUE, Colors::DEEP_SKY_BLUE, Colors::LIGHT_GRAY, Colors::MEAN_BLUE,
        Colors::PEACH_PUFF, Colors::PUKE_GREEN, Colors::REMEMBER, Colors::ROYAL_BLUE, Colors::SLATE_GRAY,
        Colors::SKY_BLUE, Colors::TAN, Colors::STEEL_BLUE, Colors::TOPSIDE_BLUE, Colors::TURQUOISE},
       {}},
      {{Colors::BASIC_PEACH,  Colors::BLACK,         Colors::CLUMSY_ORANGE, Colors::DARK_GOLDENROD,
        Colors::GONNA_BE_SAD, Colors::HAPPY_ORANGE,  Colors::HAPPY_TAN,     Colors::HAPPY_PEACH,
        Colors::HOT_PINK,     Colors::HAPPY_YELLOW,  Colors::MAROON,        Colors::MEAN_DARK_ORANGE,
        Colors::MEAN_ORANGE,  Colors::ORANGE,        Colors::ORANGE_DUSK,   Colors::ORANGE_RED,
        Colors::PERU,         Colors::PRETTY_ORANGE, Colors::SAND,          Colors::YELLOW_SMILE},
       {}},
      {{Colors::BLUE_AND_SAD, Colors::DARK_GRAY, Colors::MEAN_BLUE, Colors::SKY_BLUE},
       {Colors::BLACK, Colors::DARK_SLATE_BLUE}},
  };
  const auto has = [](const std::vector<W>& list, const engine::Color& c) {
    return std::any_of(list.begin(), list.end(), [&](W w) { return Colors::GetColorWorld(w) == c; });
  };
  // Held by reference, so each colorSky() shows through it without fetching the component again.
  const engine::Gradient& sky = component<engine::SkyBackground>("/Main Camera").gradient;
  std::vector<int> seen_times(times.size(), 0);
  for (int i = 0; i < 200; ++i) {
    // The first round checks the sky that the start itself painted.
    if (i > 0) game().colorSky();
    ASSERT_EQ(sky.color_keys.size(), 3u);
    ASSERT_EQ(sky.alpha_keys.size(), 2u);
    const engine::Color bottom = sky.color_keys[0].color;
    const engine::Color top = sky.color_keys[2].color;
    // Two keys at 0 share the bottom colour and one at 1 holds the top, which makes a single blend
    // over the whole height.
    EXPECT_EQ(sky.color_keys[1].color, bottom);
    EXPECT_EQ(sky.color_keys[0].time, 0.0f);
    EXPECT_EQ(sky.color_keys[1].time, 0.0f);
    EXPECT_EQ(sky.color_keys[2].time, 1.0f);
    EXPECT_EQ(sky.alpha_keys[0].alpha, 1.0f);
    EXPECT_EQ(sky.alpha_keys[1].time, 1.0f);
    bool fits = false;
    for (std::size_t t = 0; t < times.size(); ++t) {
      const auto& [bottoms, tops] = times[t];
      // The top has to be tested along with the bottom: MEAN_BLUE and SKY_BLUE are bottoms of both
      // the second and the fourth time, and the top decides which one fits.
      if (has(bottoms, bottom) && has(tops.empty() ? bottoms : tops, top)) {
        fits = true;
        ++seen_times[t];
      }
    }
    EXPECT_TRUE(fits) << "sky " << i;
  }
  // An even draw gives about 50 of the 200 skies to each time of day; more than 20 leaves room for
  // chance yet catches a time that hardly comes up.
  for (std::size_t t = 0; t < times.size(); ++t) EXPECT_GT(seen_times[t], 20) << "time of day " << t;
}

}  // namespace

namespace {

TEST_F(GameTest, TouchedRattlesAndBellsShake) {
  startGame();
  // Presses and releases at the object's own place, with a frame between so that the press is
  // seen, then watches 20 frames. A shift or a turn in one of them is enough, as a toy may shake
  // either way.
  const auto shakes = [&](const std::string& path) {
    engine::Object& o = at(path);
    const engine::Vec3 rest = o.transform().position();
    const engine::Vec2 p = engine::Ui::screenPosition(*engine, o);
    engine->input().pointerDown(p);
    frames(1);
    engine->input().pointerUp(p);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
      frames(1);
      moved = moved || !(o.transform().position() == rest) || o.transform().localRotation() != 0.0f;
    }
    return moved;
  };
  EXPECT_TRUE(shakes("/Canvas/Bells"));
  // The rattles are hidden in the menu, so a song has to be on before they can be touched.
  tap("/Canvas/ButtonPlayAbc");
  frames(3);
  EXPECT_TRUE(shakes("/Canvas/RattleRed"));
  EXPECT_TRUE(shakes("/Canvas/RattleBlue"));
  // Each toy sounds when touched, with a sound of its own, at the loudness of the effects.
  for (const char* toy : {"/Canvas/Bells", "/Canvas/RattleRed", "/Canvas/RattleBlue"}) {
    const Seen::Audio* played = seen.firstAudio(toy, "play");
    ASSERT_NE(played, nullptr) << toy;
    EXPECT_FALSE(played->clip.empty()) << toy;
    EXPECT_FLOAT_EQ(component<engine::AudioSource>(toy).volume,
                    component<engine::AudioSource>("/AudioCloseDoors").volume);
  }
  EXPECT_EQ(seen.firstAudio("/Canvas/Bells", "play")->clip, "sounds/bells");
  EXPECT_EQ(seen.firstAudio("/Canvas/RattleRed", "play")->clip, "sounds/rattle_red");
  EXPECT_EQ(seen.firstAudio("/Canvas/RattleBlue", "play")->clip, "sounds/rattle_blue");
}

}  // namespace
