// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/media_checks.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/log.h"

namespace engine {
namespace {

const unsigned char* data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t littleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::int64_t littleEndian64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<std::int64_t>(v);
}

// An Ogg page at `at`: its header, segment table and body all lie inside the bytes.
struct Page {
  std::size_t header = 0;  // bytes of header and segment table
  std::size_t body = 0;
};

bool pageAt(const std::string& bytes, std::size_t at, Page& page) {
  const std::size_t size = bytes.size();
  const unsigned char* p = data(bytes);
  if (at > size || size - at < 27 || std::memcmp(p + at, "OggS", 4) != 0 || p[at + 4] != 0) return false;
  const std::size_t segments = p[at + 26];
  if (size - at - 27 < segments) return false;
  std::size_t body = 0;
  for (std::size_t i = 0; i < segments; ++i) body += p[at + 27 + i];
  page.header = 27 + segments;
  if (size - at - page.header < body) return false;
  page.body = body;
  return true;
}

// The largest Ogg page: 27 header bytes, 255 lacing values, 255 × 255 body bytes.
constexpr std::size_t kMaxPage = 27 + 255 + 255 * 255;

// Whether a page's checksum holds (Ogg's CRC-32: polynomial 0x04c11db7, not reflected, over the
// page with its checksum field read as zeros), so that a damaged page is told apart from one
// whose values are only out of range: a damaged header is a damaged file, not a format to name.
bool pageIntact(const unsigned char* p, std::size_t at, const Page& page) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  const std::size_t size = page.header + page.body;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = i >= 22 && i < 26 ? 0 : p[at + i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xffu];
  }
  return crc == littleEndian32(p + at + 22);
}

}  // namespace

bool pictureSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool soundFormatAllowed(int channels, int sample_rate, double seconds) {
  return channels >= 1 && channels <= kMaxSoundChannels && sample_rate >= kMinSampleRate &&
         sample_rate <= kMaxSampleRate && seconds >= 0.0 && seconds <= kMaxSoundSeconds;
}

bool readPngHeader(const std::string& bytes, int& width, int& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24) return false;
  const unsigned char* p = data(bytes);
  if (std::memcmp(p, kSignature, 8) != 0 || bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
    return false;
  const std::uint32_t w = bigEndian32(p + 16);
  const std::uint32_t h = bigEndian32(p + 20);
  if (w > 0x7fffffffu || h > 0x7fffffffu) return false;  // not a PNG size
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool pngIsOpaque(const std::string& bytes) {
  int width = 0, height = 0;
  if (!readPngHeader(bytes, width, height) || bytes.size() < 33) return false;
  const unsigned char* p = data(bytes);
  const unsigned colour_type = p[25];
  if (colour_type != 0 && colour_type != 2 && colour_type != 3) return false;  // 4, 6: alpha
  // The chunks after the header, up to the image data: a transparent colour comes before it.
  std::size_t at = 33;
  while (bytes.size() - at >= 8) {
    const std::uint32_t length = bigEndian32(p + at);
    if (std::memcmp(p + at + 4, "tRNS", 4) == 0) return false;
    if (std::memcmp(p + at + 4, "IDAT", 4) == 0) return true;
    if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) return false;
    at += 8 + std::size_t{length} + 4;
  }
  return false;
}

bool readOggVorbisHeader(const std::string& bytes, OggVorbisHeader& out) {
  // The first page begins the stream and holds the 30-byte identification packet alone.
  Page first;
  if (!pageAt(bytes, 0, first)) return false;
  const unsigned char* p = data(bytes);
  if (!pageIntact(p, 0, first)) return false;
  if ((p[5] & 0x02) == 0 || first.body < 30 || p[27] < 30) return false;
  const unsigned char* id = p + first.header;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || littleEndian32(id + 7) != 0) return false;
  const std::uint32_t rate = littleEndian32(id + 12);
  if (id[11] == 0 || rate == 0 || rate > 0x7fffffffu || (id[29] & 1) == 0) return false;
  const std::uint32_t serial = littleEndian32(p + 14);
  // The length: the position of the last complete, intact page of that stream. A cut file's last
  // page is cut too, so the page before it counts, which starts within two page sizes of the end.
  const std::size_t size = bytes.size();
  const std::size_t lowest = size > 2 * kMaxPage ? size - 2 * kMaxPage : 0;
  long long frames = -1;
  for (std::size_t at = size >= 27 ? size - 27 : 0;; --at) {
    Page page;
    if (p[at] == 'O' && pageAt(bytes, at, page) && littleEndian32(p + at + 14) == serial &&
        pageIntact(p, at, page)) {
      const std::int64_t granule = littleEndian64(p + at + 6);
      if (granule >= 0) {
        frames = granule;
        break;
      }
    }
    if (at == lowest) break;
  }
  if (frames < 0) return false;
  out.channels = id[11];
  out.sample_rate = static_cast<int>(rate);
  out.frames = frames;
  return true;
}

bool oggEndsCleanly(const std::string& bytes) {
  // The last page starts within the largest page size of the end.
  const std::size_t size = bytes.size();
  if (size < 27) return false;
  const unsigned char* p = data(bytes);
  const std::size_t lowest = size > kMaxPage ? size - kMaxPage : 0;
  for (std::size_t at = size - 27;; --at) {
    Page page;
    if (p[at] == 'O' && pageAt(bytes, at, page) && at + page.header + page.body == size)
      return (p[at + 5] & 0x04) != 0;
    if (at == lowest) break;
  }
  return false;
}

namespace {

// True the first time `key` is told, however many threads tell it.
bool firstTelling(const std::string& key) {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> lock(mutex);
  return told.insert(key).second;
}

}  // namespace

void reportUndecodable(std::string_view what, const std::string& path) {
  if (!firstTelling(std::string(what) + ":" + path)) return;
  engine::log("resources: cannot decode the " + std::string(what) + " \"" + path + "\"");
}

void reportStoppedEarly(const std::string& name, double at_seconds) {
  if (!firstTelling("stops early:" + name)) return;
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", at_seconds);
  engine::log("resources: the sound \"" + name + "\" stops early, at " + at +
              " s: its file is cut short or damaged");
}

}  // namespace engine
