// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

class Avatar;

// Keeps a shadow under its avatar: it follows the avatar's anchored x on every tick and stays at
// the avatar's lower edge as it was before the shadow's first tick (it does not rise with hops).
class Shadow : public engine::Component {
 public:
  engine::Handle<Avatar> avatar;

 protected:
  void start() override;
  void fixedTick() override;

 private:
  float base_y = 0.0f;
  bool has_base = false;
};
