// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's decoders: the browser's own, made and hardened for pictures and sounds
// from anywhere. A PNG goes through WebCodecs' ImageDecoder (or createImageBitmap) and is
// uploaded by WebGL straight into its texture; an Ogg Vorbis file goes through WebAudio's
// decodeAudioData, or in a browser whose audio decoding takes no Vorbis at all through Xiph's
// libvorbis compiled to WebAssembly (an npm package), in a worker. All work off the game's frames, so a
// picture may still be on its way when the renderer first asks (Pending) and a sound plays silence until its
// samples are there. Only the headers are read here (engine/media_checks), for the sizes, formats and limits
// the game needs first.
//
// The decoded results live in the page's script, one entry per file ("media" below): a picture
// until the renderer uploads it, a sound while a clip of it exists.

#include <algorithm>
#include <cstring>

#include "engine/decoders.h"
#include "engine/file_limits.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/posix/posix.h"
#include "platform/web/browser_media.h"

namespace {

// The rate sounds are decoded at: that of the page's audio output on nearly every device, so
// WebAudio has nothing left to convert.
constexpr int kDecodedRate = 48000;

}  // namespace

// The page's side, in browser_decoders.js.
extern "C" {
void singalong_media_install(int max_side, int decoded_rate, double max_seconds);
void singalong_media_prepare_folder(const char* folder);
int singalong_browser_decodes_vorbis();
// The state of a file's entry: -1 none, 0 decoding, 1 decoded, 2 failed.
int singalong_media_state(const char* file);
void singalong_media_prepare(const char* file, const void* bytes, int size, int first);
void singalong_media_hurry(const char* file);
void singalong_media_forget(const char* file);
// A file whose header the checks refuse: the page drops it from the offline cache.
void singalong_media_refused(const char* file);
int singalong_picture_size(const char* file, int* width, int* height);
int singalong_picture_take(const char* file, void* out);
int singalong_picture_upload(const char* file);
void singalong_sound_hold(const char* file, int by);
// Up to `frames` frames from frame `from` as interleaved 16-bit samples: the number given, 0
// past the end, -1 while decoding, -2 when the sound cannot be decoded as asked (`channels`
// channels at `rate` frames a second).
int singalong_sound_read(const char* file, int from, short* out, int frames, int channels, int rate);
}

namespace platform::web {
namespace {

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  singalong_media_install(engine::kMaxPictureSide, kDecodedRate, engine::kMaxSoundSeconds);
}

// Starts decoding a sprite's picture at once, unless it has started (or is done).
void startDecoding(const engine::Sprite& sprite) {
  install();
  const char* file = sprite.file.c_str();
  const int state = singalong_media_state(file);
  if (state == -1 && sprite.encoded) {
    singalong_media_prepare(file, sprite.encoded->data(), static_cast<int>(sprite.encoded->size()), 1);
  } else if (state == 0) {
    singalong_media_hurry(file);
  }
}

// Where a sprite's picture stands in the page; decoding starts when it has not.
engine::Decoding pictureState(const engine::Sprite& sprite) {
  const char* file = sprite.file.c_str();
  const int state = singalong_media_state(file);
  if (state == -1 || state == 0) {
    startDecoding(sprite);
    return engine::Decoding::Pending;
  }
  int width = 0;
  int height = 0;
  if (state != 1 || singalong_picture_size(file, &width, &height) == 0 || width != sprite.width ||
      height != sprite.height) {
    singalong_media_forget(file);
    return engine::Decoding::Failed;
  }
  return engine::Decoding::Done;
}

class BrowserUploader : public gles2::PictureUploader {
 public:
  engine::Decoding state(const engine::Sprite& sprite) override {
    const engine::Decoding state = pictureState(sprite);
    if (state == engine::Decoding::Failed) engine::reportUndecodable("sprite", sprite.path);
    return state;
  }
  bool upload(const engine::Sprite& sprite) override {
    if (singalong_picture_upload(sprite.file.c_str()) != 0) return true;
    engine::reportUndecodable("sprite", sprite.path);
    return false;
  }
};

// A sound's samples, read from its entry in the page; silence while the browser decodes, so the
// place in the sound keeps moving with the time it has played.
class BrowserSound : public engine::SoundStream {
 public:
  // `rate`: WebAudio's decoding gives the page's output rate, the WebAssembly decoder the file's.
  BrowserSound(const engine::AudioClip& clip, int rate)
      : clip_(clip),
        rate_(rate),
        frames_(static_cast<long long>(clip.length_seconds * rate + 0.5)),
        cut_(!engine::oggEndsCleanly(*clip.encoded)) {}

  int channels() const override { return clip_.channels; }
  int sampleRate() const override { return rate_; }
  int read(std::int16_t* out, int frames) override {
    if (ended_ || frames <= 0) return 0;
    // A damaged file may decode to more than its length says: the game was told that length.
    const long long left = frames_ - at_;
    if (left <= 0) return finish(false);
    const int want = static_cast<int>(std::min<long long>(frames, left));
    const int got =
        singalong_sound_read(clip_.file.c_str(), static_cast<int>(at_), out, want, clip_.channels, rate_);
    if (got == -1) {
      std::memset(out, 0, static_cast<std::size_t>(want) * static_cast<std::size_t>(clip_.channels) * 2);
      at_ += want;
      return want;
    }
    if (got == -2) {
      engine::reportUndecodable("sound", clip_.path);
      ended_ = true;
      return 0;
    }
    if (got == 0) return finish(true);
    at_ += got;
    return got;
  }

 private:
  int finish(bool short_of_length) {
    ended_ = true;
    // A few milliseconds short is the decoder's rounding, not a cut file.
    if (cut_ || (short_of_length && frames_ - at_ > rate_ / 20))
      engine::reportStoppedEarly(clip_.path, static_cast<double>(at_) / rate_);
    return 0;
  }

  engine::AudioClip clip_;  // a copy: it holds the decoded entry while the stream plays
  int rate_;
  long long frames_;
  bool cut_;
  bool ended_ = false;
  long long at_ = 0;
};

}  // namespace

gles2::PictureUploader& pictureUploader() {
  static BrowserUploader uploader;
  return uploader;
}

void decodeAhead(const std::string& folder) {
  install();
  singalong_media_prepare_folder(folder.c_str());
}

bool mediaReady(const std::string& file, bool waits) {
  install();
  int state = singalong_media_state(file.c_str());
  if (state == -1 && waits) {
    std::string bytes;
    if (posix::readFile(file, bytes, engine::kMaxSoundFileBytes) != engine::FileStatus::Ok)
      return true;  // reading it will say why
    singalong_media_prepare(file.c_str(), bytes.data(), static_cast<int>(bytes.size()), 1);
    state = singalong_media_state(file.c_str());
  }
  return state != 0;
}

}  // namespace platform::web

namespace platform::web {
namespace {

using engine::AudioClip;
using engine::Decoding;
using engine::Pixels;
using engine::SoundStream;
using engine::Sprite;

class BrowserDecoders final : public engine::Decoders {
 public:
  bool readPictureInfo(Sprite& sprite) const override {
    if (!sprite.encoded || !engine::readPngHeader(*sprite.encoded, sprite.width, sprite.height) ||
        !engine::pictureSizeAllowed(sprite.width, sprite.height)) {
      singalong_media_refused(sprite.file.c_str());
      return false;
    }
    // Loaded means shown soon: decoding starts now, not at the first frame that draws it.
    startDecoding(sprite);
    return true;
  }

  Decoding decodePicture(const Sprite& sprite, Pixels& out) const override {
    const Decoding state = pictureState(sprite);
    if (state != Decoding::Done) return state;
    out.width = sprite.width;
    out.height = sprite.height;
    out.rgba.resize(static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4);
    return singalong_picture_take(sprite.file.c_str(), out.rgba.data()) != 0 ? Decoding::Done
                                                                             : Decoding::Failed;
  }

  bool readSoundInfo(AudioClip& clip) const override {
    engine::OggVorbisHeader header;
    if (!clip.encoded || !engine::readOggVorbisHeader(*clip.encoded, header)) {
      singalong_media_refused(clip.file.c_str());
      return false;
    }
    clip.channels = header.channels;
    clip.sample_rate = header.sample_rate;
    clip.length_seconds = static_cast<double>(header.frames) / header.sample_rate;
    if (!engine::soundFormatAllowed(clip.channels, clip.sample_rate, clip.length_seconds)) {
      singalong_media_refused(clip.file.c_str());
      return false;
    }
    install();
    // The decoded samples stay in the page while a copy of the clip exists; decoding starts now
    // unless it has already (a song is decoded as it arrives, before it is chosen to play).
    if (singalong_media_state(clip.file.c_str()) == -1)
      singalong_media_prepare(clip.file.c_str(), clip.encoded->data(), static_cast<int>(clip.encoded->size()),
                              1);
    singalong_sound_hold(clip.file.c_str(), 1);
    auto* file = new std::string(clip.file);
    clip.decoded = std::shared_ptr<const void>(file, [](const void* p) {
      const auto* name = static_cast<const std::string*>(p);
      singalong_sound_hold(name->c_str(), -1);
      delete name;
    });
    return true;
  }

  std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip) const override {
    install();
    if (!clip.encoded || !clip.decoded || clip.sample_rate <= 0) return nullptr;
    const int rate = singalong_browser_decodes_vorbis() != 0 ? kDecodedRate : clip.sample_rate;
    return std::make_unique<BrowserSound>(clip, rate);
  }
};

}  // namespace

const engine::Decoders& browserDecoders() {
  static const BrowserDecoders decoders;
  return decoders;
}

}  // namespace platform::web
