// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/vec.h"

// Whether the way a finger went between two ticks, the straight segment from `from` to `to`,
// passes through the open box of half-width `half` in x and in y around `centre` (z is not looked
// at). A point on the box's edge is outside, so a path that only touches the edge misses it; a
// path of any length that crosses the box is caught, however fast the swipe.
bool pathReachesBox(engine::Vec3 from, engine::Vec3 to, engine::Vec3 centre, float half);
