// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/resources.h"

class ManagerBoard;

// One touch tile of the letter board: a press on it shows and says its letter or number. It shows
// that it is pressed while the finger is on it.
class BoardTile : public engine::Component {
 public:
  // The picture of the letter or number on the tile. Its vertical anchors give the height of the
  // sign; its width follows the picture, so a two-letter sign (CH, LL, RR, 10) is as tall as a
  // single letter and wider.
  engine::Handle<engine::Image> picture;

  // Set by the board when it makes the tile.
  engine::Handle<ManagerBoard> board;
  int side = 0;
  int index = 0;

  // Shows `sign` on the tile at the sign height, as wide as its picture's shape asks.
  void showSign(const engine::SpritePtr& sign);

  bool handlesPointer() const override { return true; }
  void pointerPressed() override;
  void pointerDragged(bool inside) override { pressed_ = inside; }
  void pointerEnded() override { pressed_ = false; }
  bool showsPressed() const override { return pressed_; }

 private:
  bool pressed_ = false;
};
