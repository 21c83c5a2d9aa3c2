// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/services.h"

#include <atomic>

#include "engine/engine.h"

namespace engine {
namespace {
// Set up before an engine exists (by boot or a test), and taken over by the next engine.
std::unique_ptr<Services>& nextRun() {
  static std::unique_ptr<Services> s = std::make_unique<Services>();
  return s;
}
}  // namespace

std::size_t Services::nextTypeNumber() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Services& services() { return Engine::exists() ? Engine::current().services() : *nextRun(); }

std::unique_ptr<Services> takeServicesForNextRun() {
  std::unique_ptr<Services> taken = std::move(nextRun());
  nextRun() = std::make_unique<Services>();
  return taken;
}

}  // namespace engine
