// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/autoplay.h"

#include "engine/services.h"

namespace engine {
namespace {
// The makers, registered once at static initialisation and never changed after.
std::vector<AutoplayDriverMaker>& makers() {
  static std::vector<AutoplayDriverMaker> m;
  return m;
}

// The run's drivers.
struct AutoplayRegistry {
  bool made = false;
  std::vector<AutoplayDriver> drivers;
};
}  // namespace

void addAutoplayDriver(AutoplayDriverMaker make) { makers().push_back(std::move(make)); }

const std::vector<AutoplayDriver>& autoplayDrivers() {
  AutoplayRegistry& run = services().get<AutoplayRegistry>();
  if (!run.made) {
    run.made = true;
    for (const AutoplayDriverMaker& make : makers()) run.drivers.push_back(make());
  }
  return run.drivers;
}

}  // namespace engine
