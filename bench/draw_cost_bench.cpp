// SPDX-License-Identifier: GPL-3.0-or-later
// What each frame of the real game draws, as the GL renderer plans it (headless, no GL): in the
// menu and in a song at 1280x720, per frame on average, the quads of the draw list and those
// drawn, the draw calls, and the pixels covered and blended in screens (1 = every pixel once),
// the list's own figures beside them (what drawing the list as it stands would cover: the clear,
// the sky and every quad, all blended). The time is the planning's. The CPU these frames cost a
// software rasteriser is bench/draw_cost.sh's.
// Run: ./test --bench, or build/release/bench/bench_engine --benchmark_filter=DrawPlan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "engine/log.h"
#include "engine/media_checks.h"
#include "platform/gles2/draw_plan.h"
#include "support/real_game.h"

namespace {

using platform::gles2::DrawPlan;
using platform::gles2::QuadLook;

// Every picture has a texture of its own, opaque when its file says so.
class Looks {
 public:
  const std::vector<QuadLook>& of(const engine::DrawList& list) {
    looks_.clear();
    for (const engine::DrawQuad& q : list.quads) {
      if (q.sprite == nullptr) {
        looks_.push_back({0, true});
        continue;
      }
      auto [it, added] = known_.try_emplace(q.sprite->path);
      if (added) {
        it->second = {static_cast<unsigned>(known_.size()),
                      q.sprite->encoded != nullptr && engine::pngIsOpaque(*q.sprite->encoded)};
      }
      looks_.push_back(it->second);
    }
    return looks_;
  }

 private:
  std::map<std::string, QuadLook> known_;
  std::vector<QuadLook> looks_;
};

// Screens of the draw list as it stands: every quad's pixels on the screen, the sky and the clear.
double listedScreens(const engine::DrawList& list) {
  double pixels = list.screen.x * list.screen.y * (list.has_sky ? 2.0 : 1.0);
  for (const engine::DrawQuad& q : list.quads)
    pixels += platform::gles2::pixelsCovered(q.corners, list.screen);
  return pixels / (list.screen.x * list.screen.y);
}

void planFrames(benchmark::State& state, bool song) {
  engine::setLogToStderr(false);
  real_game::Session game(SINGALONG_ASSETS_DIR);
  if (!game.ok()) {
    state.SkipWithError("the game does not start");
    return;
  }
  if (song) {
    if (game.timeNext(real_game::FrameKind::Song) < 0.0) {
      state.SkipWithError("no song came");
      return;
    }
  } else {
    // The menu, without the autoplay's press: from the moment its buttons are in.
    while (game.engine().time().time < 2.5) game.engine().frame();
  }
  engine::DrawList list;
  list.quads.reserve(4096);
  Looks looks;
  DrawPlan plan;
  double listed = 0, drawn = 0, batches = 0, covered = 0, blended = 0, listed_screens = 0, cleared = 0;
  for (auto _ : state) {
    if (song) {
      game.step();
    } else {
      game.engine().frame();
    }
    engine::buildDrawList(game.engine(), list);
    const std::vector<QuadLook>& seen = looks.of(list);
    const auto t0 = std::chrono::steady_clock::now();
    platform::gles2::planFrame(list, seen, plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const double screen = list.screen.x * list.screen.y;
    listed += static_cast<double>(list.quads.size());
    drawn += static_cast<double>(plan.counts.quads);
    batches += static_cast<double>(plan.counts.batches);
    covered += plan.counts.covered / screen + (plan.counts.cleared ? 1.0 : 0.0);
    blended += plan.counts.blended / screen;
    cleared += plan.counts.cleared ? 1.0 : 0.0;
    listed_screens += listedScreens(list);
  }
  const auto average = [&](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["quads_listed"] = average(listed);
  state.counters["quads_drawn"] = average(drawn);
  state.counters["draw_calls"] = average(batches);
  state.counters["screens_listed"] = average(listed_screens);
  state.counters["screens_covered"] = average(covered);
  state.counters["screens_blended"] = average(blended);
  state.counters["cleared"] = average(cleared);
}

void BM_DrawMenu(benchmark::State& state) { planFrames(state, false); }
BENCHMARK(BM_DrawMenu)
    ->Name("DrawPlan/Menu")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

void BM_DrawSong(benchmark::State& state) { planFrames(state, true); }
BENCHMARK(BM_DrawSong)
    ->Name("DrawPlan/Song")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2400);

}  // namespace
