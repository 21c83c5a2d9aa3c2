// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/particle_burst.h"

#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/transform.h"
#include "util/kel_random.h"

// Scatters copies of one randomly chosen particle template over a canvas. prepare() fills a store
// of copies for each template ahead of time, and burst() takes from the store of the template it
// draws. The template list belongs to the caller and is read through a pointer, so it must outlive
// this object.
void ParticleBurst::attach(const std::vector<engine::TemplatePtr>* list_prefab_emit,
                           engine::Handle<engine::Canvas> canvas) {
  templates_ = list_prefab_emit;
  canvas_ = std::move(canvas);
}

// Grows the stores to match the template list on first need; `k` must be below the list's size.
engine::PreparedCopies& ParticleBurst::copiesOf(std::size_t k) {
  if (copies_.size() < templates_->size()) copies_.resize(templates_->size());
  return copies_[k];
}

void ParticleBurst::prepare() {
  engine::Canvas* canvas = canvas_.get();
  if (canvas == nullptr || templates_ == nullptr) return;
  for (std::size_t k = 0; k < templates_->size(); ++k)
    copiesOf(k).prepare((*templates_)[k], static_cast<std::size_t>(COPIES), canvas->object());
}

void ParticleBurst::burst() {
  if (templates_ == nullptr || templates_->empty()) return;
  int idx = 0;
  // The second draw can give the first template too: with three templates it comes 1/2 + 1/6, or
  // two times in three.
  if (KelRandom::GetInt(2) != 1) idx = KelRandom::GetInt(static_cast<int>(templates_->size()));
  const engine::TemplatePtr& prefab = (*templates_)[static_cast<std::size_t>(idx)];
  engine::Canvas* canvas = canvas_.get();
  if (!prefab || canvas == nullptr) return;
  // The copies made with the song join the canvas as they are; without them (a second burst of
  // the same template in one song) the store copies the template now.
  engine::PreparedCopies& copies = copiesOf(static_cast<std::size_t>(idx));
  if (copies.ready() == 0) copies.prepare(prefab, 0, canvas->object());
  for (int i = 0; i < COPIES; ++i) {
    engine::Object* made = copies.take(true);
    if (made == nullptr) return;
    engine::Object& copy = *made;
    auto* ps = copy.getComponent<engine::ParticleSystem>();
    // Drawn even when the copy has no particle system, so the random numbers that follow keep
    // their order.
    const float delay = 2.0f * KelRandom::GetFloat();
    if (ps != nullptr) ps->start_delay = delay;
    // Places are centred on the canvas origin: a draw of 0.25 gives x = 700 - 1400 = -700.
    const float x = KelRandom::GetFloat() * 2800.0f - 1400.0f;
    const float y = KelRandom::GetFloat() * 1600.0f - 800.0f;
    copy.transform().setLocalPosition({x, y, 0.0f});
    const float s = 100.0f + KelRandom::GetFloat() * 200.0f;
    copy.transform().setLocalScale({s, s, s});
  }
}
