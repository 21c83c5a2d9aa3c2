// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "platform/posix/posix.h"

namespace fs = std::filesystem;

namespace {

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("singalong_write_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes `bytes` to `path` on another thread; a write still waiting after five seconds is let
  // go by opening the pipe for it, so a fault fails the test instead of hanging it.
  bool writeWithin5s(const fs::path& path, const std::string& bytes, std::string& problem, bool& waited) {
    auto done = std::async(std::launch::async,
                           [&] { return platform::posix::writeFile(path.string(), bytes, problem); });
    waited = done.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (waited) {
      const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      const bool ok = done.get();
      if (reader >= 0) ::close(reader);
      return ok;
    }
    return done.get();
  }

  fs::path dir;
};

// The trace or a screenshot named after a pipe that nothing reads (a mistake, or a trap) is
// refused with its reason instead of holding the game forever; a pipe that is read takes it all.
TEST_F(WriteFileTest, APipeThatNothingReadsIsRefusedAtOnceAndOneThatIsReadTakesTheWhole) {
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string problem;
  bool waited = false;
  EXPECT_FALSE(writeWithin5s(pipe, "frame", problem, waited));
  EXPECT_FALSE(waited) << "the write waited for a reader";
  EXPECT_EQ(problem, "it is a pipe that nothing reads from");
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo) << "the pipe is left as it is";

  const std::string bytes(200000, 'x');  // more than a pipe holds at once
  auto read = std::async(std::launch::async, [&] {
    std::ifstream in(pipe, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  });
  // The reader opens the pipe first; until then the write is refused and tried again.
  bool ok = false;
  for (int i = 0; i < 500 && !ok; ++i) {
    ok = platform::posix::writeFile(pipe.string(), bytes, problem);
    if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ok) << problem;
  EXPECT_EQ(read.get().size(), bytes.size());
}

TEST_F(WriteFileTest, ReplacesALongerFileWhole) {
  const fs::path file = dir / "frame.png";
  std::string problem;
  ASSERT_TRUE(platform::posix::writeFile(file.string(), std::string(70000, 'a'), problem)) << problem;
  ASSERT_TRUE(platform::posix::writeFile(file.string(), "short", problem)) << problem;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "short");
}

}  // namespace
