// SPDX-License-Identifier: GPL-3.0-or-later
// Connect-the-dots driven by the headless runner's script, two fingers at once, as the runner's
// finger presses: what the child hears.
#include <gmock/gmock.h>

#include <fstream>

#include "support/headless_run.h"

namespace {

// Plays timed two-finger scripts through the headless runner and judges them only by the trace
// events it returns. runScript turns a script into tallies of finished lines, giggles and begun
// traces, and each test compares those with what one undisturbed trace would give.
struct Heard {
  int line_ends = 0;
  int giggles = 0;
  int traces_begun = 0;
};

Heard runScript(const std::string& script) {
  const std::string file = ::testing::TempDir() + "touch_runner_script.txt";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the run reads it.
  std::ofstream(file) << script;
  app::Options options;
  options.assets = SINGALONG_ASSETS_DIR;
  options.scene = "sceneTraceo";
  // Outlasts the scripts, whose last commands come at 1.9 and 2.0.
  options.duration = 4.0;
  options.script_file = file;
  Heard heard;
  for (const nlohmann::json& e : runHeadlessTrace(options, "2026-12-22T10:00:00")) {
    const std::string ev = e.value("ev", "");
    if (ev == "audio" && e.value("action", "") == "play") {
      heard.line_ends += e.value("clip", "") == "sounds/line_end" ? 1 : 0;
      heard.giggles += e.value("clip", "") == "sounds/giggle" ? 1 : 0;
    }
    if (ev == "command" && e.value("name", "") == "startLine") ++heard.traces_begun;
  }
  return heard;
}

// The second finger comes and goes between 1.2 and 1.5, inside the first one's press, so the later
// move-to finishes a line only if the trace survived that lift.
TEST(TouchRunnerTest, AThumbOnTheGrassDuringATraceNeitherStealsNorEndsIt) {
  const Heard heard = runScript(
      "1.0 down-at DotStart\n"
      "1.2 down2 100 650\n"
      "1.3 move2 220 640\n"
      "1.4 move2 300 600\n"
      "1.5 up2\n"
      "1.7 move-to DotEnd\n"
      "1.9 up\n");
  EXPECT_EQ(heard.traces_begun, 1);
  EXPECT_EQ(heard.line_ends, 1) << "the first finger's segment was completed";
  EXPECT_EQ(heard.giggles, 0) << "a thumb on the grass is no tap on the friend";
}

TEST(TouchRunnerTest, ASecondFingerHeldFirstDoesNotTakeTheTraceFromTheFingerThatPressed) {
  const Heard heard = runScript(
      "0.8 down2 1200 650\n"
      "1.0 down-at DotStart\n"
      "1.5 move-to DotEnd\n"
      "1.7 up\n"
      "2.0 up2\n");
  EXPECT_EQ(heard.traces_begun, 1);
  EXPECT_EQ(heard.line_ends, 1);
}

}  // namespace
