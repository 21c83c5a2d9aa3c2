// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/tile_grid.h"

#include <algorithm>

TileGrid TileGrid::fit(int count, engine::Vec2 area, float max_pitch) {
  TileGrid best;
  best.count = count;
  if (count <= 0) return best;
  int best_empty = 0;
  for (int columns = 1; columns <= count; ++columns) {
    const int rows = (count + columns - 1) / columns;
    const int empty = columns * rows - count;
    const float pitch =
        std::min({area.x / static_cast<float>(columns), area.y / static_cast<float>(rows), max_pitch});
    // Of arrangements with cells of one size (as when the largest cell is reached) the one with
    // the fewest empty places is kept, then the one with the fewest columns: its rows are the
    // most even (ten numbers as two rows of five rather than four, four and two).
    if (pitch > best.pitch || (pitch == best.pitch && empty < best_empty)) {
      best.columns = columns;
      best.rows = rows;
      best.pitch = pitch;
      best_empty = empty;
    }
  }
  return best;
}

engine::Vec2 TileGrid::centre(int i) const {
  const int row = i / columns;
  const int in_row = row == rows - 1 ? count - row * columns : columns;
  const int column = i % columns;
  const float x = (static_cast<float>(column) - static_cast<float>(in_row - 1) * 0.5f) * pitch;
  const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * pitch;
  return {x, y};
}
