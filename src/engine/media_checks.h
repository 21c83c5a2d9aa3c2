// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the loader and every decoder check of an asset file without decoding it: a PNG's size,
// an Ogg Vorbis file's format and length, whether an Ogg file was cut short; and the one line
// told when a file cannot be decoded or a sound stops early. Plain byte reading with every
// offset checked, shared by all builds (the browser's decoders learn nothing else from us).

#include <string>
#include <string_view>

namespace engine {

// Limits past which a file is refused: far beyond any asset of the game, well below what would
// exhaust memory. A picture's side is held to 2048, the largest texture every OpenGL ES 2
// device takes; a few kilobytes of PNG can say 4096 x 4096, 64 MB decoded, and two dozen such
// letters would take a phone's page down.
inline constexpr int kMaxPictureSide = 2048;
inline constexpr int kMaxSoundChannels = 2;
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
inline constexpr double kMaxSoundSeconds = 15.0 * 60.0;

bool pictureSizeAllowed(int width, int height);
bool soundFormatAllowed(int channels, int sample_rate, double seconds);

// The size in a PNG's header; false when the bytes do not start as a PNG. The size is told even
// when it is past the limits (the caller says so).
bool readPngHeader(const std::string& bytes, int& width, int& height);

// Whether every pixel of a PNG is opaque by its format: grey, colour or palette pictures
// without a transparent colour (no tRNS chunk before the image data). False for pictures with
// an alpha channel, whatever their pixels, and for bytes that are not a whole PNG header: a
// renderer draws an opaque picture without blending.
bool pngIsOpaque(const std::string& bytes);

// The format of an Ogg Vorbis file (its identification header) and its length in frames (the
// position of its last complete, intact page); false when the bytes do not start as one, or
// its first page is damaged (its checksum does not hold).
struct OggVorbisHeader {
  int channels = 0;
  int sample_rate = 0;
  long long frames = 0;
};
bool readOggVorbisHeader(const std::string& bytes, OggVorbisHeader& out);

// Whether the Ogg file ends with a complete end-of-stream page (false for a cut file).
bool oggEndsCleanly(const std::string& bytes);

// "resources: cannot decode the <what> "<path>"", once per resource however often it is tried.
void reportUndecodable(std::string_view what, const std::string& path);
// One line per sound whose decoding stops before the end its file announced, once per sound.
void reportStoppedEarly(const std::string& name, double at_seconds);

}  // namespace engine
