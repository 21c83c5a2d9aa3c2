// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/resources.h"

// Swaps the picture of the UI image on its own object on request.
class KelChangeImage : public engine::Component {
 public:
  void changeImage(engine::SpritePtr img);
};
