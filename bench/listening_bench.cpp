// SPDX-License-Identifier: GPL-3.0-or-later
// What listening costs a frame: the echo canceller fed the song (decoded from its clip), the
// pitch every 10 ms and the judge, for one frame's worth of captured sound at 60 frames a
// second. Run: build/release/bench/bench_engine --benchmark_filter=Listening
#include <benchmark/benchmark.h>

#include "support/listening_rig.h"

namespace {

void BM_ListeningFrame(benchmark::State& state) {
  listening_rig::Rig rig;
  if (!rig.ok()) {
    state.SkipWithError("the song, its melody or the microphone is missing");
    return;
  }
  double t = 0.0;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    if (t > 45.0) t = 0.0;
    rig.frame(t);
  }
  state.SetLabel("one 60 fps frame of listening");
}
BENCHMARK(BM_ListeningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
