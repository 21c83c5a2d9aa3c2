// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "app/options.h"
#include "engine/log.h"

// The events of a trace file, one JSON object per line.
inline std::vector<nlohmann::json> readTraceFile(const std::string& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

// Runs the real game headless (the runner in this process) and returns its trace, one JSON
// object per event. `clock` fixes the local date and time, so random choices repeat.
inline std::vector<nlohmann::json> runHeadlessTrace(app::Options options, const std::string& clock) {
  const std::string trace = ::testing::TempDir() + "singalong_run_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
  options.trace_file = trace;
  long long ticks = 0;
  EXPECT_TRUE(app::parseIsoDateTime(clock, ticks)) << clock;
  options.clock_ticks = ticks;
  engine::setLogToStderr(false);
  EXPECT_EQ(app::runHeadless(options), 0);
  engine::setLogToStderr(true);
  std::vector<nlohmann::json> events = readTraceFile(trace);
  std::remove(trace.c_str());
  return events;
}
