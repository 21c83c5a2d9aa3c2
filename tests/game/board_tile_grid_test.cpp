// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board's grid: the largest cells for a count of tiles in an area, rows as even as
// the cells allow, a short last row centred.
#include <gtest/gtest.h>

#include "game/tile_grid.h"

namespace {

TEST(BoardTileGridTest, PicksTheLargestCellsAndOfEqualCellsTheFullestRows) {
  // The board's tile areas (design units) on a 16:9, a 16:10 and a 4:3 screen; 440 is the
  // largest cell the board allows.
  struct Case {
    int count;
    engine::Vec2 area;
    int columns, rows;
    float pitch;
  };
  const Case cases[] = {
      {30, {2724, 980}, 10, 3, 272.4f},  // Spanish letters on a 16:9 screen
      {26, {2724, 980}, 9, 3, 302.7f},   // English and German letters
      {30, {2680, 1480}, 8, 4, 335.0f},  // Spanish letters on a 4:3 screen
      {10, {2724, 980}, 5, 2, 440.0f},
      // Three rows of four reach the largest cell as well, but leave two places empty.
      {10, {2680, 1480}, 5, 2, 440.0f},
      {1, {2680, 1480}, 1, 1, 440.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " tiles in " + std::to_string(c.area.x) + " x " +
                 std::to_string(c.area.y));
    const TileGrid g = TileGrid::fit(c.count, c.area, 440.0f);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_NEAR(g.pitch, c.pitch, 0.1f);
  }
  EXPECT_EQ(TileGrid::fit(0, {2680, 1480}, 440.0f).pitch, 0.0f) << "no tiles, no cells";
}

TEST(BoardTileGridTest, RowsRunFromTheTopAndAShortLastRowIsCentred) {
  const TileGrid g = TileGrid::fit(26, {2724, 980}, 440.0f);  // 9, 9 and 8
  ASSERT_EQ(g.columns, 9);
  const float p = g.pitch;
  EXPECT_FLOAT_EQ(g.centre(0).x, -4.0f * p);
  EXPECT_FLOAT_EQ(g.centre(0).y, p);
  EXPECT_FLOAT_EQ(g.centre(8).x, 4.0f * p);
  EXPECT_FLOAT_EQ(g.centre(9).y, 0.0f);
  EXPECT_FLOAT_EQ(g.centre(18).x, -3.5f * p) << "the last row of eight sits in the middle";
  EXPECT_FLOAT_EQ(g.centre(25).x, 3.5f * p);
  EXPECT_FLOAT_EQ(g.centre(25).y, -p);
}

}  // namespace
