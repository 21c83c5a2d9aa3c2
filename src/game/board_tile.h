#pragma once

#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"

class ManagerBoard;

// One touch tile of the letter board: a press on it shows and says its letter or number.
class BoardTile : public engine::Component {
 public:
  // The picture of the letter or number on the tile.
  engine::Handle<engine::Image> picture;

  // Set by the board when it makes the tile.
  engine::Handle<ManagerBoard> board;
  int side = 0;
  int index = 0;

  bool handlesPointer() const override { return true; }
  void pointerPressed() override;
};
