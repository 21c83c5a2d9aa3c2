// SPDX-License-Identifier: GPL-3.0-or-later
// The end marker's reach box, tested along the way the finger went between two ticks.
#include "traceo/reach_box.h"

#include <gtest/gtest.h>

namespace {

// Checks pathReachesBox against a table of straight paths around one box, so that a path crossing
// the box counts even when both its ends lie outside. Each row is run in both directions, and its
// text names the case when an expectation fails.
TEST(ReachBoxTest, APathCountsWhenAnyPartOfItIsStrictlyInsideTheBox) {
  struct Case {
    engine::Vec3 from, to;
    bool reached;
    const char* what;
  };
  // The box of half-width 0.75 about (10, 5).
  const Case cases[] = {
      {{0, 5, 0}, {20, 5, 0}, true, "a swipe right through it, starting and ending far outside"},
      {{10, -40, 0}, {10, 60, 0}, true, "a fast swipe up through it"},
      {{8, 3, 0}, {12, 7, 0}, true, "diagonally through its centre"},
      {{10, 5, 0}, {10, 5, 0}, true, "standing still inside"},
      {{10.7f, 5.7f, 3}, {10.7f, 5.7f, -3}, true, "z is not looked at"},
      {{0, 5, 0}, {9.24f, 5, 0}, false, "stopping short of it"},
      {{0, 5.75f, 0}, {20, 5.75f, 0}, false, "running along its top edge"},
      {{9.25f, 0, 0}, {9.25f, 9, 0}, false, "running along its left edge"},
      {{0, 5, 0}, {9.25f, 5, 0}, false, "ending exactly on its edge"},
      {{10.76f, 5, 0}, {10.76f, 5, 0}, false, "standing just outside"},
      {{8.5f, 7, 0}, {11.5f, 4, 0}, true, "across a corner, inside for a moment"},
      {{9, 6.5f, 0}, {10.5f, 5.0f, 0}, true, "ending just inside"},
      {{8.25f, 6.5f, 0}, {9.75f, 8.0f, 0}, false, "past a corner, outside all the way"},
  };
  for (const Case& c : cases) {
    // Centre and half-width put the edges at x 9.25 and 10.75, y 4.25 and 5.75. These values are
    // exact in float, so the rows lying on an edge test strictness, not rounding.
    EXPECT_EQ(pathReachesBox(c.from, c.to, {10, 5, 0}, 0.75f), c.reached) << c.what;
    // Swapping the ends must not change the answer; the row that ends on the edge now starts
    // there.
    EXPECT_EQ(pathReachesBox(c.to, c.from, {10, 5, 0}, 0.75f), c.reached) << c.what << ", backwards";
  }
}

}  // namespace
