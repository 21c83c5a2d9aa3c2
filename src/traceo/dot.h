// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/component.h"

// One point of a dot picture. The number in its object's name is read before its first tick;
// the joining order comes from the child order, not from this number.
class Dot : public engine::Component {
 public:
  std::int32_t getSequenceNumber() const { return sequence_number; }

 protected:
  void start() override;

 private:
  std::int32_t sequence_number = 0;
};
