// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/vec.h"

// Rows and columns of equal square cells for `count` tiles in an area: the arrangement that gives
// the largest cells (at most `max_pitch` across; of equal cells, the fullest rows), row by row
// from the top, a short last row centred.
struct TileGrid {
  int count = 0;
  int columns = 1;
  int rows = 1;
  float pitch = 0.0f;  // cell size; a tile is the cell less its gap

  static TileGrid fit(int count, engine::Vec2 area, float max_pitch);
  // Centre of tile `i` relative to the area's centre, y up.
  engine::Vec2 centre(int i) const;
};
