// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Side constants shared by the game's components.
class Kel {
 public:
  Kel() = delete;

  static constexpr int SIDE_LEFT = 0;
  static constexpr int SIDE_RIGHT = 1;
};
