// SPDX-License-Identifier: GPL-3.0-or-later
// An hour of play, simulated: autoplay presses the play buttons as a child would, and now and
// then the speed and language buttons too. Nothing may pile up (objects, memory) and nothing
// may go wrong (no log line) over the hour.

#include <gmock/gmock.h>
#include <malloc.h>

#include <cstdio>
#include <set>
#include <utility>

#include "app/runner_input.h"
#include "game/game_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// A small quarantine of freed blocks (use-after-free is still caught within it), so the process
// size shows what the game holds rather than the quarantine filling up.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

// Live heap bytes (under AddressSanitizer: its count, which leaves out its quarantine of freed
// blocks; it would hide a leak in the process size).
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t residentBytes() {
  long pages = 0;
  long resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<std::size_t>(resident) * 4096;
}

class SoakTest : public GameTest {
 protected:
  // The fixture platform's record of the files and groups asked for grows with every menu (its
  // songs are fetched ahead): kept empty, so the heap shows what the game holds.
  void forgetAskedFiles() {
    fixture_platform->asked_groups.clear();
    fixture_platform->prefetched_groups.clear();
    fixture_platform->prefetched_files.clear();
  }
};

TEST_F(SoakTest, AnHourOfPlayLeavesNothingBehind) {
  constexpr double kHour = 3600.0;
  constexpr double kFrame = 1.0 / 30.0;
  makeEngine();
  // The fixture's record of every event would grow with the hour: not watched here.
  engine->setObserver(nullptr);
  engine::settings().setObserver(nullptr);
  startGame();
  app::RunnerInput input(*engine);  // a tap is down in one frame and up in the next
  clearLines();

  int menu_objects = -1;
  int songs_seen = 0;
  int presses = 0;
  std::set<std::pair<int, int>> choices;  // (language, speed) seen when a button was pressed
  double next_press = 60.0;
  std::size_t heap_at_warm = 0;
  std::size_t resident_at_warm = 0;
  bool was_in_menu = true;
  while (engine->time().time < kHour) {
    input.beforeFrame();
    const bool menu = menuReady();
    if (menu && !was_in_menu) {
      ++songs_seen;
      // Back at the menu with the particles of the celebration gone: the same objects as ever.
      if (at("/CanvasParticle").children().empty()) {
        if (menu_objects < 0) menu_objects = sceneObjects();
        ASSERT_EQ(sceneObjects(), menu_objects) << "at " << engine->time().time << " s";
      }
    }
    was_in_menu = menu;
    if (menu && engine->time().time >= next_press) {
      // A child tries the other speed, or the next language, between songs.
      input.tap(at(presses % 2 == 0 ? "/Canvas/ButtonSpeed" : "/Canvas/ButtonLanguage"));
      choices.insert({engine::settings().getInt(ManagerGame::KEY_LANG),
                      engine::settings().getInt(ManagerGame::KEY_SPEED)});
      ++presses;
      next_press = engine->time().time + 240.0;
    } else {
      app::driveAutoplay(*engine, input);
    }
    engine->frame(kFrame);
    forgetAskedFiles();
    if (heap_at_warm == 0 && engine->time().time >= 1800.0) {
      heap_at_warm = heapInUse();
      resident_at_warm = residentBytes();
    }
  }
  const std::size_t heap_at_end = heapInUse();
  const std::size_t resident_at_end = residentBytes();
  RecordProperty("songs", songs_seen);
  RecordProperty("heap_warm_kb", static_cast<int>(heap_at_warm / 1024));
  RecordProperty("heap_end_kb", static_cast<int>(heap_at_end / 1024));
  RecordProperty("resident_warm_kb", static_cast<int>(resident_at_warm / 1024));
  RecordProperty("resident_end_kb", static_cast<int>(resident_at_end / 1024));

  EXPECT_GT(songs_seen, 20) << "the hour was played, song after song";
  EXPECT_GE(presses, 10) << "and the speed and language buttons were pressed";
  EXPECT_EQ(choices.size(), 2 * songCatalog().languages().size()) << "every language at both speeds";
  EXPECT_GT(menu_objects, 0);
  EXPECT_THAT(lines(), ::testing::IsEmpty()) << "nothing went wrong";
  // From the half hour (every song of every language and speed has been heard) to the end:
  // flat, give or take what an allocator keeps around.
  EXPECT_LT(heap_at_end, heap_at_warm + std::size_t{256} * 1024)
      << "live heap " << heap_at_warm << " -> " << heap_at_end;
  EXPECT_LT(resident_at_end, resident_at_warm + std::size_t{16} * 1024 * 1024)
      << "resident " << resident_at_warm << " -> " << resident_at_end;
}

}  // namespace
