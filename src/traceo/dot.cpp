// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/dot.h"

#include <charconv>
#include <regex>
#include <string>

#include "engine/log.h"
#include "engine/object.h"

// Takes the dot's sequence number from its object's name. A name without digits, or with a number
// that does not fit, is logged and leaves the number as it was, 0 by default.
void Dot::start() {
  // The first run of decimal digits in the name ("Dot (12)" -> 12, "dot07" -> 7, "a1b22" -> 1).
  static const std::regex digits("\\d+");
  const std::string& name = object().name();
  std::smatch match;
  if (!std::regex_search(name, match, digits)) {
    engine::log("Dot: no number in the name \"" + name + "\"");
    return;
  }
  const std::string run = match.str();
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
  // On overflow from_chars leaves value untouched, so "Dot (2147483648)" is refused here, while
  // 2147483647 still fits.
  if (error != std::errc() || end != run.data() + run.size()) {
    engine::log("Dot: the number " + run + " in the name \"" + name + "\" is too large");
    return;
  }
  sequence_number = value;
}

#include "engine/registry.h"

REGISTER_COMPONENT(Dot);
