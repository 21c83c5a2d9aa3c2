// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// A folder of the running test's own (named after the test and its process, since CTest runs
// tests side by side), removed when it goes: empty, or a copy of the game's assets (or of a test's
// own folder) whose files are then replaced, added or removed. Copies, not links: the loader
// refuses files whose real place is outside the assets root.
class AssetCopy {
 public:
  // An empty folder.
  explicit AssetCopy(const std::string& purpose) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("singalong_" + purpose + "_" + test + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  // Everything of `from`, or only the entries named in `only` ("scenes", "songs.json").
  AssetCopy(const std::string& purpose, const std::filesystem::path& from,
            std::initializer_list<const char*> only = {})
      : AssetCopy(purpose) {
    if (only.size() == 0) {
      std::filesystem::copy(from, root_, std::filesystem::copy_options::recursive);
      return;
    }
    for (const char* entry : only)
      std::filesystem::copy(from / entry, root_ / entry, std::filesystem::copy_options::recursive);
  }
  ~AssetCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  AssetCopy(const AssetCopy&) = delete;
  AssetCopy& operator=(const AssetCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::string str() const { return root_.string(); }
  std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

  // Writes a file (its folders made as needed).
  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  // Puts a copy of `file` at `relative`, over what is there.
  void put(const std::filesystem::path& file, const std::string& relative) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::filesystem::copy_file(file, root_ / relative, std::filesystem::copy_options::overwrite_existing);
  }
  void remove(const std::string& relative) const { std::filesystem::remove_all(root_ / relative); }

 private:
  std::filesystem::path root_;
};
