#include "engine/autoplay.h"

namespace engine {
namespace {
AutoplayDriver& driver() {
  static AutoplayDriver d;
  return d;
}
}  // namespace

void setAutoplayDriver(AutoplayDriver d) { driver() = std::move(d); }

const AutoplayDriver& autoplayDriver() { return driver(); }

}  // namespace engine
