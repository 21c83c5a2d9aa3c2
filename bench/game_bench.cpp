// SPDX-License-Identifier: GPL-3.0-or-later
// The real game's frames, headless, played by the autoplay drivers: a steady song tick, the
// tick that makes a burst's copies, a tracing frame, each scene's load, the real-time factor of
// whole songs, and the heap allocations per kind of tick.
// Run: ./test --bench (writes build/bench.json), or build/release/bench/bench_engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/log.h"
#include "engine/scene_loader.h"
#include "support/real_game.h"

namespace {
// Allocations on the thread that runs the game (the analytics worker's are not the game's ticks).
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (t_counting) ++t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using real_game::FrameKind;

void timeFrames(benchmark::State& state, FrameKind kind) {
  engine::setLogToStderr(false);
  real_game::Session game(SINGALONG_ASSETS_DIR);
  if (!game.ok()) {
    state.SkipWithError("the game does not start");
    return;
  }
  for (auto _ : state) {
    const double t = game.timeNext(kind);
    if (t < 0.0) {
      state.SkipWithError("no such frame came");
      return;
    }
    state.SetIterationTime(t);
  }
}

void BM_SongTick(benchmark::State& state) { timeFrames(state, FrameKind::Song); }
BENCHMARK(BM_SongTick)->Name("SongTick")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_BurstTick(benchmark::State& state) { timeFrames(state, FrameKind::Burst); }
BENCHMARK(BM_BurstTick)->Name("BurstTick")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4);

// The frame that loads a song and starts it (its pictures, its sound, the bursts' copies).
void BM_SongStartTick(benchmark::State& state) { timeFrames(state, FrameKind::SongStart); }
BENCHMARK(BM_SongStartTick)
    ->Name("SongStartTick")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6);

void BM_TraceTick(benchmark::State& state) { timeFrames(state, FrameKind::Trace); }
BENCHMARK(BM_TraceTick)->Name("TraceTick")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_SceneLoad(benchmark::State& state, const char* scene) {
  engine::setLogToStderr(false);
  real_game::Session game(SINGALONG_ASSETS_DIR);
  for (auto _ : state) benchmark::DoNotOptimize(engine::loadSceneFile(game.engine().resources(), scene));
}
BENCHMARK_CAPTURE(BM_SceneLoad, sceneMenu, "sceneMenu")
    ->Name("SceneLoad/sceneMenu")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, sceneGame, "sceneGame")
    ->Name("SceneLoad/sceneGame")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, sceneTraceo, "sceneTraceo")
    ->Name("SceneLoad/sceneTraceo")
    ->Unit(benchmark::kMillisecond);

// Whole songs, from the first song frame to the last: simulated seconds per wall-clock second.
void BM_SongSimulated(benchmark::State& state) {
  engine::setLogToStderr(false);
  real_game::Session game(SINGALONG_ASSETS_DIR);
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    while (game.step() != FrameKind::Song) {
    }
    const double from = game.engine().time().time;
    const auto t0 = std::chrono::steady_clock::now();
    while (game.inSong()) game.step();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += game.engine().time().time - from;
  }
  state.counters["realtime_factor"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["song_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SongSimulated)->Name("SongSimulated")->Unit(benchmark::kMillisecond)->Iterations(2);

// The most heap allocations one tick of each kind made over 20 simulated minutes of autoplay
// (songs, bursts and connect-the-dots visits), and how many ticks of the kind allocated at all.
void BM_AllocsPerTick(benchmark::State& state, FrameKind kind) {
  engine::setLogToStderr(false);
  real_game::Session game(SINGALONG_ASSETS_DIR);
  long most = 0;
  long allocating = 0;
  long seen = 0;
  for (auto _ : state) {
    const double end = game.engine().time().time + 1200.0;
    while (game.engine().time().time < end) {
      game.prepare();
      t_allocations = 0;
      t_counting = true;
      game.run();
      t_counting = false;
      if (game.kind() != kind) continue;
      ++seen;
      most = std::max(most, t_allocations);
      if (t_allocations > 0) ++allocating;
    }
  }
  state.counters["max"] = static_cast<double>(most);
  state.counters["ticks_allocating"] = static_cast<double>(allocating);
  state.counters["ticks"] = static_cast<double>(seen);
}
BENCHMARK_CAPTURE(BM_AllocsPerTick, Song, FrameKind::Song)->Name("AllocsPerTick/Song")->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocsPerTick, Burst, FrameKind::Burst)->Name("AllocsPerTick/Burst")->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocsPerTick, Trace, FrameKind::Trace)->Name("AllocsPerTick/Trace")->Iterations(1);
BENCHMARK_CAPTURE(BM_AllocsPerTick, SongEnd, FrameKind::SongEnd)
    ->Name("AllocsPerTick/SongEnd")
    ->Iterations(1);

}  // namespace
