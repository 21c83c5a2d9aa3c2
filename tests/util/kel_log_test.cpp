// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"
#include "platform/headless/headless_platform.h"
#include "support/log_capture.h"

namespace {

// Runs the logger against a platform with a fixed call stack and compares the captured lines with
// exact text. SetUp swaps that platform in and TearDown puts the previous one back, so the tests
// see predictable stack lines. An error produces two lines, its text and then the stack, while a
// message produces one.
class KelLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_platform_ = engine::currentPlatform();
    engine::setCurrentPlatform(&platform_);
  }

  // Needed because platform_ is destroyed with the fixture; without this the engine would keep a
  // pointer to a dead object.
  void TearDown() override { engine::setCurrentPlatform(saved_platform_); }

  std::vector<std::string> lines() { return log_capture_.lines(); }

 private:
  // A platform whose call stack is a known text.
  struct StackPlatform : platform::headless::HeadlessPlatform {
    std::string callStack() const override { return "at Game.tick()\nat Engine.run()"; }
  } platform_;
  engine::Platform* saved_platform_ = nullptr;
  LogCapture log_capture_;
};

// The platform's frames, one a line, are joined into the one log line.
const std::string kStackLine = "<color=#8B0000>ERROR</color>    at Game.tick() <- at Engine.run()";

// An empty text is still logged, as empty brackets followed by its own stack line.
TEST_F(KelLogTest, ErrorWritesTaggedTextThenCallStack) {
  KelLog::Error("analytics failed");
  KelLog::Error("");
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "<color=#8B0000>ERROR</color>[analytics failed]\n",
                         kStackLine,
                         "<color=#8B0000>ERROR</color>[]\n",
                         kStackLine,
                     }));
}

TEST_F(KelLogTest, MessageWritesOneLineWithoutCallStack) {
  KelLog::Message("hello");
  EXPECT_EQ(lines(), std::vector<std::string>{"<color=#FFFFFF>MESSAGE</color>[hello]\n"});
}

// The report goes out in the form of an error, so it too is followed by the call stack.
TEST_F(KelLogTest, UnsupportedIdxReportsTheIndexInDecimal) {
  KelLog::UnsupportedIdx(7);
  KelLog::UnsupportedIdx(-12);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "<color=#8B0000>ERROR</color>[unsupported idx:7:]\n",
                         kStackLine,
                         "<color=#8B0000>ERROR</color>[unsupported idx:-12:]\n",
                         kStackLine,
                     }));
}

// Four threads with 50 calls each must give 200 text lines and 200 stack lines. How the threads
// interleave is not fixed, so the lines are counted and not compared in order.
TEST_F(KelLogTest, ErrorMayBeCalledFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 50;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kCalls; ++i) KelLog::Error("worker");
    });
  }
  // All writers must have finished before the lines are read, or the count could fall short.
  for (auto& thread : threads) thread.join();

  const auto written = lines();
  ASSERT_EQ(written.size(), static_cast<std::size_t>(2 * kThreads * kCalls));
  int text_lines = 0;
  for (const auto& line : written) {
    if (line == "<color=#8B0000>ERROR</color>[worker]\n") {
      ++text_lines;
    } else {
      // A line torn or mixed by two threads would match neither form and fail here.
      EXPECT_EQ(line, kStackLine);
    }
  }
  EXPECT_EQ(text_lines, kThreads * kCalls);
}

}  // namespace
