// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/services.h"

#include "engine/engine.h"

namespace engine {
namespace {
// Set up before an engine exists (by boot or a test), and taken over by the next engine.
std::unique_ptr<Services>& nextRun() {
  static std::unique_ptr<Services> s = std::make_unique<Services>();
  return s;
}
}  // namespace

Services& services() { return Engine::exists() ? Engine::current().services() : *nextRun(); }

std::unique_ptr<Services> takeServicesForNextRun() {
  std::unique_ptr<Services> taken = std::move(nextRun());
  nextRun() = std::make_unique<Services>();
  return taken;
}

}  // namespace engine
