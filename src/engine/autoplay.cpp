// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/autoplay.h"

namespace engine {
namespace {
std::vector<AutoplayDriver>& drivers() {
  static std::vector<AutoplayDriver> d;
  return d;
}
}  // namespace

void addAutoplayDriver(AutoplayDriver d) { drivers().push_back(std::move(d)); }

const std::vector<AutoplayDriver>& autoplayDrivers() { return drivers(); }

}  // namespace engine
