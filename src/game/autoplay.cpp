// The headless runner's --autoplay: on the main screen's menu it taps the ABC and the 123 play
// button in turn, through the normal input path, as a child would.
#include "engine/autoplay.h"

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace {

// How long the menu stays up before the next tap, as a child takes a moment to choose.
constexpr double kMenuPauseSeconds = 1.5;

struct AutoplayState {
  double menu_ready_since = -1.0;
  bool next_is_123 = false;
};

bool ready(const engine::Object* o) {
  if (o == nullptr || !o->activeInHierarchy()) return false;
  const auto* b = o->getComponent<engine::Button>();
  return b != nullptr && b->interactable;
}

void drive(engine::Engine& engine, engine::AutoplayInput& input) {
  static AutoplayState s;
  if (!engine.hasScene() || engine.scene().name() != "sceneGame") {
    s.menu_ready_since = -1.0;
    return;
  }
  engine::Object* abc = engine.scene().findUnique("ButtonPlayAbc");
  engine::Object* b123 = engine.scene().findUnique("ButtonPlay123");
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
  AutoplayRegistrar() { engine::addAutoplayDriver(drive); }
};

const AutoplayRegistrar registrar;

}  // namespace
