// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_random.h"

#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/platform.h"
#include "engine/services.h"

namespace {

// The generator, one for the run: a service of the run, so it lives across the run's scene
// changes and a new run starts again from seed 0.
struct RandomSource {
  std::unique_ptr<std::mt19937> random;
};

// std::mt19937's output sequence is fixed by the standard, so every standard library yields the
// same numbers for a seed. The ranges are mapped here rather than through the standard
// distributions, whose results differ between libraries.
std::unique_ptr<std::mt19937>& generator() { return engine::services().get<RandomSource>().random; }

std::mt19937& ensureGenerator(int seed) {
  auto& random = generator();
  if (!random) random = std::make_unique<std::mt19937>(static_cast<std::uint32_t>(seed));
  return *random;
}

}  // namespace

float KelRandom::GetFloat() {
  std::mt19937& random = ensureGenerator(SEED);
  // 53 random bits make a double in [0, 1); the conversion rounds to nearest.
  const std::uint64_t high = random() >> 5;
  const std::uint64_t low = random() >> 6;
  const double value = static_cast<double>((high << 26) | low) * 0x1p-53;
  return static_cast<float>(value);
}

int KelRandom::GetInt(int max) {
  if (max < 0) {
    throw std::invalid_argument("KelRandom::GetInt: max must be at least 0, got " + std::to_string(max));
  }
  std::mt19937& random = ensureGenerator(SEED);
  // Multiply-and-shift maps 32 random bits onto [0, max); the draws that would make some results
  // more likely than others are rejected.
  const auto range = static_cast<std::uint32_t>(max);
  std::uint64_t product = static_cast<std::uint64_t>(random()) * range;
  if (range != 0 && static_cast<std::uint32_t>(product) < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (static_cast<std::uint32_t>(product) < threshold) {
      product = static_cast<std::uint64_t>(random()) * range;
    }
  }
  return static_cast<int>(product >> 32);
}

bool KelRandom::GetTrueFalse() { return GetInt(2) == 1; }

void KelRandom::SetSeed(int seed) {
  if (seed == 0) {
    const auto ticks = static_cast<std::uint64_t>(engine::localDateTimeTicks());
    seed = static_cast<int>(static_cast<std::uint32_t>(ticks & 0xffffffffu));
  }
  generator() = std::make_unique<std::mt19937>(static_cast<std::uint32_t>(seed));
}
