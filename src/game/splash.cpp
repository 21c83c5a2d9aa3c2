// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/splash.h"

#include "engine/engine.h"
#include "util/scene_names.h"

void ManagerMenu::start() { startRoutine(gotoGame()); }

std::function<engine::Wait()> ManagerMenu::gotoGame() {
  // Half way through the splash (its picture is up by then) the main scene is read ahead, so
  // its pictures are ready when the splash ends and its first frame only shows them.
  return [step = 0, started = 0.0]() mutable {
    engine::Engine& e = engine::Engine::current();
    switch (step++) {
      case 0:
        started = e.time().time;
        return engine::Wait::forSeconds(SPLASH_SECONDS / 2);
      case 1:
        e.preloadScene(scene_names::GAME);
        return engine::Wait::forSeconds(static_cast<float>(started + SPLASH_SECONDS - e.time().time));
      default:
        engine::loadScene(scene_names::GAME);
        return engine::Wait::done();
    }
  };
}

#include "engine/registry.h"

REGISTER_COMPONENT(ManagerMenu);
