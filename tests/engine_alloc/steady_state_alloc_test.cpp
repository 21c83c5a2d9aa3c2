// SPDX-License-Identifier: GPL-3.0-or-later
// Steady-state frames must not touch the heap: this program counts every operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

#include "engine/audio_source.h"
#include "engine/draw_list.h"
#include "engine/line_renderer.h"
#include "engine/object_template.h"
#include "engine/prepared_copies.h"
#include "engine/registry.h"
#include "support/engine_fixture.h"
#include "support/listening_rig.h"
#include "support/real_game.h"

namespace {
std::atomic<long> g_allocations{0};
// Counted on the thread that runs the game only (the analytics worker is not a tick's work).
thread_local bool g_counting = false;
}  // namespace

// The replacements below pair malloc with free; GCC sees a `new` expression's memory reach free()
// once they are inlined and would call that a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Turns a little on every fixed tick, as the game's dancers do.
class Spinner : public engine::Component {
 protected:
  void fixedTick() override { transform().rotate(1.0f); }
  void frameTick() override { transform().setLocalScale({1.0f, 1.0f, 1.0f}); }
};

}  // namespace

REGISTER_COMPONENT(Spinner);

namespace {

TEST_F(EngineTest, SteadyStateFramesAllocateNothing) {
  load(R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "SkyBackground"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "rect": {"size": [300, 300]}, "components": [{"type": "Image", "sprite": "images/square"},
        {"type": "Button", "on_click": {"object": "/Music", "component": "AudioSource", "command": "play"}}]},
      {"name": "Spin", "rect": {}, "components": [{"type": "Spinner"}]},
      {"name": "Sparkles", "rect": {}, "components": [{"type": "ParticleSystem", "looping": true,
        "emission_rate": 30, "burst_count": 0, "max_particles": 50}]}]},
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/beep", "loop": true,
                                       "play_on_awake": true}]}]})");
  at("/Canvas/Spin").getComponent<Spinner>()->startRoutine([] { return engine::Wait::nextFrame(); });
  at("/Canvas/Spin").getComponent<Spinner>()->startRoutine([] { return engine::Wait::forSeconds(0.1f); });
  engine::DrawList list;
  auto frame = [&] {
    engine->frame();
    engine::buildDrawList(*engine, list);  // what a window draws every frame
  };
  for (int i = 0; i < 120; ++i) frame();  // warm up: everything started, every buffer at its size

  g_counting = true;
  // Through a volatile pointer, so an optimised build cannot drop the pair.
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(g_allocations.load(), 1) << "the counter sees allocations";
  g_allocations = 0;
  for (int i = 0; i < 300; ++i) {
    if (i % 50 == 0) engine->input().pointerMove({640.0f, 360.0f});
    frame();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

// Copies made ahead join the scene without touching the heap: a template's, and a scene object's
// brought up to its present state as it is taken.
TEST_F(EngineTest, TakingPreparedCopiesAllocatesNothing) {
  load(R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Live", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0]]}]},
      {"name": "Burst", "active": false, "rect": {}, "components": [{"type": "ParticleSystem", "burst_count": 5,
        "max_particles": 5}]}]}]})");
  engine::Object& canvas = at("/Canvas");
  engine::Object& live = at("/Canvas/Live");
  at("/Canvas/Burst").setActive(true);
  const auto burst =
      std::make_shared<const engine::ObjectTemplate>("burst", engine::copyTree(at("/Canvas/Burst")));
  at("/Canvas/Burst").setActive(false);
  engine::PreparedCopies line_copies;
  engine::PreparedCopies sparks;
  line_copies.prepare(live, 6, canvas);
  sparks.prepare(burst, 6, canvas);
  engine::DrawList list;
  for (int i = 0; i < 10; ++i) {
    engine->frame();
    engine::buildDrawList(*engine, list);
  }
  list.quads.reserve(list.quads.size() + 1000);

  g_counting = true;
  for (int i = 0; i < 6; ++i) {
    auto& line = *live.getComponent<engine::LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(1, {static_cast<float>(i), 1.0f, 0.0f});
    EXPECT_NE(line_copies.take(false), nullptr);
    EXPECT_NE(sparks.take(true), nullptr);
    engine->frame();
    engine::buildDrawList(*engine, list);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  g_allocations = 0;
}

// The real game played by autoplay for a quarter of an hour, each tick's allocations counted by
// the kind of tick.
struct Tally {
  long ticks = 0;
  long allocating = 0;
  long most = 0;
};

std::map<real_game::FrameKind, Tally> playAQuarterOfAnHour() {
  engine::setLogToStderr(false);
  std::map<real_game::FrameKind, Tally> tally;
  real_game::Session game(SINGALONG_ASSETS_DIR);
  EXPECT_TRUE(game.ok());
  if (!game.ok()) return tally;
  // Warm-up: the first song, so the buffers that grow once have grown.
  while (game.step() != real_game::FrameKind::Song) {
  }
  while (game.inSong()) game.step();
  while (game.engine().time().time < 900.0) {
    game.prepare();
    g_allocations = 0;
    g_counting = true;
    game.run();
    g_counting = false;
    Tally& t = tally[game.kind()];
    ++t.ticks;
    if (g_allocations > 0) ++t.allocating;
    t.most = std::max(t.most, g_allocations.load());
  }
  engine::setLogToStderr(true);
  return tally;
}

// One quarter hour of play, each kind of tick checked from the same tally: every song frame (each
// letter's first showing included: the song's pictures load with it), the burst tick (its 75
// copies are made with the song and only join the scene then), every connect-the-dots tracing
// frame (the one that fixes a segment included: the fixed lines are copied with the shape), and
// the tick of a song's last entry, which starts the menu buttons' slide back in.
TEST(RealGameAllocations, SongBurstTraceAndSongEndTicksAllocateNothing) {
  const std::map<real_game::FrameKind, Tally> tally = playAQuarterOfAnHour();
  for (const real_game::FrameKind k : {real_game::FrameKind::Song, real_game::FrameKind::Burst,
                                       real_game::FrameKind::Trace, real_game::FrameKind::SongEnd}) {
    const auto it = tally.find(k);
    if (it == tally.end()) {
      ADD_FAILURE() << real_game::kindName(k) << ": autoplay never came to such a tick";
      continue;
    }
    const Tally& t = it->second;
    EXPECT_EQ(t.allocating, 0) << real_game::kindName(k) << ": " << t.allocating << " of " << t.ticks
                               << " ticks allocated, up to " << t.most << " times";
  }
}

// Listening through a whole song, frame by frame as the game listens: the echo canceller fed the
// song, the pitch every 10 ms, the judge weighing the voice against the melody on time and a beat
// late.
TEST(ListeningAllocations, EveryFrameOfASongHeardAllocatesNothing) {
  listening_rig::Rig rig;
  ASSERT_TRUE(rig.ok());
  long allocating = 0;
  for (int frame = 1; frame <= 50 * 60; ++frame) {
    // The first second readies the canceller and the song's decoding.
    g_allocations = 0;
    g_counting = frame > 60;
    rig.frame(frame / 60.0);
    g_counting = false;
    if (g_allocations > 0) ++allocating;
  }
  EXPECT_EQ(allocating, 0) << "frames of listening that allocated";
  EXPECT_GT(rig.judge.namesSung(), 0u) << "the held note was heard on the names sung on it";
  engine::setLogToStderr(true);
}

}  // namespace
