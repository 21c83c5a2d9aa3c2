/*
 * Once started, a routine waits SPLASH_SECONDS on its first step, then opens the main scene on its
 * second and ends.
 */
#include "game/manager_menu.h"

#include "engine/engine.h"

void ManagerMenu::start() { startRoutine(gotoGame()); }

std::function<engine::Wait()> ManagerMenu::gotoGame() {
  return [waited = false]() mutable {
    if (!waited) {
      waited = true;
      return engine::Wait::forSeconds(SPLASH_SECONDS);
    }
    engine::loadScene("sceneGame");
    return engine::Wait::done();
  };
}

#include "engine/registry.h"

REGISTER_COMPONENT(ManagerMenu);
