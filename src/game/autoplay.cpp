// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's --autoplay: on the main screen's menu it taps the ABC and the 123 play
// button in turn, through the normal input path, as a child would.
#include "engine/autoplay.h"

#include <cstdint>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "util/scene_names.h"

namespace {

// How long the menu stays up before the next tap, as a child takes a moment to choose.
constexpr double kMenuPauseSeconds = 1.5;

struct AutoplayState {
  double menu_ready_since = -1.0;
  bool next_is_123 = false;
  // The two buttons, looked up once per scene rather than every frame.
  std::uint64_t scene_serial = 0;
  engine::Handle<engine::Object> abc;
  engine::Handle<engine::Object> b123;
};

bool ready(const engine::Object* o) {
  if (o == nullptr || !o->activeInHierarchy()) return false;
  const auto* b = o->getComponent<engine::Button>();
  return b != nullptr && b->interactable;
}

engine::Handle<engine::Object> lookUp(engine::Engine& engine, const char* name) {
  engine::Object* o = engine.scene().findUnique(name);
  return o != nullptr ? o->handle() : engine::Handle<engine::Object>();
}

void drive(AutoplayState& s, engine::Engine& engine, engine::AutoplayInput& input) {
  if (!engine.hasScene() || engine.scene().name() != scene_names::GAME) {
    s.menu_ready_since = -1.0;
    return;
  }
  if (s.scene_serial != engine.sceneSerial()) {
    s.scene_serial = engine.sceneSerial();
    s.abc = lookUp(engine, object_names::BUTTON_PLAY_ABC);
    s.b123 = lookUp(engine, object_names::BUTTON_PLAY_123);
  }
  engine::Object* abc = s.abc.get();
  engine::Object* b123 = s.b123.get();
  if (!ready(abc) || !ready(b123)) {
    s.menu_ready_since = -1.0;
    return;
  }
  const double now = engine.time().time;
  if (s.menu_ready_since < 0.0) s.menu_ready_since = now;
  if (now - s.menu_ready_since < kMenuPauseSeconds) return;
  input.tap(s.next_is_123 ? *b123 : *abc);
  s.next_is_123 = !s.next_is_123;
  // The press lands on the next frame; wait a full pause before any further tap.
  s.menu_ready_since = now + 1.0;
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
