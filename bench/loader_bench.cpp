// SPDX-License-Identifier: GPL-3.0-or-later
// The resource loader's costs on inputs at its limits: scenes nested to the deepest allowed
// (load time must grow about linearly with the number of objects, not with the cube of the
// depth) and decoding a whole song.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/scene_loader.h"
#include "platform/codecs/reference_decoders.h"

namespace {

std::string nestedScene(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "Level", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

void BM_ParseNestedScene(benchmark::State& state) {
  const std::string text = nestedScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::parseScene(text, "scenes/deep.json", "deep", false));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseNestedScene)->RangeMultiplier(2)->Range(32, 256)->Complexity();

void BM_DecodeSong(benchmark::State& state) {
  std::ifstream in(std::string(SINGALONG_ASSETS_DIR) + "/sounds/song_english_letters_slow.ogg",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto bytes = std::make_shared<const std::string>(text.str());
  std::vector<std::int16_t> piece(std::size_t{4096} * 2);
  for (auto _ : state) {
    std::unique_ptr<engine::SoundStream> s = platform::codecs::openOgg(bytes, "bench");
    long long frames = 0;
    for (int n = 0; s && (n = s->read(piece.data(), 4096)) > 0;) frames += n;
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(BM_DecodeSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
