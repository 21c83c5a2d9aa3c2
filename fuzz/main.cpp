// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer program per target: SINGALONG_FUZZ_TARGET names it (see targets.h).

#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

namespace {
const fuzz::Target* g_target = nullptr;
}

// libFuzzer calls this once before the first input. Aborting on an unknown name means g_target is
// never null when inputs arrive.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp(SINGALONG_ASSETS_DIR, SINGALONG_TEST_DATA_DIR);
  g_target = fuzz::findTarget(SINGALONG_FUZZ_TARGET);
  if (g_target == nullptr) {
    std::fprintf(stderr, "no fuzz target %s\n", SINGALONG_FUZZ_TARGET);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  // Targets report faults by aborting, so returning at all means the input passed.
  g_target->run(data, size);
  return 0;
}
