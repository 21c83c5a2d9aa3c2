// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe.h"

#include "engine/registry.h"

// Keeps the one list that every Probe hook appends to, made on first use, and registers Probe so
// scene files can set its fields and name its commands.
std::vector<std::string>& Probe::calls() {
  static std::vector<std::string> c;
  return c;
}

REGISTER_COMPONENT(Probe, engine::field("tag", &Probe::tag), engine::field("count", &Probe::count),
                   engine::field("other", &Probe::other), engine::field("partner", &Probe::partner),
                   engine::field("numbers", &Probe::numbers), engine::command("bump", &Probe::bump),
                   engine::command("add", &Probe::add));
