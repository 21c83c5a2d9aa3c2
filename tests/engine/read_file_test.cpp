#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/posix.h"

namespace fs = std::filesystem;
using engine::FileStatus;

// Every byte of a file comes back, whatever its size against the read's pieces; things that are
// not plain files are read to their end or refused, never mistaken for a size.
TEST(ReadFileTest, GivesEveryByteOfFilesOfAnySize) {
  std::string name = "singalong_read_";
  name += std::to_string(::getpid());
  const fs::path dir = fs::temp_directory_path() / name;
  fs::create_directories(dir);
  for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 1024 * 1024 + 7}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const fs::path file = dir / std::to_string(size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    std::string out = "left over";
    EXPECT_EQ(platform::posix::readFile(file.string(), out), FileStatus::Ok) << size;
    EXPECT_TRUE(out == bytes) << size << " bytes read as " << out.size();
  }
  std::string out = "left over";
  EXPECT_EQ(platform::posix::readFile("/dev/null", out), FileStatus::Ok);
  EXPECT_EQ(out, "");
  EXPECT_EQ(platform::posix::readFile(dir.string(), out), FileStatus::Unreadable);
  EXPECT_EQ(platform::posix::readFile((dir / "none").string(), out), FileStatus::Missing);
  fs::remove_all(dir);
}
