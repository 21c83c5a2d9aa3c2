// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's --autoplay in the connect-the-dots scene: a finger presses the start
// marker, drags to the end marker over a few frames, lifts, and does it again for every
// segment, so a run goes through whole visits and back to the main screen.
#include <cstdint>
#include <vector>

#include "engine/autoplay.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "traceo/dot_end.h"
#include "traceo/dot_start.h"
#include "util/scene_names.h"

namespace {

constexpr int kDragFrames = 15;
constexpr int kHoldFrames = 4;
constexpr double kPauseSeconds = 0.6;  // between two segments, as a child looks for the next dot

struct Drag {
  int frame = -1;  // -1: finger up
  double idle_since = -1.0;
};

// The markers, looked up once per scene (shown and hidden ones: the manager shows and hides
// the same objects), so no frame scans the tree.
struct Markers {
  std::uint64_t scene_serial = 0;
  std::vector<engine::Handle<engine::Object>> starts;
  std::vector<engine::Handle<engine::Object>> ends;
};

template <class T>
void collect(engine::Engine& engine, std::vector<engine::Handle<engine::Object>>& out) {
  std::vector<T*> found;
  for (engine::Object* root : engine.scene().roots()) root->getComponentsInChildren(found, true);
  out.clear();
  for (T* c : found) out.push_back(c->object().handle());
}

engine::Object* firstShown(const std::vector<engine::Handle<engine::Object>>& list) {
  for (const auto& h : list) {
    engine::Object* o = h.get();
    if (o != nullptr && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

engine::Object* shown(Markers& m, engine::Engine& engine, bool start) {
  if (m.scene_serial != engine.sceneSerial()) {
    m.scene_serial = engine.sceneSerial();
    collect<DotStart>(engine, m.starts);
    collect<DotEnd>(engine, m.ends);
  }
  return firstShown(start ? m.starts : m.ends);
}

// What the driver keeps between frames: the markers found in the scene and the drag under way.
struct AutoplayState {
  Markers m;
  Drag d;
};

void drive(AutoplayState& s, engine::Engine& engine, engine::AutoplayInput& input) {
  Drag& d = s.d;
  if (!engine.hasScene() || engine.scene().name() != scene_names::TRACEO) {
    d = Drag();
    return;
  }
  engine::Object* from = shown(s.m, engine, true);
  engine::Object* to = shown(s.m, engine, false);
  const double now = engine.time().time;
  if (d.frame < 0) {
    if (from == nullptr || to == nullptr) {
      d.idle_since = -1.0;
      return;
    }
    if (d.idle_since < 0.0) d.idle_since = now;
    if (now - d.idle_since < kPauseSeconds) return;
    input.press(engine::Ui::screenPosition(engine, *from));
    d.frame = 0;
    return;
  }
  ++d.frame;
  if (to != nullptr && d.frame <= kDragFrames + kHoldFrames) {
    // Towards where the end marker is now, a step a frame, then a short hold on it.
    const engine::Vec2 target = engine::Ui::screenPosition(engine, *to);
    const engine::Vec2 here = from ? engine::Ui::screenPosition(engine, *from) : target;
    const float f = d.frame >= kDragFrames ? 1.0f : static_cast<float>(d.frame) / kDragFrames;
    input.moveTo(here + (target - here) * f);
    return;
  }
  input.release();
  d = Drag();
}

struct AutoplayRegistrar {
  AutoplayRegistrar() {
    engine::addAutoplayDriver([] {
      return [s = AutoplayState{}](engine::Engine& engine, engine::AutoplayInput& input) mutable {
        drive(s, engine, input);
      };
    });
  }
};

const AutoplayRegistrar registrar;

}  // namespace
