// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

class KelMono {
 public:
  KelMono() = delete;

  // KelGameObject::showMe on the object that carries `mono`; nothing for a missing component.
  static void showMe(engine::Component* mono, bool in_show_me);
};
