// SPDX-License-Identifier: GPL-3.0-or-later
// A window taken away under the game (another program destroys it, the X server goes) ends the
// run as a quit does, with one clear line instead of Xlib's report, the trace's end, and the
// status of no window; a stop signal ends a windowed run the same way as a headless one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/asset_copy.h"
#include "support/headless_run.h"
#include "support/virtual_display.h"

// Last: Xlib defines short macro names (None, Status, Bool).
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// Runs the game in a window on `display`, writing its trace and its stderr into `dir`.
pid_t startWindow(const std::string& display, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the GL and X libraries keep some memory to the end
    const std::string err = (dir / "stderr.txt").string();
    if (std::freopen(err.c_str(), "w", stderr) == nullptr) ::_exit(126);
    const std::string trace = (dir / "t.jsonl").string();
    ::execl(SINGALONG_BINARY, SINGALONG_BINARY, "--assets", SINGALONG_TEST_DATA_DIR, "--size", "320x180",
            "--trace", trace.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Waits until the game's window is up (GLFW's hidden helper window is there before it).
Window waitForWindow(Display* display) {
  for (int i = 0; i < 3000; ++i) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned int k = 0; k < count; ++k) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, children[k], &attributes) != 0 && attributes.map_state == IsViewable)
        found = children[k];
    }
    if (children != nullptr) XFree(children);
    if (found != 0) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

std::string text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game's exit status; a game still running after 30 s is killed (1009), so a run that does
// not end fails the test rather than hanging it.
int waitExit(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 3000; ++i) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return 1000 + SIGKILL;
}

TEST(WindowLostTest, AWindowDestroyedUnderTheGameEndsTheRunWithOneLine) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x;
  ASSERT_FALSE(x.name().empty());
  AssetCopy dir("window-lost");
  const pid_t game = startWindow(x.name(), dir.root());
  Display* display = XOpenDisplay(x.name().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = waitForWindow(display);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XDestroyWindow(display, window);
  XSync(display, False);
  EXPECT_EQ(waitExit(game), 5);
  XCloseDisplay(display);
  const std::string err = text(dir / "stderr.txt");
  EXPECT_NE(err.find("the window was lost"), std::string::npos) << err;
  EXPECT_EQ(err.find("X Error of failed request"), std::string::npos) << err;
  const auto events = readTraceFile((dir / "t.jsonl").string());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["ev"], "end");
}

TEST(WindowLostTest, AStopSignalEndsAWindowedRunAsAQuit) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x;
  ASSERT_FALSE(x.name().empty());
  AssetCopy dir("window-signal");
  const pid_t game = startWindow(x.name(), dir.root());
  Display* display = XOpenDisplay(x.name().c_str());
  ASSERT_NE(display, nullptr);
  ASSERT_NE(waitForWindow(display), 0u);
  XCloseDisplay(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(game, SIGTERM);
  EXPECT_EQ(waitExit(game), 128 + SIGTERM);
  const auto events = readTraceFile((dir / "t.jsonl").string());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["ev"], "end");
}

}  // namespace
