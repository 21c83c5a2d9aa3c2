// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/file_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/file_limits.h"
#include "platform/posix/posix.h"

namespace platform::capture {
namespace {

// Each byte goes through unsigned char first, as a plain char may be signed and a byte from 0x80
// up would spread ones over the higher bits. The bytes 80 3E 00 00 give 16000.
std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                            << 8);
}

}  // namespace

FileCapture::FileCapture(std::string path, std::function<double()> clock)
    : path_(std::move(path)), clock_(std::move(clock)) {}

bool FileCapture::parseWav(const std::string& b, std::vector<std::int16_t>& out, std::string& why) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    why = "is not a WAV file";
    return false;
  }
  bool format_ok = false;
  std::size_t at = 12;
  // Walks the chunks, each a four-letter id, a 32-bit size and a body. Ids other than the two
  // below are stepped over.
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = le32(b, at + 4);
    const std::size_t body = at + 8;
    // Compared with what remains rather than added to `body`, so a huge size cannot wrap round.
    // `body` is at most the file's size here.
    if (size > b.size() - body) {
      why = "is cut short";
      return false;
    }
    if (id == "fmt ") {
      // The size is tested first, so the reads up to byte 15 of the body stay inside the chunk.
      if (size < 16 || le16(b, body) != 1 || le16(b, body + 2) != 1 ||
          le32(b, body + 4) != static_cast<std::uint32_t>(engine::Microphone::kSampleRate) ||
          le16(b, body + 14) != 16) {
        why = "must be 16-bit PCM, mono, at " + std::to_string(engine::Microphone::kSampleRate) + " Hz";
        return false;
      }
      format_ok = true;
    } else if (id == "data") {
      if (!format_ok) {
        why = "has its samples before their format";
        return false;
      }
      // An odd last byte is left out. The first data chunk ends the parse, so whatever follows it
      // is not looked at.
      out.resize(size / 2);
      std::memcpy(out.data(), b.data() + body, out.size() * 2);  // little-endian, as the machine
      return true;
    }
    // Chunks start at even offsets: a body of 5 bytes at 20 is followed by a padding byte, and the
    // next chunk is at 26.
    at = body + size + (size & 1);
  }
  why = "has no samples";
  return false;
}

bool FileCapture::open(std::string& why) {
  if (open_) return true;
  std::string bytes;
  const engine::FileStatus status = posix::readFile(path_, bytes, engine::kMaxSoundFileBytes);
  if (status != engine::FileStatus::Ok) {
    why = path_ + " " + engine::whyNotRead(status, engine::kMaxSoundFileBytes);
    return false;
  }
  if (!parseWav(bytes, samples_, why)) {
    why = path_ + " " + why;
    return false;
  }
  // Reading starts at the clock's present time, not at the file's beginning: opened at 2 s, the
  // first sample handed over is 2 * kSampleRate.
  next_ = std::llround(clock_() * engine::Microphone::kSampleRate);
  open_ = true;
  return true;
}

void FileCapture::close() {
  // The samples are let go, so opening again reads the file anew.
  open_ = false;
  samples_.clear();
  samples_.shrink_to_fit();
}

std::size_t FileCapture::read(std::int16_t* out, std::size_t max) {
  if (!open_) return 0;
  const long long now = std::llround(clock_() * engine::Microphone::kSampleRate);
  // Past a second behind, what nobody read is gone, as a device's buffer would drop it.
  next_ = std::max(next_, now - engine::Microphone::kSampleRate);
  // If the clock has gone back, the count is 0 and next_ waits until the clock passes it again.
  const std::size_t count =
      static_cast<std::size_t>(std::clamp(now - next_, 0LL, static_cast<long long>(max)));
  const long long size = static_cast<long long>(samples_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const long long at = next_ + static_cast<long long>(i);
    // Outside the file, also at a clock time below zero, silence is handed over and counted like
    // any other sample.
    out[i] = at >= 0 && at < size ? samples_[static_cast<std::size_t>(at)] : std::int16_t{0};
  }
  // Moves on only by what was handed over, so samples beyond `max` come with the next call.
  next_ += static_cast<long long>(count);
  return count;
}

}  // namespace platform::capture
