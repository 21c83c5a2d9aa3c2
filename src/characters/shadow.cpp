// SPDX-License-Identifier: GPL-3.0-or-later
#include "characters/shadow.h"

#include "characters/avatar.h"
#include "engine/object.h"
#include "engine/rect_transform.h"

// Keeps a shadow level with the lower edge its avatar had at the start: start() measures that edge
// once, and the ticks then copy just the avatar's x. Without a successful measurement the ticks
// leave the shadow where it is.
void Shadow::start() {
  Avatar* a = avatar.get();
  const engine::RectTransform* rt = a != nullptr ? a->object().rect() : nullptr;
  if (rt == nullptr) return;
  // The avatar's lower edge when its pivot is at its centre.
  base_y = rt->anchored_position.y + rt->size_delta.y * -0.5f;
  has_base = true;
}

void Shadow::fixedTick() {
  Avatar* a = avatar.get();
  const engine::RectTransform* followed = a != nullptr ? a->object().rect() : nullptr;
  engine::RectTransform* own = rect();
  if (!has_base || followed == nullptr || own == nullptr) return;
  own->anchored_position = {followed->anchored_position.x, base_y};
}

#include "engine/registry.h"

REGISTER_COMPONENT(Shadow, engine::field("avatar", &Shadow::avatar));
