// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_limits.h"
#include "platform/posix/posix.h"

namespace fs = std::filesystem;
using engine::FileStatus;

namespace {

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("singalong_read_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

// Every byte of a file comes back, whatever its size against the read's pieces.
TEST_F(ReadFileTest, GivesEveryByteOfFilesOfAnySize) {
  for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 1024 * 1024 + 7}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const fs::path file = dir / std::to_string(size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    std::string out = "left over";
    EXPECT_EQ(platform::posix::readFile(file.string(), out, engine::kMaxSoundFileBytes), FileStatus::Ok)
        << size;
    EXPECT_TRUE(out == bytes) << size << " bytes read as " << out.size();
  }
  std::string out;
  EXPECT_EQ(platform::posix::readFile((dir / "none").string(), out, 1), FileStatus::Missing);
}

// A pipe would block the game until a writer comes and a device never ends: neither is read,
// nor a folder, and the answer comes at once (a pipe without a writer would hang this test).
TEST_F(ReadFileTest, RefusesWhatIsNotAPlainFileWithoutReadingIt) {
  const fs::path fifo = dir / "pipe.ogg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero_link = dir / "settings.json";
  fs::create_symlink("/dev/zero", zero_link);
  for (const fs::path& thing : {fifo, zero_link, fs::path("/dev/null"), dir}) {
    std::string out = "left over";
    EXPECT_EQ(platform::posix::readFile(thing.string(), out, engine::kMaxSoundFileBytes),
              FileStatus::NotPlain)
        << thing;
    EXPECT_EQ(out, "") << thing;
  }
}

// The ceiling holds before a byte is read: a sparse file of 8 GB costs nothing to refuse.
TEST_F(ReadFileTest, RefusesAFilePastItsCeilingBeforeReadingIt) {
  const fs::path huge = dir / "song.ogg";
  std::ofstream(huge).put('x');
  fs::resize_file(huge, std::uintmax_t{8} << 30);
  std::string out;
  EXPECT_EQ(platform::posix::readFile(huge.string(), out, engine::kMaxSoundFileBytes), FileStatus::TooLarge);
  EXPECT_EQ(out.capacity() < 1024u, true) << "nothing was read into memory";

  const fs::path file = dir / "ten";
  std::ofstream(file) << "0123456789";
  EXPECT_EQ(platform::posix::readFile(file.string(), out, 10), FileStatus::Ok);
  EXPECT_EQ(out, "0123456789");
  EXPECT_EQ(platform::posix::readFile(file.string(), out, 9), FileStatus::TooLarge);
  EXPECT_EQ(out, "");
}

// A file that holds more than its size said (it grew while it was read; the kernel's own files
// all say 0) is read to its end, and still never past the ceiling.
TEST_F(ReadFileTest, AFileLongerThanItsSizeSaidIsReadToItsEndWithinTheCeiling) {
  const std::string status = "/proc/self/status";
  struct stat info {};
  if (::stat(status.c_str(), &info) != 0 || info.st_size != 0) GTEST_SKIP() << "no /proc that says 0";
  std::string out;
  ASSERT_EQ(platform::posix::readFile(status, out, engine::kMaxSettingsFileBytes), FileStatus::Ok);
  EXPECT_NE(out.find("VmRSS"), std::string::npos) << out.size() << " bytes";
  EXPECT_EQ(platform::posix::readFile(status, out, 64), FileStatus::TooLarge);
  EXPECT_EQ(out, "");
}

}  // namespace
