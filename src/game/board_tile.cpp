/*
 * Passes a tile press to its board; without a live board it does nothing.
 */
#include "game/board_tile.h"

#include "game/manager_board.h"

void BoardTile::pointerPressed() {
  if (ManagerBoard* b = board.get()) b->touchTile(side, index);
}

#include "engine/registry.h"

REGISTER_COMPONENT(BoardTile, engine::field("picture", &BoardTile::picture));
