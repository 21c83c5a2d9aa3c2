// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/arrow.h"

#include <cmath>

#include "engine/object.h"
#include "engine/transform.h"
#include "traceo/dot_end.h"
#include "traceo/dot_start.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

void Arrow::updateMe() {
  DotStart* start = dot_start.get();
  DotEnd* end = dot_end.get();
  if (start == nullptr || end == nullptr) return;
  const engine::Vec3 s = start->transform().position();
  const engine::Vec3 e = end->transform().position();
  transform().setPosition(s + (e - s) * position_percentage);
  // The rotation about z that turns (0, 1) onto S - E, the direction back to the start marker.
  const engine::Vec3 back = s - e;
  // Negating x makes counterclockwise angles positive: a start marker straight above the end gives
  // 0 degrees, one straight to its right gives -90.
  transform().setRotation(std::atan2(-back.x, back.y) * kDegreesPerRadian);
}

#include "engine/registry.h"

REGISTER_COMPONENT(Arrow, engine::field("position_percentage", &Arrow::position_percentage),
                   engine::field("dot_start", &Arrow::dot_start), engine::field("dot_end", &Arrow::dot_end));
