// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs saved in fuzz/corpus/<target>/ (seeds, and every crash, leak or hang a fuzzer
// found once) replayed through the fuzz targets in the sanitized debug build: a fault fixed
// stays fixed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> targetNames() {
  std::vector<std::string> names;
  for (const fuzz::Target& t : fuzz::targets()) names.emplace_back(t.name);
  return names;
}

class CorpusTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { fuzz::setUp(SINGALONG_ASSETS_DIR, SINGALONG_TEST_DATA_DIR); }
  static void TearDownTestSuite() { engine::setLogToStderr(true); }
};

TEST_P(CorpusTest, EverySavedInputRunsClean) {
  const fuzz::Target* target = fuzz::findTarget(GetParam().c_str());
  ASSERT_NE(target, nullptr);
  const fs::path folder = fs::path(SINGALONG_FUZZ_CORPUS_DIR) / GetParam();
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "each target keeps at least one input";
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusTest, ::testing::ValuesIn(targetNames()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
