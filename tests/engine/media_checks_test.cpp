// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/media_checks.h"

#include <gmock/gmock.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>

#include "platform/codecs/reference_decoders.h"
#include "support/file_bytes.h"

// The header readers give the browser build everything it knows of a file before the browser
// decodes it: they must agree with the reference decoders on every real file and never read past
// the bytes of a damaged one (the sanitizers watch).
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesUnder(const fs::path& root, const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  return out;
}

TEST(MediaChecks, HeadersAgreeWithTheReferenceDecodersOnEveryShippedFile) {
  int pictures = 0;
  for (const fs::path& file : filesUnder(SINGALONG_ASSETS_DIR, ".png")) {
    const std::string bytes = fileBytes(file);
    int w = 0, h = 0, ref_w = 0, ref_h = 0;
    ASSERT_TRUE(engine::readPngHeader(bytes, w, h)) << file;
    ASSERT_TRUE(platform::codecs::readPngSize(bytes, ref_w, ref_h)) << file;
    EXPECT_EQ(w, ref_w) << file;
    EXPECT_EQ(h, ref_h) << file;
    ++pictures;
  }
  int sounds = 0;
  for (const fs::path& file : filesUnder(SINGALONG_ASSETS_DIR, ".ogg")) {
    const std::string bytes = fileBytes(file);
    engine::OggVorbisHeader header;
    int channels = 0, rate = 0;
    double seconds = 0.0;
    ASSERT_TRUE(engine::readOggVorbisHeader(bytes, header)) << file;
    ASSERT_TRUE(platform::codecs::readOggInfo(bytes, channels, rate, seconds)) << file;
    EXPECT_EQ(header.channels, channels) << file;
    EXPECT_EQ(header.sample_rate, rate) << file;
    // The length the game uses is the header check's: libvorbisfile's own reckoning, which
    // seeks through the whole file, must agree with it.
    OggVorbis_File whole;
    ASSERT_EQ(ov_fopen(file.c_str(), &whole), 0) << file;
    EXPECT_EQ(header.frames, ov_pcm_total(&whole, -1)) << file;
    ov_clear(&whole);
    EXPECT_TRUE(engine::oggEndsCleanly(bytes)) << file;
    ++sounds;
  }
  EXPECT_GT(pictures, 50);
  EXPECT_GT(sounds, 10);
}

TEST(MediaChecks, PngHeadersThatAreNotPngsAreRefused) {
  const std::string good = fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "images/square.png");
  auto with = [&](std::size_t at, const std::string& bytes) {
    return good.substr(0, at) + bytes + good.substr(at + bytes.size());
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"cut inside the size", good.substr(0, 23)},
      {"another signature", with(1, "JPG")},
      {"a first chunk of another length", with(8, std::string("\0\0\0\x0e", 4))},
      {"a first chunk that is not IHDR", with(12, "IDAT")},
      {"a width past 2^31", with(16, std::string("\x80\0\0\0", 4))},
  };
  for (const auto& [name, bytes] : cases) {
    int w = 0, h = 0;
    EXPECT_FALSE(engine::readPngHeader(bytes, w, h)) << name;
  }
  int w = 0, h = 0;
  ASSERT_TRUE(engine::readPngHeader(fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "damaged/huge.png"), w, h));
  EXPECT_EQ(w, 5000) << "the size is told past the limits";
  EXPECT_FALSE(engine::pictureSizeAllowed(w, h));
}

// A picture's side is held to what every OpenGL ES 2 device takes as a texture: a small PNG
// saying 4096 x 4096 (64 MB decoded) in each letter's place would take the page down.
TEST(MediaChecks, PictureSidesPastTheSmallestTextureLimitAreRefused) {
  EXPECT_TRUE(engine::pictureSizeAllowed(2048, 2048));
  EXPECT_TRUE(engine::pictureSizeAllowed(1600, 847)) << "the largest shipped picture";
  for (const auto& [w, h] : {std::pair{4096, 4096}, {2049, 1}, {1, 2049}, {0, 10}, {10, -1}})
    EXPECT_FALSE(engine::pictureSizeAllowed(w, h)) << w << "x" << h;
}

// An opaque picture is drawn without blending: it must never be one with a transparent pixel.
TEST(MediaChecks, APictureIsOpaqueByItsFormatOnlyWhenNoPixelCanBeSeenThrough) {
  int opaque = 0;
  for (const fs::path& file : filesUnder(SINGALONG_ASSETS_DIR, ".png")) {
    const std::string bytes = fileBytes(file);
    if (!engine::pngIsOpaque(bytes)) continue;
    ++opaque;
    engine::Pixels pixels;
    ASSERT_TRUE(platform::codecs::decodePng(bytes, pixels)) << file;
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) ASSERT_EQ(pixels.rgba[i], 255) << file;
  }
  EXPECT_GE(opaque, 3) << "the connect-the-dots backgrounds are opaque pictures";
  EXPECT_TRUE(
      engine::pngIsOpaque(fileBytes(fs::path(SINGALONG_ASSETS_DIR) / "images/traceo/background_good.png")));
  EXPECT_FALSE(engine::pngIsOpaque(fileBytes(fs::path(SINGALONG_ASSETS_DIR) / "images/ui/ground.png")))
      << "a picture with an alpha channel";

  // A colour picture with a transparent colour, cut short, or damaged in its chunks.
  const std::string rgb = fileBytes(fs::path(SINGALONG_ASSETS_DIR) / "images/traceo/background_good.png");
  const std::string transparent = rgb.substr(0, 33) +
                                  std::string(
                                      "\0\0\0\x06"
                                      "tRNS"
                                      "\0\0\0\0\0\0"
                                      "\0\0\0\0",
                                      18) +
                                  rgb.substr(33);
  EXPECT_FALSE(engine::pngIsOpaque(transparent));
  EXPECT_FALSE(engine::pngIsOpaque(rgb.substr(0, 40)));
  EXPECT_FALSE(
      engine::pngIsOpaque(rgb.substr(0, 33) + std::string("\x7f\xff\xff\xfftEXt", 8) + rgb.substr(33)))
      << "a chunk longer than the file";
  EXPECT_FALSE(engine::pngIsOpaque(""));
}

TEST(MediaChecks, OggHeadersOfDamagedFiles) {
  const std::string good = fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "sounds/beep.ogg");
  engine::OggVorbisHeader whole;
  ASSERT_TRUE(engine::readOggVorbisHeader(good, whole));
  EXPECT_EQ(whole.channels, 1);

  auto flipped = [&](std::size_t at, unsigned char bits) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ bits);
    return bytes;
  };
  const std::size_t id = 27 + static_cast<unsigned char>(good[26]);  // the identification packet
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"empty", ""},
      {"a PNG", fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "images/square.png")},
      {"not the start of a stream", flipped(5, 0x02)},
      {"a page of another Ogg version", flipped(4, 0x01)},
      {"a packet that is not Vorbis", flipped(id + 1, 0x20)},
      {"a Vorbis version past 0", flipped(id + 7, 0x01)},
      {"no channels", std::string(good).replace(id + 11, 1, 1, '\0')},
      {"cut inside the first page", good.substr(0, 40)},
      // Damage in the first page, whatever value it leaves: the checksum does not hold.
      {"a damaged channel count", std::string(good).replace(id + 11, 1, 1, '\x07')},
      {"a damaged rate", flipped(id + 14, 0x40)},
  };
  for (const auto& [name, bytes] : refused) {
    engine::OggVorbisHeader header;
    EXPECT_FALSE(engine::readOggVorbisHeader(bytes, header)) << name;
  }

  // A damaged last page is passed over for the intact one before it.
  {
    std::string damaged = good;
    damaged[damaged.size() - 3] = static_cast<char>(damaged[damaged.size() - 3] ^ 0x5a);
    engine::OggVorbisHeader header;
    ASSERT_TRUE(engine::readOggVorbisHeader(damaged, header));
    EXPECT_LT(header.frames, whole.frames);
  }

  // A cut file's length is that of its last complete page: shorter, and it does not end cleanly.
  const std::string song = fileBytes(fs::path(SINGALONG_ASSETS_DIR) / "sounds/intro_loop.ogg");
  engine::OggVorbisHeader full;
  engine::OggVorbisHeader part;
  const std::string cut = song.substr(0, song.size() * 2 / 3);
  ASSERT_TRUE(engine::readOggVorbisHeader(song, full));
  ASSERT_TRUE(engine::readOggVorbisHeader(cut, part));
  EXPECT_LT(part.frames, full.frames);
  EXPECT_GT(part.frames, full.frames / 2);
  EXPECT_FALSE(engine::oggEndsCleanly(cut));

  // Every cut and many corruptions are read within their bytes, each giving a length no greater
  // than a page position can say.
  for (std::size_t at = 0; at < good.size(); at += 7) {
    engine::OggVorbisHeader header;
    if (engine::readOggVorbisHeader(good.substr(0, at), header)) {
      EXPECT_LE(header.frames, whole.frames);
    }
    (void)engine::readOggVorbisHeader(flipped(at, 0x5a), header);
    (void)engine::oggEndsCleanly(flipped(at, 0x5a));
  }
}

}  // namespace
