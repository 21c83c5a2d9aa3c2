// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// Forwards placement and activity queries to the owning object, so `object_` must be set before
// they run, and wraps a plain step function in a LambdaRoutine to start it as a routine.
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

RectTransform* Component::rect() const { return object_->rect(); }

bool Component::isActiveAndEnabled() const { return enabled && object_->activeInHierarchy(); }

void Component::startRoutine(std::function<Wait()> step) {
  startRoutine(std::make_unique<LambdaRoutine>(std::move(step)));
}

}  // namespace engine
