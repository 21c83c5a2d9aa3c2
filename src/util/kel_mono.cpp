// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_mono.h"

#include "engine/object.h"
#include "util/kel_game_object.h"

// Returns early for a null component, otherwise forwards its object to KelGameObject::showMe.
void KelMono::showMe(engine::Component* mono, bool in_show_me) {
  if (mono == nullptr) return;
  KelGameObject::showMe(&mono->object(), in_show_me);
}
