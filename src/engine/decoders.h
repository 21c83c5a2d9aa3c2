#pragma once

// The resource loader's decoders: PNG pictures and Ogg Vorbis sounds, from the bytes of a file.
// On the desktop and headless, Xiph's libvorbisfile and libpng (Debian's); in the browser build,
// the stb decoders behind the same functions.

#include <memory>
#include <string>

#include "engine/resources.h"

namespace engine {

// Limits past which a file is refused: far beyond any asset of the game, well below what would
// exhaust memory.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr int kMaxSoundChannels = 2;
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
inline constexpr double kMaxSoundSeconds = 15.0 * 60.0;

bool readPngSize(const std::string& bytes, int& width, int& height);
bool decodePng(const std::string& bytes, Pixels& out);

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds);
// The stream keeps the bytes alive while it reads them. `name` names the sound in the one line
// written when its decoding stops before the end of the file's audio (a cut or damaged file).
std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes, const std::string& name);

// Whether the Ogg file ends with a complete end-of-stream page (false for a cut file).
bool oggEndsCleanly(const std::string& bytes);

}  // namespace engine
