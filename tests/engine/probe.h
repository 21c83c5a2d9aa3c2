// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

// A component that writes down every call the engine makes to it, as "<tag>:<hook>".
class Probe : public engine::Component {
 public:
  static std::vector<std::string>& calls();

  std::string tag;
  int count = 0;
  // An object reference and a component reference, for checking where each points after a copy.
  engine::Handle<engine::Object> other;
  engine::Handle<Probe> partner;
  std::vector<int> numbers;

  // Changes count without touching the log.
  void bump() { ++count; }
  void add(int n) { count += n; }

 protected:
  void awake() override { calls().push_back(tag + ":awake"); }
  void start() override { calls().push_back(tag + ":start"); }
  void fixedTick() override { calls().push_back(tag + ":fixed"); }
  void frameTick() override { calls().push_back(tag + ":frame"); }
  void onDestroy() override { calls().push_back(tag + ":destroy"); }
};
