/*
 * Checks and decodes PNG pictures and Ogg Vorbis sounds held in memory, using stb under Emscripten
 * and libpng with libvorbisfile elsewhere; both branches define the same functions. The info
 * functions report size or format and apply the limits, decodePng fills RGBA pixels, and openOgg
 * returns a stream that decodes piece by piece as read() is called. A stream keeps its encoded
 * bytes alive, and when it ends on a file found cut short or damaged, that is logged once per
 * sound name.
 */
#include "engine/decoders.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <stb/stb_image.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#else
#include <png.h>
#include <vorbis/vorbisfile.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SINGALONG_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SINGALONG_ADDRESS_SANITIZER 1
#endif
#if defined(SINGALONG_ADDRESS_SANITIZER) && !defined(__EMSCRIPTEN__)
// Debian's libvorbisfile 1.3.7 loses 8 bytes (a list of stream serial numbers) inside
// ov_open_callbacks on some damaged files, which it then opens or refuses normally. The loss is
// in the library, not in how it is called, and a damaged file is opened once (failed loads are
// remembered), so it cannot grow. The leak checker of sanitized builds (tests, fuzzers) is told;
// the input that shows it: fuzz/corpus/sound/leak-serialno-1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
#endif

namespace engine {
namespace {

bool sizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// The comparisons on seconds are false for NaN, so a length that is not a number is refused too.
bool formatAllowed(int channels, int sample_rate, double seconds) {
  return channels >= 1 && channels <= kMaxSoundChannels && sample_rate >= kMinSampleRate &&
         sample_rate <= kMaxSampleRate && seconds >= 0.0 && seconds <= kMaxSoundSeconds;
}

// One line per sound whose decoding stops early, however often it is played.
void reportStoppedEarly(const std::string& name, double at_seconds) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  {
    // The set is shared by all streams, so the lock covers the lookup and insertion; it is
    // released before the line is formatted and logged.
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(name).second) return;
  }
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", at_seconds);
  log("resources: the sound \"" + name + "\" stops early, at " + at + " s: its file is cut short or damaged");
}

const unsigned char* data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

#ifdef __EMSCRIPTEN__

// stb takes lengths as int, so this must hold before a size is cast for it.
bool fitsInt(const std::string& bytes) { return bytes.size() < static_cast<std::size_t>(INT_MAX); }

class OggStream : public SoundStream {
 public:
  OggStream(std::shared_ptr<const std::string> bytes, stb_vorbis* vorbis, std::string name)
      : bytes_(std::move(bytes)),
        vorbis_(vorbis),
        info_(stb_vorbis_get_info(vorbis)),
        name_(std::move(name)),
        cut_(!oggEndsCleanly(*bytes_)) {}
  // The decoder reads straight from the memory of bytes_. It is closed here, before the members
  // are destroyed.
  ~OggStream() override { stb_vorbis_close(vorbis_); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  int channels() const override { return info_.channels; }
  int sampleRate() const override { return static_cast<int>(info_.sample_rate); }
  int read(std::int16_t* out, int frames) override {
    if (frames <= 0 || ended_) return 0;
    // stb is given the room in single samples but returns frames: for 1024 stereo frames it is
    // told 2048 and returns at most 1024.
    const int n =
        stb_vorbis_get_samples_short_interleaved(vorbis_, info_.channels, out, frames * info_.channels);
    decoded_ += n;
    if (n == 0) {
      ended_ = true;
      if (cut_) reportStoppedEarly(name_, static_cast<double>(decoded_) / info_.sample_rate);
    }
    return n;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  stb_vorbis* vorbis_;
  stb_vorbis_info info_;
  std::string name_;
  bool cut_;
  bool ended_ = false;
  long long decoded_ = 0;
};

#else

// libvorbisfile reads the encoded bytes in memory through these callbacks.
struct MemorySource {
  std::shared_ptr<const std::string> bytes;
  std::size_t pos = 0;
};

// Works like fread: copies whole items and returns their count. With size 4, count 10 and 18 bytes
// left, n is min(10, 4) = 4, so 16 bytes are copied and pos moves by 16.
std::size_t sourceRead(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemorySource*>(source);
  if (size == 0 || count == 0) return 0;
  const std::size_t left = s->bytes->size() - s->pos;
  const std::size_t n = std::min(count, left / size);
  std::memcpy(ptr, s->bytes->data() + s->pos, n * size);
  s->pos += n * size;
  return n;
}

int sourceSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemorySource*>(source);
  const auto size = static_cast<ogg_int64_t>(s->bytes->size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->pos);
  if (whence == SEEK_END) base = size;
  // Bounding the offset first keeps base + offset from overflowing. The end itself is a valid
  // position, but nothing past it, so the subtraction in sourceRead cannot wrap.
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > size) return -1;
  s->pos = static_cast<std::size_t>(to);
  return 0;
}

long sourceTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// The close callback is null because MemorySource holds the bytes through its shared_ptr and there
// is nothing else to close.
const ov_callbacks kCallbacks = {sourceRead, sourceSeek, nullptr, sourceTell};

// An opened Vorbis file; every link of a chained file must share the first one's format.
class VorbisFile {
 public:
  explicit VorbisFile(std::shared_ptr<const std::string> bytes) : source_{std::move(bytes), 0} {
    open_ = ov_open_callbacks(&source_, &file_, nullptr, 0, kCallbacks) == 0;
    if (!open_) return;
    const vorbis_info* first = ov_info(&file_, 0);
    if (first == nullptr) {
      // Each failure after a successful open clears the file and resets open_, so that the
      // destructor does not clear it a second time.
      open_ = false;
      ov_clear(&file_);
      return;
    }
    channels_ = first->channels;
    rate_ = static_cast<int>(first->rate);
    // Link 0 sets the format. OggStream::read uses one frame size for the whole sound, so a link
    // with another channel count would break its arithmetic.
    for (long link = 1; link < ov_streams(&file_); ++link) {
      const vorbis_info* v = ov_info(&file_, static_cast<int>(link));
      if (v == nullptr || v->channels != channels_ || v->rate != first->rate) {
        open_ = false;
        ov_clear(&file_);
        return;
      }
    }
    frames_ = ov_pcm_total(&file_, -1);
    if (frames_ < 0) {
      open_ = false;
      ov_clear(&file_);
    }
  }
  ~VorbisFile() {
    if (open_) ov_clear(&file_);
  }
  // libvorbisfile keeps the address of source_ inside file_, so a copied object would still read
  // through the original's source.
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  bool open() const { return open_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  double seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }
  long long frames() const { return frames_; }
  OggVorbis_File& file() { return file_; }
  const std::string& bytes() const { return *source_.bytes; }

 private:
  MemorySource source_;
  OggVorbis_File file_{};
  bool open_ = false;
  int channels_ = 0;
  int rate_ = 0;
  ogg_int64_t frames_ = 0;
};

class OggStream : public SoundStream {
 public:
  // file_ is declared before cut_, so it already holds the file when cut_ is computed from its
  // bytes.
  OggStream(std::unique_ptr<VorbisFile> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)), cut_(!oggEndsCleanly(file_->bytes())) {}

  int channels() const override { return file_->channels(); }
  int sampleRate() const override { return file_->rate(); }
  int read(std::int16_t* out, int frames) override {
    if (frames <= 0 || ended_) return 0;
    frames = std::min(frames, 1 << 20);  // keeps the byte count below INT_MAX
    // A damaged file may decode to more than its length says: the game was told that length
    // (its timeline follows it), so the sound ends there.
    const long long left = file_->frames() - decoded_;
    if (left <= 0) {
      finish();
      return 0;
    }
    frames = static_cast<int>(std::min<long long>(frames, left));
    const int frame_bytes = 2 * file_->channels();
    char* to = reinterpret_cast<char*>(out);
    int want = frames * frame_bytes;
    int got = 0;
    int errors = 0;
    // ov_read may return fewer bytes than asked for, so the loop goes on until the request is
    // filled or the stream ends.
    while (want > 0) {
      int link = 0;
      // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
      const long n = ov_read(&file_->file(), to + got, want, 0, 2, 1, &link);
      // One call skips up to 63 holes; the 64th falls through to the branch below and ends the
      // stream, which bounds the loop on a badly damaged file.
      if (n == OV_HOLE && ++errors < 64) {
        damaged_ = true;  // a gap in the data: decoding goes on after it
        continue;
      }
      if (n <= 0) {
        damaged_ = damaged_ || n < 0;
        finish();
        break;
      }
      got += static_cast<int>(n);
      want -= static_cast<int>(n);
    }
    // Frames decoded before an end or error are still handed out; ended_ makes the next call
    // return 0.
    const int read_frames = got / frame_bytes;
    decoded_ += read_frames;
    return read_frames;
  }

 private:
  void finish() {
    ended_ = true;
    if (cut_ || damaged_) reportStoppedEarly(name_, static_cast<double>(decoded_) / file_->rate());
  }

  std::unique_ptr<VorbisFile> file_;
  std::string name_;
  bool cut_;
  bool damaged_ = false;
  bool ended_ = false;
  long long decoded_ = 0;
};

#endif

}  // namespace

// Searches backwards for a page whose own header says it ends exactly where the bytes end, then
// returns whether that page is marked as the last of its stream. A file cut in the middle of a
// page has no such page and gives false.
bool oggEndsCleanly(const std::string& bytes) {
  // The last page starts within the largest page size (27 + 255 + 255 × 255 bytes) of the end.
  const std::size_t size = bytes.size();
  const unsigned char* p = data(bytes);
  const std::size_t lowest = size > 65307 ? size - 65307 : 0;
  // The loop condition only keeps out input shorter than a page header. The break at lowest is
  // what ends the search, before the unsigned position could wrap below 0.
  for (std::size_t at = size >= 27 ? size - 27 : 0; size >= 27; --at) {
    if (std::memcmp(p + at, "OggS", 4) == 0 && at + 27 <= size) {
      // Byte 26 counts the segments, and the table after it lists their sizes. A page at 100 with
      // segments of 255 and 45 bytes ends at 100 + 27 + 2 + 300 = 429. The letters OggS occurring
      // by chance inside sound data normally fail this size match, and the search goes on.
      const std::size_t segments = p[at + 26];
      if (at + 27 + segments <= size) {
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += p[at + 27 + i];
        if (at + 27 + segments + body == size) return (p[at + 5] & 0x04) != 0;
      }
    }
    if (at == lowest) break;
  }
  return false;
}

#ifdef __EMSCRIPTEN__

// The size is written before it is tested, so a picture refused for its size still reports it.
bool readPngSize(const std::string& bytes, int& width, int& height) {
  int channels = 0;
  return fitsInt(bytes) &&
         stbi_info_from_memory(data(bytes), static_cast<int>(bytes.size()), &width, &height, &channels) !=
             0 &&
         sizeAllowed(width, height);
}

bool decodePng(const std::string& bytes, Pixels& out) {
  int width = 0;
  int height = 0;
  // Checking the header first refuses an oversized picture before its pixels are decoded.
  if (!readPngSize(bytes, width, height)) return false;
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, so the result is width *
  // height * 4 bytes.
  unsigned char* pixels = stbi_load_from_memory(data(bytes), static_cast<int>(bytes.size()), &out.width,
                                                &out.height, &channels, 4);
  if (pixels == nullptr) return false;
  out.rgba.assign(pixels,
                  pixels + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  stbi_image_free(pixels);
  return true;
}

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds) {
  if (!fitsInt(bytes)) return false;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data(bytes), static_cast<int>(bytes.size()), &error, nullptr);
  if (v == nullptr) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  channels = info.channels;
  sample_rate = static_cast<int>(info.sample_rate);
  seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return formatAllowed(channels, sample_rate, seconds);
}

std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes, const std::string& name) {
  if (!bytes || !fitsInt(*bytes)) return nullptr;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data(*bytes), static_cast<int>(bytes->size()), &error, nullptr);
  if (v == nullptr) return nullptr;
  // Moving the shared_ptr leaves the string itself in place, so the decoder's pointer into it
  // stays valid.
  return std::make_unique<OggStream>(std::move(bytes), v, name);
}

#else

bool readPngSize(const std::string& bytes, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // When the header cannot be read, width and height keep the caller's values.
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  // PNG sides are at most 2^31 - 1, so they fit an int; past the limit the size is still told.
  width = static_cast<int>(std::min<png_uint_32>(image.width, INT_MAX));
  height = static_cast<int>(std::min<png_uint_32>(image.height, INT_MAX));
  png_image_free(&image);
  return sizeAllowed(width, height);
}

bool decodePng(const std::string& bytes, Pixels& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  // Tested before the buffer is allocated, so its size is bounded by the limits and not by what
  // the header claims.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxPictureSide) ||
      image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    png_image_free(&image);
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which works from the format: at four bytes per pixel, 64 by
  // 32 gives 8192.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  // out is changed only after the whole picture has been read, so a failure leaves it as it was.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(rgba);
  png_image_free(&image);
  return true;
}

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds) {
  // The bytes outlive the file here: an alias that owns nothing saves copying them.
  VorbisFile file(std::shared_ptr<const std::string>(std::shared_ptr<void>(), &bytes));
  if (!file.open()) return false;
  channels = file.channels();
  sample_rate = file.rate();
  seconds = file.seconds();
  return formatAllowed(channels, sample_rate, seconds);
}

std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes, const std::string& name) {
  if (!bytes) return nullptr;
  auto file = std::make_unique<VorbisFile>(std::move(bytes));
  if (!file->open() || !formatAllowed(file->channels(), file->rate(), file->seconds())) return nullptr;
  // Only the pointer moves; the VorbisFile stays at its heap address, which libvorbisfile relies
  // on to reach source_.
  return std::make_unique<OggStream>(std::move(file), name);
}

#endif

}  // namespace engine
