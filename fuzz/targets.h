// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fuzz targets: each takes any bytes and must neither crash, leak, hang nor trip a
// sanitizer. libFuzzer drives them (fuzz/main.cpp); the test suite replays the saved inputs
// of fuzz/corpus/<name>/ through the same functions (tests/fuzz_corpus).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;
  void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, by name: scene, settings, script, options, strings, image, sound, project, play.
const std::vector<Target>& targets();
const Target* findTarget(const char* name);

// Once per process: quiet log, resources from the shipped assets (`assets_root`), and the test
// assets (`test_assets_root`) whose small scene the scripts of "play" run on.
void setUp(const char* assets_root, const char* test_assets_root);

}  // namespace fuzz
