// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The one pseudo-random generator of the game. It is created with seed 0 on first use (so a run
// that never reseeds is reproducible) and lives as long as the run, across scene changes: the
// run's services hold it (engine/services.h), so a second run in the same process starts from
// seed 0 again. Main thread only: nothing is locked.
class KelRandom {
 public:
  KelRandom() = delete;

  // A float in [0, 1]: a double in [0, 1) rounded to the nearest float, so it can be exactly 1.
  static float GetFloat();
  // An integer r with 0 <= r < max; 0 when max is 0 or 1. A negative max throws
  // std::invalid_argument.
  static int GetInt(int max);
  // True with probability one half (GetInt(2) == 1).
  static bool GetTrueFalse();
  // Replaces the generator. Seed 0 stands for the low 32 bits of the local date and time in
  // 100-ns ticks, read through the platform clock.
  static void SetSeed(int seed);

 private:
  static constexpr int SEED = 0;
};
