// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codecs/reference_decoders.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace platform::codecs {

using engine::AudioClip;
using engine::Decoding;
using engine::kMaxPictureSide;
using engine::oggEndsCleanly;
using engine::OggVorbisHeader;
using engine::pictureSizeAllowed;
using engine::Pixels;
using engine::readOggVorbisHeader;
using engine::reportStoppedEarly;
using engine::soundFormatAllowed;
using engine::SoundStream;
using engine::Sprite;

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

// Read as a stream, without seeking: libvorbisfile's seeking open walks a file's chained links
// by bisection, and on some damaged files loses what it decoded of a link's headers
// (fuzz/corpus/sound/leak-bisection-*). The length comes from the header check every build
// makes (readOggVorbisHeader), which the decoder's format must agree with.
const ov_callbacks kCallbacks = {sourceRead, nullptr, nullptr, nullptr};

// An opened Vorbis file whose format is the one its header check reads.
class VorbisFile {
 public:
  explicit VorbisFile(std::shared_ptr<const std::string> bytes) : source_{std::move(bytes), 0} {
    OggVorbisHeader header;
    if (!readOggVorbisHeader(*source_.bytes, header)) return;
    open_ = ov_open_callbacks(&source_, &file_, nullptr, 0, kCallbacks) == 0;
    if (!open_) return;
    const vorbis_info* first = ov_info(&file_, -1);
    if (first == nullptr || first->channels != header.channels || first->rate != header.sample_rate) {
      open_ = false;
      ov_clear(&file_);
      return;
    }
    channels_ = first->channels;
    rate_ = static_cast<int>(first->rate);
    frames_ = header.frames;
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
      int link = link_;
      const long n = ov_read(&file_->file(), to + got, want, 0, 2, 1, &link);
      if (n == OV_HOLE && ++errors < 64) {
        damaged_ = true;  // a gap in the data: decoding goes on after it
        continue;
      }
      if (n <= 0 || (link != link_ && !sameFormat())) {
        damaged_ = damaged_ || n != 0;  // an error, or a chained link of another format
        finish();
        break;
      }
      link_ = link;
      got += static_cast<int>(n);
      want -= static_cast<int>(n);
    }
    const int read_frames = got / frame_bytes;
    decoded_ += read_frames;
    return read_frames;
  }

 private:
  // Whether the link being read (of a chained file) has the first one's format.
  bool sameFormat() {
    const vorbis_info* v = ov_info(&file_->file(), -1);
    return v != nullptr && v->channels == file_->channels() && v->rate == file_->rate();
  }
  void finish() {
    ended_ = true;
    if (cut_ || damaged_) reportStoppedEarly(name_, static_cast<double>(decoded_) / file_->rate());
  }

  std::unique_ptr<VorbisFile> file_;
  std::string name_;
  bool cut_;
  bool damaged_ = false;
  bool ended_ = false;
  int link_ = 0;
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
class ReferenceDecoders final : public engine::Decoders {
 public:
  bool readPictureInfo(Sprite& sprite) const override {
    return sprite.encoded && readPngSize(*sprite.encoded, sprite.width, sprite.height);
  }
  Decoding decodePicture(const Sprite& sprite, Pixels& out) const override {
    return sprite.encoded && decodePng(*sprite.encoded, out) ? Decoding::Done : Decoding::Failed;
  }
  bool readSoundInfo(AudioClip& clip) const override {
    return clip.encoded && readOggInfo(*clip.encoded, clip.channels, clip.sample_rate, clip.length_seconds);
  }
  std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip) const override {
    return clip.encoded ? openOgg(clip.encoded, clip.path) : nullptr;
  }
};

const engine::Decoders& referenceDecoders() {
  static const ReferenceDecoders decoders;
  return decoders;
}

}  // namespace platform::codecs
