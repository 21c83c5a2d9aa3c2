// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/script.h"
#include "engine/platform.h"
#include "support/asset_copy.h"
#include "support/file_bytes.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using app::ScriptStep;

// The comment line and the empty line make no steps, so ten lines give eight. The quit at 0.25 is
// written last yet comes out first, which moves the tap, written first, to steps[1].
TEST(ScriptTest, ParsesEveryAction) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(
      app::parseScript("# a comment\n"
                       "0.5 tap /Canvas/ButtonPlayAbc\n"
                       "\n"
                       "1 down 10 20   # trailing comment\n"
                       "1.25 move 30.5 40\n"
                       "1.5 up\n"
                       "2 down-at Letter\n"
                       "2.5 move-to Letter\n"
                       "3 key \xc3\xb1\n"
                       "0.25 quit\n",
                       steps, error))
      << error;
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].action, ScriptStep::Action::Quit) << "steps are ordered by time";
  EXPECT_EQ(steps[1].action, ScriptStep::Action::Tap);
  EXPECT_EQ(steps[1].object, "/Canvas/ButtonPlayAbc");
  EXPECT_EQ(steps[1].line, 2);
  EXPECT_EQ(steps[2].point, (engine::Vec2{10.0f, 20.0f}));
  EXPECT_FLOAT_EQ(steps[3].point.x, 30.5f);
  EXPECT_EQ(steps[5].action, ScriptStep::Action::DownAt);
  EXPECT_EQ(steps[6].action, ScriptStep::Action::MoveTo);
  EXPECT_EQ(steps[7].action, ScriptStep::Action::Key);
  // The two bytes c3 b1 in the script are one UTF-8 character: 3 * 64 + 49 = 241, which is U+00F1.
  // The step holds the code point, so a key outside ASCII still counts as one character.
  EXPECT_EQ(steps[7].character, U'\u00F1');
}

// The 2 in down2 or move2-to picks the finger, not another kind of action: the steps carry the
// same Action values as the plain words and differ only in `finger`.
TEST(ScriptTest, ASecondFingerHasItsOwnActions) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(app::parseScript(
      "1 down2 5 6\n2 move2 7 8\n3 up2\n4 down2-at Letter\n5 move2-to Letter\n6 down 1 2\n", steps, error))
      << error;
  const ScriptStep::Action actions[] = {ScriptStep::Action::Down,   ScriptStep::Action::Move,
                                        ScriptStep::Action::Up,     ScriptStep::Action::DownAt,
                                        ScriptStep::Action::MoveTo, ScriptStep::Action::Down};
  ASSERT_EQ(steps.size(), 6u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].action, actions[i]) << i;
    // Fingers count from zero. The first five steps hold 1, and the plain down after them must be
    // back at 0.
    EXPECT_EQ(steps[i].finger, i < 5 ? 1 : 0) << i;
  }
  EXPECT_EQ(steps[1].point, (engine::Vec2{7.0f, 8.0f}));
}

TEST(ScriptTest, ABadLineIsRefusedNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 tap A\nsoon tap B\n", "script line 2: expected a time in seconds first"},
      {"1 jump A\n", "script line 1: unknown action \"jump\""},
      {"1 tap\n", "script line 1: tap takes one object"},
      {"1 down 10\n", "script line 1: down takes x and y pixels"},
      {"1 move 10 ten\n", "script line 1: move takes x and y pixels"},
      {"1 up now\n", "script line 1: up takes no arguments"},
      {"1 down2 10\n", "script line 1: down2 takes x and y pixels"},
      {"1 up2 now\n", "script line 1: up2 takes no arguments"},
      {"1 tap2 A\n", "script line 1: unknown action \"tap2\""},
      {"1 key ab\n", "script line 1: key takes one character"},
      {"1 key\n", "script line 1: key takes one character"},
      {"-1 quit\n", "script line 1: expected a time in seconds first"},
      {"\n\n3\n", "script line 3: expected an action after the time"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(app::parseScript(text, steps, error)) << text;
    EXPECT_THAT(error, ::testing::StartsWith(message)) << text;
  }
}

TEST(RunnerArgsTest, ReadsOptionsAndRefusesBadOnes) {
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::parseOptions({"--headless", "--assets", "a", "--settings", "s.json", "--language", "es",
                                 "--clock", "2026-12-22T18:30:00.5", "--duration", "12.5", "--script",
                                 "x.txt", "--autoplay", "--trace", "t.jsonl", "--size", "800x600"},
                                o, error))
      << error;
  EXPECT_EQ(o.assets, "a");
  EXPECT_EQ(o.language, "es");
  // The fraction counts too: half a second is 5000000 ticks, so dropping it would fail here.
  EXPECT_EQ(*o.clock_ticks, engine::ticksFromCivil(2026, 12, 22, 18, 30, 0.5));
  EXPECT_DOUBLE_EQ(o.duration, 12.5);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.size, (engine::Vec2{800.0f, 600.0f}));

  // Each refused with a message naming what is wrong.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--clock", "yesterday"}, "--clock takes"},
      {{"--clock", "2026-13-01T00:00"}, "--clock takes"},
      {{"--duration", "-1"}, "--duration takes"},
      {{"--duration", "5s"}, "--duration takes"},
      {{"--duration=1e308"}, "from 0 to 604800 (a week)"},
      {{"--duration", "604800.5"}, "from 0 to 604800 (a week)"},
      {{"--size", "800"}, "--size takes"},
      {{"--size", "0x600"}, "--size takes"},
      {{"--size", "16384x16384"}, "from 1x1 to 8192x8192"},
      {{"--size", "8193x100"}, "--size takes"},
      {{"--clock", "2026-02-31T12:00"}, "--clock takes"},
      {{"--clock", "2025-02-29T12:00"}, "--clock takes"},
      {{"--clock", "2026-01-01T-1:00"}, "--clock takes"},
      {{"--clock", "2026-1-01T00:00"}, "--clock takes"},
      {{"--clock", "2026-01-01T1:00"}, "--clock takes"},
      {{"--clock", "2026-01-01T00:00:5"}, "--clock takes"},
      {{"--clock", "2026-01-01T00:00:05."}, "--clock takes"},
      {{"--clock", "2026-01-01T24:00"}, "--clock takes"},
      {{"--trace"}, "--trace needs a value (FILE)"},
      {{"--headless", "--screenshot"}, "--screenshot needs a value"},
      {{"--colour", "red"}, "unknown option \"--colour\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--s", "x"}, "could be any of --settings, --size, --scene, --script, --screenshot"},
      {{"--headless", "extra"}, "unexpected argument \"extra\""},
      {{"--", "--headless"}, "unexpected argument \"--headless\""},
      // Two outputs on one file would overwrite each other, whatever the spelling of its name.
      {{"--trace", "out/F", "--screenshot", "1:out/F"}, "--trace and --screenshot would both write to"},
      {{"--trace=./F", "--screenshot=1:F"}, "write to \"F\""},
      {{"--screenshot", "1:a.png", "--screenshot", "2:out/../a.png"},
       "two --screenshot options would both write to"},
      {{"--settings", "s.json", "--trace", "s.json"}, "--trace and --settings would both write to"},
  };
  // Each case is parsed into options of its own, while `error` is shared: a refusal has to write
  // its message over the one before.
  for (const auto& [args, message] : bad) {
    app::Options ignored;
    EXPECT_FALSE(app::parseOptions(args, ignored, error)) << ::testing::PrintToString(args);
    EXPECT_THAT(error, ::testing::HasSubstr(message)) << ::testing::PrintToString(args);
  }

  // Close neighbours of the refused values: 29 February exists in 2024 though not in 2025, a space
  // may stand for the T, the seconds may be left out, and year 1 is accepted.
  for (const char* clock : {"2024-02-29T23:59:59.25", "2026-01-01 00:00", "0001-01-01T00:00:00"}) {
    app::Options ok;
    EXPECT_TRUE(app::parseOptions({"--clock", clock}, ok, error)) << clock << ": " << error;
  }
  // The limit itself is allowed: 8192x8192 passes, while 8193x100 is refused above for one pixel
  // too many in width.
  app::Options large;
  EXPECT_TRUE(app::parseOptions({"--size", "8192x8192"}, large, error)) << error;
}

// GNU conventions: "--opt=value" as well as "--opt value", an unambiguous prefix for the name,
// "--" before nothing, --help and --version as switches.
TEST(RunnerArgsTest, TakesTheGnuForms) {
  struct Case {
    std::vector<std::string> args;
    double duration;
    std::string trace;
  };
  // The short names work because each begins one option only, unlike --s above, which fits five.
  // After an equals sign everything is the value, so --trace=--odd-name names a file that begins
  // with dashes.
  const std::vector<Case> cases = {
      {{"--headless", "--duration=1"}, 1.0, ""},
      {{"--headless", "--duration", "1"}, 1.0, ""},
      {{"--head", "--dur=2.5", "--tra=t.jsonl"}, 2.5, "t.jsonl"},
      {{"--headless", "--duration=604800"}, 604800.0, ""},
      {{"--headless", "--trace=--odd-name"}, 10.0, "--odd-name"},
      {{"--headless", "--trace", "-"}, 10.0, "-"},
      {{"--headless", "--"}, 10.0, ""},
      // The window stays until it is closed unless a duration is given.
      {{}, 0.0, ""},
      {{"--duration", "3"}, 3.0, ""},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::parseOptions(c.args, o, error)) << ::testing::PrintToString(c.args) << ": " << error;
    EXPECT_DOUBLE_EQ(o.duration, c.duration) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.trace_file, c.trace) << ::testing::PrintToString(c.args);
  }
  // Different files for each output are fine; the same parse twice gives the same result.
  for (int i = 0; i < 2; ++i) {
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::parseOptions(
        {"--trace", "t", "--screenshot", "1:a.png", "--screenshot=2:b.png", "-h", "--version"}, o, error))
        << error;
    EXPECT_EQ(o.screenshots.size(), 2u);
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
  }
}

// Every option --help and the manual describe is one the parser takes.
TEST(RunnerArgsTest, TakesEveryOptionItDescribes) {
  for (const app::OptionRow& row : app::optionTable()) {
    std::vector<std::string> args = {std::string("--") + row.name};
    if (row.value != nullptr) {
      const std::string name = row.name;
      // These four check the form of their value, so each gets one that passes; the rest are given
      // x. A new option with a checked form needs a branch of its own here.
      args.push_back(name == "size"         ? "640x480"
                     : name == "duration"   ? "1"
                     : name == "clock"      ? "2026-12-22T18:30:00"
                     : name == "screenshot" ? "1:shot.png"
                                            : "x");
    }
    app::Options o;
    std::string error;
    EXPECT_TRUE(app::parseOptions(args, o, error)) << row.name << ": " << error;
  }
}

TEST(ClockTest, TicksCountFromYearOne) {
  EXPECT_EQ(engine::ticksFromCivil(1, 1, 1, 0, 0, 0), 0);
  // A tick is 100 nanoseconds: 86400 seconds at 10000000 ticks each make the 864000000000 of one
  // day.
  EXPECT_EQ(engine::ticksFromCivil(1, 1, 2, 0, 0, 0), 864000000000LL);
  // 1 January 1970 is 621355968000000000 ticks after 1 January of year 1.
  EXPECT_EQ(engine::ticksFromCivil(1970, 1, 1, 0, 0, 0), 621355968000000000LL);
  // From 28 February to 1 March is two days only with a 29 February between them. 2000 divides by
  // 100 but also by 400, so it keeps that day.
  EXPECT_EQ(engine::ticksFromCivil(2000, 3, 1, 0, 0, 0) - engine::ticksFromCivil(2000, 2, 28, 0, 0, 0),
            2 * 864000000000LL)
      << "2000 is a leap year";
  // Fractions of a second round to the nearest tick, below zero as above it.
  const std::int64_t noon = engine::ticksFromCivil(2000, 1, 1, 12, 0, 0);
  EXPECT_EQ(engine::ticksFromCivil(2000, 1, 1, 12, 0, 0.25) - noon, 2500000);
  EXPECT_EQ(engine::ticksFromCivil(2000, 1, 1, 12, 0, -0.25) - noon, -2500000);
  // -0.00000008 seconds is -0.8 of a tick, which rounds to -1; cutting off the fraction would give
  // 0.
  EXPECT_EQ(engine::ticksFromCivil(2000, 1, 1, 12, 0, -0.00000008) - noon, -1);
}

// Runs the real program on the test assets and reads what it printed and traced.
class RunnerProgramTest : public ::testing::Test {
 protected:
  // Runs the program through the shell, which splits `args` and sends stderr to a file in `dir`. A
  // second --assets in `args` takes the place of the fixed one before it, as the missing-scene
  // test below needs. Gives the exit status, or -1 if the shell did not exit normally.
  int run(const std::string& args) {
    const std::string command = std::string(SINGALONG_BINARY) + " --headless --assets " +
                                SINGALONG_TEST_DATA_DIR + " " + args + " 2>" + (dir / "stderr.txt").string();
    const int status = std::system(command.c_str());
    err = fileBytes(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<nlohmann::json> trace() { return readTraceFile((dir / "t.jsonl").string()); }

  // Writes a script and gives its path, ready to join to the arguments. The stream is a temporary
  // that closes at the end of its statement, before the program starts.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }

  AssetCopy dir{"runner"};  // what the run reads and writes
  std::string err;
};

TEST_F(RunnerProgramTest, RunsAScriptAndTracesWhatHappens) {
  // The same button is named once by its bare name and once by its full path; both must lead to
  // /Canvas/ButtonBeep, which the command events below confirm.
  const std::string script = file("s.txt", "0.5 tap ButtonBeep\n2 tap /Canvas/ButtonBeep\n");
  const std::string settings = (dir / "settings.json").string();
  // The run lasts 3.5 seconds so that the second beep, tapped at 2 and one second long, also ends
  // within it and leaves its event in the trace.
  ASSERT_EQ(run("--duration 3.5 --script " + script + " --trace " + (dir / "t.jsonl").string() +
                " --settings " + settings),
            0)
      << err;
  const auto events = trace();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front()["ev"], "scene");
  EXPECT_EQ(events.front()["name"], "tiny");
  EXPECT_EQ(events.back()["ev"], "end");
  // The end can fall on the frame next to the time asked for, so one frame of 1/60 second is
  // allowed, plus a little for rounding.
  EXPECT_NEAR(events.back()["t"].get<double>(), 3.5, 1.0 / 60 + 1e-9);

  std::vector<std::pair<double, std::string>> audio;
  for (const auto& e : events) {
    if (e["ev"] == "command") {
      EXPECT_EQ(e["object"], "/Canvas/ButtonBeep");
      EXPECT_EQ(e["name"], "play");
    }
    if (e["ev"] == "audio") audio.emplace_back(e["t"].get<double>(), e["action"].get<std::string>());
  }
  // Tapped at 0.5 s (released a frame later), the one-second beep ends at about 1.5 s.
  ASSERT_EQ(audio.size(), 4u);
  EXPECT_EQ(audio[0].second, "play");
  // A start from about 0.517 to 0.550 passes: two frames after 0.5, give or take one.
  EXPECT_NEAR(audio[0].first, 0.5 + 2.0 / 60, 1.0 / 60);
  EXPECT_EQ(audio[1].second, "end");
  EXPECT_NEAR(audio[1].first - audio[0].first, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(audio[2].second, "play");
  EXPECT_EQ(audio[3].second, "end");
}

TEST_F(RunnerProgramTest, QuitEndsTheRunEarly) {
  ASSERT_EQ(
      run("--duration 30 --script " + file("q.txt", "1 quit\n") + " --trace " + (dir / "t.jsonl").string()),
      0)
      << err;
  EXPECT_NEAR(trace().back()["t"].get<double>(), 1.0, 1.0 / 60 + 1e-9);
}

// The exit status tells the kind of failure: 2 for options or a script that cannot be taken, 3 for
// a scene, 4 for a script step that fails during the run, 6 for output that cannot be written.
TEST_F(RunnerProgramTest, FailuresExitNonZeroWithOneClearLine) {
  EXPECT_EQ(run("--scene broken --duration 1"), 3);
  EXPECT_THAT(err, ::testing::HasSubstr("scene refused: scenes/broken.json: object \"/Canvas/Letter\": field "
                                        "\"Image.sprit\""));

  EXPECT_EQ(run("--duration 1 --script " + file("bad.txt", "0 tap A\n1 hop B\n")), 2);
  EXPECT_THAT(err, ::testing::HasSubstr("script line 2: unknown action \"hop\""));

  EXPECT_EQ(run("--duration 3 --script " + file("gone.txt", "0.5 tap Picture\n1 tap Nobody\n")), 4);
  EXPECT_THAT(err, ::testing::HasSubstr("script line 2: no object \"Nobody\""));

  EXPECT_EQ(run("--duration 1 --script /nonexistent/script.txt"), 2);
  EXPECT_THAT(err, ::testing::HasSubstr("cannot read the script"));

  EXPECT_EQ(run("--duration soon"), 2);
  EXPECT_THAT(err, ::testing::HasSubstr("--duration takes a number of seconds"));

  // On Linux a folder can be opened for reading and fails only at the read, so a check of the
  // opening alone would not refuse it.
  EXPECT_EQ(run("--duration 1 --script " + dir.str()), 2) << "a folder is no script";
  EXPECT_THAT(err, ::testing::HasSubstr("cannot read the script"));

  // A full disk: the run says so and fails rather than leaving empty files behind.
  EXPECT_EQ(run("--duration 1 --trace /dev/full"), 6);
  EXPECT_THAT(err, ::testing::HasSubstr("the trace /dev/full could not be written"));
  // /dev/full opens like a file and fails each write for lack of space, which tries out this
  // failure without filling a disk.
  EXPECT_EQ(run("--duration 1 --screenshot 0.5:/dev/full"), 6);
  EXPECT_THAT(err, ::testing::HasSubstr("a screenshot could not be written (No space left on device)"));

  // Languages are the song catalog's.
  EXPECT_EQ(run("--duration 1 --language fr"), 2);
  EXPECT_THAT(err, ::testing::HasSubstr("--language takes en, es or de, not \"fr\""));
}

// The splash moves on to the game scene; without it the game must end, not wait for ever.
TEST_F(RunnerProgramTest, AMissingSceneTheGameNeedsEndsTheRun) {
  const AssetCopy assets("runner_assets", SINGALONG_ASSETS_DIR);
  assets.remove("scenes/sceneGame.json");
  // A status of 3 rather than 0 shows that the run ended because of the scene and not because its
  // 30 seconds were up.
  EXPECT_EQ(run("--duration 30 --assets " + assets.str()), 3);
  EXPECT_THAT(err, ::testing::HasSubstr("scenes/sceneGame.json: cannot read the scene file"));
  EXPECT_THAT(err, ::testing::HasSubstr("the scene \"sceneGame\" could not be loaded; the game ends"));
}

}  // namespace
