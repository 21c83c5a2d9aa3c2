// The browser build's decoders: the browser's own, made and hardened for pictures and sounds
// from anywhere. A PNG goes through WebCodecs' ImageDecoder (or createImageBitmap) and is
// uploaded by WebGL straight into its texture; an Ogg Vorbis file goes through WebAudio's
// decodeAudioData (a browser that takes no Vorbis at all gets vorbis_fallback.cpp). Both work
// off the game's frames, so a picture may still be on its way when the renderer first asks
// (Pending) and a sound plays silence until its samples are there. Only the headers are read
// here (engine/media_checks), for the sizes, formats and limits the game needs first.
//
// The decoded results live in the page's script, one entry per file ("media" below): a picture
// until the renderer uploads it, a sound while a clip of it exists.

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "engine/decoders.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/posix/posix.h"
#include "platform/web/browser_media.h"
#include "platform/web/vorbis_fallback.h"

namespace {

// The rate sounds are decoded at: that of the page's audio output on nearly every device, so
// WebAudio has nothing left to convert.
constexpr int kDecodedRate = 48000;

}  // namespace

// The bodies below are JavaScript.
// clang-format off
EM_JS(void, singalong_media_install, (int max_side, int decoded_rate, double max_seconds), {
  if (Module.singalongMedia) return;
  var M = Module.singalongMedia = { items: {}, queue: [], running: 0, ahead: false };
  var probe = document.createElement("audio");
  M.vorbis = !!(probe.canPlayType && probe.canPlayType('audio/ogg; codecs="vorbis"'));
  M.kind = function (file) {
    var end = file.slice(-4);
    return end == ".png" ? "picture" : end == ".ogg" && M.vorbis ? "sound" : null;
  };
  // WebCodecs' ImageDecoder where the browser has it (it answers in a millisecond or two, where
  // createImageBitmap takes some fifty), else createImageBitmap. The decoded picture stays the
  // browser's until it is uploaded into a texture (or read out as pixels).
  M.picture = function (item, bytes) {
    var decoded;
    if (typeof ImageDecoder != "undefined") {
      var decoder = new ImageDecoder({ data: bytes, type: "image/png", premultiplyAlpha: "none",
                                       colorSpaceConversion: "none" });
      decoded = decoder.decode().then(function (result) {
        decoder.close();
        var frame = result.image;
        return { source: frame, width: frame.displayWidth, height: frame.displayHeight };
      }, function (e) {
        decoder.close();
        throw e;
      });
    } else {
      decoded = createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                  { premultiplyAlpha: "none", colorSpaceConversion: "none" })
        .then(function (bitmap) { return { source: bitmap, width: bitmap.width, height: bitmap.height }; });
    }
    return decoded.then(function (picture) {
      if (picture.width < 1 || picture.height < 1 || picture.width > max_side || picture.height > max_side) {
        picture.source.close();
        throw new Error("size");
      }
      item.source = picture.source;
      item.width = picture.width;
      item.height = picture.height;
    });
  };
  // Lets go of a file's entry and what the browser holds for it.
  M.forget = function (file) {
    var item = M.items[file];
    if (item && item.source) item.source.close();
    delete M.items[file];
  };
  M.sound = function (item, bytes) {
    return new Promise(function (resolve, reject) {
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      M.audio = M.audio || new Offline(2, 1, decoded_rate);
      var p = M.audio.decodeAudioData(bytes.slice().buffer, resolve, reject);
      if (p && p.catch) p.catch(function () {});  // told through reject already
    }).then(function (buffer) {
      if (buffer.length > max_seconds * decoded_rate || buffer.sampleRate != decoded_rate)
        throw new Error("format");
      item.samples = [];
      for (var c = 0; c < buffer.numberOfChannels; c++) item.samples.push(buffer.getChannelData(c));
      item.frames = buffer.length;
    });
  };
  // Decoding ahead goes six at a time, so what the game asks for now (started at once) is not
  // kept waiting behind it.
  // It waits for the first picture the game asks for (the splash), or half a second.
  M.next = function () {
    while (M.ahead && M.running < 6 && M.queue.length) M.queue.shift().start(true);
  };
  M.goAhead = function () {
    M.ahead = true;
    M.next();
  };
  setTimeout(M.goAhead, 500);
  // Starts decoding a file's bytes unless its entry exists, at once when `now` (the game waits
  // for it), else in turn; gives the entry (null for files that are neither pictures nor sounds).
  M.prepare = function (file, bytes, now) {
    var item = M.items[file];
    if (!item) {
      var kind = M.kind(file);
      if (!kind) return null;
      item = M.items[file] = { kind: kind, state: 0, refs: 0, started: false };
      item.done = new Promise(function (resolve) {
        item.start = function (counted) {
          item.started = true;
          if (counted) M.running++;
          var work;
          try {
            work = kind == "picture" ? M.picture(item, bytes) : M.sound(item, bytes);
          } catch (e) {
            work = Promise.reject(e);
          }
          work.then(function () { item.state = 1; }, function () { item.state = 2; })
            .then(function () {
              if (counted) M.running--;
              resolve();
              if (!M.ahead && !counted) M.goAhead();
              M.next();
            });
        };
      });
      if (!now) {
        M.queue.push(item);
        M.next();
      }
    }
    if (now && !item.started) {
      M.queue = M.queue.filter(function (other) { return other != item; });
      item.start(false);
    }
    return item;
  };
  // Decodes every picture and sound under a folder of the page's file system in the background.
  M.prepareFolder = function (dir) {
    var names;
    try {
      names = FS.readdir(dir);
    } catch (e) {
      return;
    }
    names.forEach(function (name) {
      if (name == "." || name == "..") return;
      var path = dir + "/" + name;
      if (FS.isDir(FS.stat(path).mode)) {
        M.prepareFolder(path);
      } else if (M.kind(path)) {
        M.prepare(path, FS.readFile(path), false);
      }
    });
  };
});

EM_JS(void, singalong_media_prepare_folder, (const char* folder), {
  Module.singalongMedia.prepareFolder(UTF8ToString(folder));
});

EM_JS(int, singalong_browser_decodes_vorbis, (), { return Module.singalongMedia.vorbis ? 1 : 0; });

// The state of a file's entry: -1 none, 0 decoding, 1 decoded, 2 failed.
EM_JS(int, singalong_media_state, (const char* file), {
  var item = Module.singalongMedia.items[UTF8ToString(file)];
  return item ? item.state : -1;
});

EM_JS(void, singalong_media_prepare, (const char* file, const void* bytes, int size, int first), {
  Module.singalongMedia.prepare(UTF8ToString(file), HEAPU8.slice(bytes, bytes + size), first != 0);
});

// Starts decoding a file whose entry waits in turn, at once.
EM_JS(void, singalong_media_hurry, (const char* file), {
  var M = Module.singalongMedia;
  var item = M.items[UTF8ToString(file)];
  if (item && !item.started) {
    M.queue = M.queue.filter(function (other) { return other != item; });
    item.start(false);
  }
});

EM_JS(void, singalong_media_forget, (const char* file), {
  Module.singalongMedia.forget(UTF8ToString(file));
});

EM_JS(int, singalong_picture_size, (const char* file, int* width, int* height), {
  var item = Module.singalongMedia.items[UTF8ToString(file)];
  if (!item || item.state != 1 || item.kind != "picture") return 0;
  HEAP32[width >> 2] = item.width;
  HEAP32[height >> 2] = item.height;
  return 1;
});

// Copies the pixels out through a canvas and drops the entry.
EM_JS(int, singalong_picture_take, (const char* file, void* out), {
  var name = UTF8ToString(file);
  var item = Module.singalongMedia.items[name];
  try {
    var w = item.width, h = item.height, canvas;
    if (typeof OffscreenCanvas != "undefined") {
      canvas = new OffscreenCanvas(w, h);
    } else {
      canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
    }
    var g = canvas.getContext("2d", { willReadFrequently: true });
    g.drawImage(item.source, 0, 0);
    HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
    return 1;
  } catch (e) {
    return 0;
  } finally {
    Module.singalongMedia.forget(name);
  }
});

// Uploads the picture into the WebGL texture bound now, premultiplied by WebGL as the renderer's
// blending expects, and drops the entry: the texture is the only copy from now on.
EM_JS(int, singalong_picture_upload, (const char* file), {
  var name = UTF8ToString(file);
  var item = Module.singalongMedia.items[name];
  var gl = GLctx;
  try {
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, item.source);
    return 1;
  } catch (e) {
    return 0;
  } finally {
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
    Module.singalongMedia.forget(name);
  }
});

EM_JS(void, singalong_sound_hold, (const char* file, int by), {
  var name = UTF8ToString(file);
  var item = Module.singalongMedia.items[name];
  if (!item) return;
  item.refs += by;
  if (item.refs <= 0) delete Module.singalongMedia.items[name];
});

// Up to `frames` frames from frame `from` as interleaved 16-bit samples into `out`: the number
// given, 0 past the end, -1 while decoding, -2 when the sound cannot be decoded or does not have
// `channels` channels.
EM_JS(int, singalong_sound_read, (const char* file, int from, short* out, int frames, int channels), {
  var item = Module.singalongMedia.items[UTF8ToString(file)];
  if (!item || item.kind != "sound" || item.state == 2) return -2;
  if (item.state == 0) return -1;
  if (item.samples.length != channels) return -2;
  var n = Math.min(frames, item.frames - from);
  if (n <= 0) return 0;
  var at = out >> 1;
  for (var c = 0; c < channels; c++) {
    var s = item.samples[c];
    for (var i = 0; i < n; i++) {
      var v = s[from + i];
      HEAP16[at + i * channels + c] = v >= 1 ? 32767 : v <= -1 ? -32767 : (v * 32767) | 0;
    }
  }
  return n;
});
// clang-format on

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
  BrowserSound(const engine::AudioClip& clip, long long frames)
      : clip_(clip), frames_(frames), cut_(!engine::oggEndsCleanly(*clip.encoded)) {}

  int channels() const override { return clip_.channels; }
  int sampleRate() const override { return kDecodedRate; }
  int read(std::int16_t* out, int frames) override {
    if (ended_ || frames <= 0) return 0;
    // A damaged file may decode to more than its length says: the game was told that length.
    const long long left = frames_ - at_;
    if (left <= 0) return finish(false);
    const int want = static_cast<int>(std::min<long long>(frames, left));
    const int got =
        singalong_sound_read(clip_.file.c_str(), static_cast<int>(at_), out, want, clip_.channels);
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
    if (cut_ || (short_of_length && frames_ - at_ > kDecodedRate / 20))
      engine::reportStoppedEarly(clip_.path, static_cast<double>(at_) / kDecodedRate);
    return 0;
  }

  engine::AudioClip clip_;  // a copy: it holds the decoded entry while the stream plays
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
    if (posix::readFile(file, bytes) != engine::FileStatus::Ok) return true;  // reading it will say why
    singalong_media_prepare(file.c_str(), bytes.data(), static_cast<int>(bytes.size()), 1);
    state = singalong_media_state(file.c_str());
  }
  return state != 0;
}

}  // namespace platform::web

namespace engine {

bool readPictureInfo(Sprite& sprite) {
  if (!sprite.encoded || !readPngHeader(*sprite.encoded, sprite.width, sprite.height)) return false;
  if (!pictureSizeAllowed(sprite.width, sprite.height)) return false;
  // Loaded means shown soon: decoding starts now, not at the first frame that draws it.
  platform::web::startDecoding(sprite);
  return true;
}

Decoding decodePicture(const Sprite& sprite, Pixels& out) {
  const Decoding state = platform::web::pictureState(sprite);
  if (state != Decoding::Done) return state;
  out.width = sprite.width;
  out.height = sprite.height;
  out.rgba.resize(static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4);
  return singalong_picture_take(sprite.file.c_str(), out.rgba.data()) != 0 ? Decoding::Done
                                                                           : Decoding::Failed;
}

bool readSoundInfo(AudioClip& clip) {
  OggVorbisHeader header;
  if (!clip.encoded || !readOggVorbisHeader(*clip.encoded, header)) return false;
  clip.channels = header.channels;
  clip.sample_rate = header.sample_rate;
  clip.length_seconds = static_cast<double>(header.frames) / header.sample_rate;
  if (!soundFormatAllowed(clip.channels, clip.sample_rate, clip.length_seconds)) return false;
  platform::web::install();
  if (singalong_browser_decodes_vorbis() == 0) return true;  // decoded here as it plays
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

std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip) {
  platform::web::install();
  if (singalong_browser_decodes_vorbis() == 0) return platform::web::openVorbisHere(clip);
  if (!clip.encoded || !clip.decoded || clip.sample_rate <= 0) return nullptr;
  const long long frames = static_cast<long long>(clip.length_seconds * kDecodedRate + 0.5);
  return std::make_unique<platform::web::BrowserSound>(clip, frames);
}

}  // namespace engine
