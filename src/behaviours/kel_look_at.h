// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

// Turns its object on every fixed tick so that its local -y axis points at another object in the
// x-y plane. While that object is missing (never set, or destroyed) it logs "missing
// other_object" on every tick and leaves its rotation alone.
class KelLookAt : public engine::Component {
 public:
  engine::Handle<engine::Object> other_object;

 protected:
  void start() override;
  void fixedTick() override;

 private:
  // The object whose placement is followed, taken before the first tick. Kept as a handle so a
  // destroyed object is noticed instead of read.
  engine::Handle<engine::Object> other_object_transform;
};
