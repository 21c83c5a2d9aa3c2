#include "platform/codecs/reference_decoders.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/decoders.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SINGALONG_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SINGALONG_ADDRESS_SANITIZER 1
#endif
#if defined(SINGALONG_ADDRESS_SANITIZER)
// Debian's libvorbisfile 1.3.7 loses 8 bytes (a list of stream serial numbers) inside
// ov_open_callbacks on some damaged files, which it then opens or refuses normally. The loss is
// in the library, not in how it is called, and a damaged file is opened once (failed loads are
// remembered), so it cannot grow. The leak checker of sanitized builds (tests, fuzzers) is told;
// the input that shows it: fuzz/corpus/sound/leak-serialno-1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
#endif

namespace engine {
namespace {

// libvorbisfile reads the encoded bytes in memory through these callbacks.
struct MemorySource {
  std::shared_ptr<const std::string> bytes;
  std::size_t pos = 0;
};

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
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > size) return -1;
  s->pos = static_cast<std::size_t>(to);
  return 0;
}

long sourceTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

const ov_callbacks kCallbacks = {sourceRead, sourceSeek, nullptr, sourceTell};

// An opened Vorbis file; every link of a chained file must share the first one's format.
class VorbisFile {
 public:
  explicit VorbisFile(std::shared_ptr<const std::string> bytes) : source_{std::move(bytes), 0} {
    open_ = ov_open_callbacks(&source_, &file_, nullptr, 0, kCallbacks) == 0;
    if (!open_) return;
    const vorbis_info* first = ov_info(&file_, 0);
    if (first == nullptr) {
      open_ = false;
      ov_clear(&file_);
      return;
    }
    channels_ = first->channels;
    rate_ = static_cast<int>(first->rate);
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
    while (want > 0) {
      int link = 0;
      const long n = ov_read(&file_->file(), to + got, want, 0, 2, 1, &link);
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

}  // namespace

bool readPngSize(const std::string& bytes, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  // PNG sides are at most 2^31 - 1, so they fit an int; past the limit the size is still told.
  width = static_cast<int>(std::min<png_uint_32>(image.width, INT_MAX));
  height = static_cast<int>(std::min<png_uint_32>(image.height, INT_MAX));
  png_image_free(&image);
  return pictureSizeAllowed(width, height);
}

bool decodePng(const std::string& bytes, Pixels& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxPictureSide) ||
      image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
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
  return soundFormatAllowed(channels, sample_rate, seconds);
}

std::unique_ptr<SoundStream> openOgg(std::shared_ptr<const std::string> bytes, const std::string& name) {
  if (!bytes) return nullptr;
  auto file = std::make_unique<VorbisFile>(std::move(bytes));
  if (!file->open() || !soundFormatAllowed(file->channels(), file->rate(), file->seconds())) return nullptr;
  return std::make_unique<OggStream>(std::move(file), name);
}

// The loader's four calls, answered at once: these decoders work in the calling thread.

bool readPictureInfo(Sprite& sprite) {
  return sprite.encoded && readPngSize(*sprite.encoded, sprite.width, sprite.height);
}

Decoding decodePicture(const Sprite& sprite, Pixels& out) {
  return sprite.encoded && decodePng(*sprite.encoded, out) ? Decoding::Done : Decoding::Failed;
}

bool readSoundInfo(AudioClip& clip) {
  return clip.encoded && readOggInfo(*clip.encoded, clip.channels, clip.sample_rate, clip.length_seconds);
}

std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip) {
  return clip.encoded ? openOgg(clip.encoded, clip.path) : nullptr;
}

}  // namespace engine
