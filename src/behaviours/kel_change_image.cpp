// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_change_image.h"

#include <utility>

#include "engine/graphic.h"
#include "engine/object.h"

// Looks up the image on the component's own object at each call and hands it the sprite; without
// an image nothing happens.
void KelChangeImage::changeImage(engine::SpritePtr img) {
  if (engine::Image* image = object().getComponent<engine::Image>()) image->setSprite(std::move(img));
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelChangeImage, engine::command("changeImage", &KelChangeImage::changeImage));
