// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The most the game reads of a file of each kind, whole, into memory: far above any file it
// ships, well below what would exhaust a phone's memory. A file past its ceiling is refused
// before a byte of it is read, and so is anything that is not a plain file (a pipe would block
// the game, a device never end).

#include <cstddef>
#include <string>

#include "engine/platform.h"

namespace engine {

inline constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// Scenes, templates, the project file and the song catalog (the largest shipped is 25 kB).
inline constexpr std::size_t kMaxDataFileBytes = 1 * kMegabyte;
// Stored settings (a few hundred bytes) and the headless runner's scripts.
inline constexpr std::size_t kMaxSettingsFileBytes = kMegabyte / 4;
inline constexpr std::size_t kMaxScriptFileBytes = 1 * kMegabyte;
// Pictures (the largest shipped is 91 kB) and sounds (a song is half a megabyte; fifteen
// minutes of stereo Vorbis at a high quality fit).
inline constexpr std::size_t kMaxPictureFileBytes = 32 * kMegabyte;
inline constexpr std::size_t kMaxSoundFileBytes = 64 * kMegabyte;

// Why a file was not read, to follow its name in a log line: "is missing", "cannot be read",
// "is not a plain file …", "is over 4 MB, …".
std::string whyNotRead(FileStatus status, std::size_t max_bytes);

}  // namespace engine
