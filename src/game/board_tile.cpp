// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/board_tile.h"

#include "engine/rect_transform.h"
#include "game/manager_board.h"

void BoardTile::pointerPressed() {
  pressed_ = true;
  if (ManagerBoard* b = board.get()) b->touchTile(side, index);
}

void BoardTile::showSign(const engine::SpritePtr& sign) {
  engine::Image* image = picture.get();
  if (image == nullptr) return;
  image->setSprite(sign);
  engine::RectTransform* r = image->rect();
  if (r == nullptr || !sign || sign->height <= 0) return;
  // The tile is square: a sign h of its height tall and of aspect a is h * a of its width wide.
  const float height = r->anchor_max.y - r->anchor_min.y;
  const float aspect = static_cast<float>(sign->width) / static_cast<float>(sign->height);
  const float half_width = 0.5f * height * aspect;
  r->anchor_min.x = 0.5f - half_width;
  r->anchor_max.x = 0.5f + half_width;
}

#include "engine/registry.h"

REGISTER_COMPONENT(BoardTile, engine::field("picture", &BoardTile::picture));
