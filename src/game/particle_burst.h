// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "engine/canvas.h"
#include "engine/handle.h"
#include "engine/prepared_copies.h"
#include "engine/resources.h"

// The burst of a song's avatar entry: 75 copies of one particle template, each with its own start
// delay, place and size on the particle canvas. The copies are made ahead of the song (prepare),
// so the burst's tick makes none of its own; each template's particles start and remove
// themselves.
class ParticleBurst {
 public:
  static constexpr int COPIES = 75;

  // The templates (one is chosen for each burst) and the canvas the copies join.
  void attach(const std::vector<engine::TemplatePtr>* list_prefab_emit,
              engine::Handle<engine::Canvas> canvas);
  // Makes the copies of each template's next burst.
  void prepare();
  // One burst: the template (the first one time in two, else any), then each copy's delay, place
  // and size, all from the game's random generator in that order.
  void burst();

 private:
  engine::PreparedCopies& copiesOf(std::size_t template_index);

  const std::vector<engine::TemplatePtr>* templates_ = nullptr;
  engine::Handle<engine::Canvas> canvas_;
  // For each template, the copies of its next burst.
  std::vector<engine::PreparedCopies> copies_;
};
