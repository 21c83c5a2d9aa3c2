// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/routine.h"

// The splash scene's controller: shows the splash for one second, then opens the main scene.
class ManagerMenu : public engine::Component {
 public:
  static constexpr float SPLASH_SECONDS = 1.0f;

 protected:
  void start() override;

 private:
  std::function<engine::Wait()> gotoGame();
};
