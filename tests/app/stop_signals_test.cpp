// SPDX-License-Identifier: GPL-3.0-or-later
// A run stopped from outside (a terminal's Ctrl-C, a session's end, a service manager) ends as a
// quit does: the trace gets its end and every line before it, and the exit status tells the
// signal, as a shell reports it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/asset_copy.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// Starts the game on `command` and gives its process id.
pid_t start(const std::vector<std::string>& command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits until `file` exists (the run has opened it, after its signal handlers are in place).
bool appears(const fs::path& file, pid_t pid) {
  for (int i = 0; i < 2000; ++i) {
    if (fs::exists(file)) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(StopSignalsTest, EndsTheRunAsAQuitWithTheSignalsStatus) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    AssetCopy dir("signals");
    const fs::path trace = dir / "t.jsonl";
    const pid_t pid = start({SINGALONG_BINARY, "--headless", "--assets", SINGALONG_TEST_DATA_DIR,
                             "--duration", "100000", "--trace", trace.string()});
    ASSERT_TRUE(appears(trace, pid)) << strsignal(signal_number);
    // Long enough for many frames, fewer than the trace's buffer holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(pid, signal_number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(signal_number) << " took the default action";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number) << strsignal(signal_number);
    const auto events = readTraceFile(trace.string());
    ASSERT_GE(events.size(), 2u) << strsignal(signal_number);
    EXPECT_EQ(events.front()["ev"], "scene");
    EXPECT_EQ(events.back()["ev"], "end") << strsignal(signal_number);
    EXPECT_GT(events.back()["t"].get<double>(), 0.0);
  }
}

}  // namespace
