// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

// Class-wide flags of the game. The component sits in the main scene and does nothing itself.
class GlobalVars : public engine::Component {
 public:
  // When set, every load of the main scene announces itself and the app version in the log.
  static inline bool IS_DEBUG = false;
};
