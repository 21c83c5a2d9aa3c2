// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a microphone in a room hears while the game plays: the song from the loudspeaker with
// the room's echo, and a child's voice near the device. Made from the shipped song and the
// singing in tests/data/singing (tools/make_singing.py), at the microphone's rate.
#include <speex/speex_resampler.h>
#include <vorbis/vorbisfile.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/microphone.h"

namespace room_mix {

constexpr int kRate = engine::Microphone::kSampleRate;

// An Ogg Vorbis file, mixed to mono, at kRate.
inline std::vector<float> decodeMono(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("cannot decode " + path);
  const vorbis_info* info = ov_info(&vf, -1);
  const int channels = info->channels;
  const int rate = static_cast<int>(info->rate);
  std::vector<std::int16_t> mono;
  std::array<char, 8192> buf{};
  int section = 0;
  long got = 0;
  while ((got = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, &section)) > 0) {
    const auto* s = reinterpret_cast<const std::int16_t*>(buf.data());
    for (long i = 0; i + channels <= got / 2; i += channels) {
      int sum = 0;
      for (int c = 0; c < channels; ++c) sum += s[i + c];
      mono.push_back(static_cast<std::int16_t>(sum / channels));
    }
  }
  ov_clear(&vf);
  std::vector<std::int16_t> out(
      mono.size() * static_cast<std::size_t>(kRate) / static_cast<std::size_t>(rate) + 64);
  if (rate != kRate) {
    int error = 0;
    SpeexResamplerState* r = speex_resampler_init(1, static_cast<spx_uint32_t>(rate), kRate, 5, &error);
    spx_uint32_t in_len = static_cast<spx_uint32_t>(mono.size());
    spx_uint32_t out_len = static_cast<spx_uint32_t>(out.size());
    speex_resampler_skip_zeros(r);
    speex_resampler_process_int(r, 0, mono.data(), &in_len, out.data(), &out_len);
    speex_resampler_destroy(r);
    out.resize(out_len);
  } else {
    out.assign(mono.begin(), mono.end());
  }
  std::vector<float> f(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) f[i] = static_cast<float>(out[i]) / 32768.0f;
  return f;
}

// A small room: the direct sound after 3 ms and a Schroeder reverberator (four combs, two
// all-passes) with a reverberation time of 0.4 s, half as loud as the direct sound.
inline std::vector<float> inRoom(const std::vector<float>& dry) {
  const double rt60 = 0.4;
  const std::array<int, 4> comb = {475, 593, 658, 699};  // 29.7 to 43.7 ms
  std::array<std::vector<float>, 4> combs;
  std::array<float, 4> gains{};
  for (std::size_t c = 0; c < 4; ++c) {
    combs[c].assign(static_cast<std::size_t>(comb[c]), 0.0f);
    gains[c] = static_cast<float>(std::pow(10.0, -3.0 * comb[c] / kRate / rt60));
  }
  std::array<std::vector<float>, 2> passes = {std::vector<float>(80), std::vector<float>(27)};
  const int direct = 48;
  std::vector<float> out(dry.size() + kRate / 2, 0.0f);
  std::array<std::size_t, 4> ci{};
  std::array<std::size_t, 2> pi{};
  for (std::size_t n = 0; n < out.size(); ++n) {
    const float x = n < dry.size() ? dry[n] : 0.0f;
    float wet = 0.0f;
    for (std::size_t c = 0; c < 4; ++c) {
      const float y = combs[c][ci[c]];
      combs[c][ci[c]] = x + gains[c] * y;
      ci[c] = (ci[c] + 1) % combs[c].size();
      wet += y;
    }
    wet *= 0.25f;
    for (std::size_t p = 0; p < 2; ++p) {
      const float delayed = passes[p][pi[p]];
      const float v = wet + 0.7f * delayed;
      passes[p][pi[p]] = v;
      pi[p] = (pi[p] + 1) % passes[p].size();
      wet = delayed - 0.7f * v;
    }
    const float d = n >= static_cast<std::size_t>(direct) && n - direct < dry.size() ? dry[n - direct] : 0.0f;
    out[n] = d + 0.5f * wet;
  }
  return out;
}

// Adds `part` × gain into `mix` from `at` seconds on.
inline void add(std::vector<float>& mix, const std::vector<float>& part, double at, float gain) {
  const long long start = std::llround(at * kRate);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const long long n = start + static_cast<long long>(i);
    if (n < 0) continue;
    if (static_cast<std::size_t>(n) >= mix.size()) mix.resize(static_cast<std::size_t>(n) + 1, 0.0f);
    mix[static_cast<std::size_t>(n)] += gain * part[i];
  }
}

// A quiet room's own noise, the same on every run.
inline void addNoise(std::vector<float>& mix, float level) {
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, level);
  for (float& s : mix) s += noise(random);
}

inline void writeWav(const std::string& path, const std::vector<float>& samples) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  const auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  const auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (const float s : samples) {
    const long v = std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::fclose(f);
}

}  // namespace room_mix
