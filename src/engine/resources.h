// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"

namespace engine {

class Decoders;

// A picture: its resource path, its pixel size, and the encoded file it decodes from.
struct Sprite {
  std::string path;  // resource path without extension: "images/letters/A"
  std::string file;  // the file it was read from
  int width = 0;
  int height = 0;
  float pixels_per_unit = 100.0f;  // for world-space sprite renderers
  std::shared_ptr<const std::string> encoded;
  const Decoders* decoders = nullptr;  // the port's decoders that read it (they decode it too)
  // Still on its way on a port that fetches files apart (a scene's picture that its first
  // frame does not show): nothing is drawn of it until the loader has read it.
  bool late = false;
};

// A sound: its resource path, its length and format (from the file's header), and the encoded
// file it decodes from.
struct AudioClip {
  std::string path;
  std::string file;
  double length_seconds = 0.0;
  int channels = 0;
  int sample_rate = 0;
  std::shared_ptr<const std::string> encoded;
  // What the port's decoder keeps for the clip while a copy of it exists (the browser's
  // decoded samples); empty for decoders that need nothing.
  std::shared_ptr<const void> decoded;
  const Decoders* decoders = nullptr;  // the port's decoders that read it (they decode it too)
  // Still on its way, as a late sprite: a source asked to play it waits until it is read.
  bool late = false;
};

using SpritePtr = std::shared_ptr<const Sprite>;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Decoded picture: RGBA bytes, rows top to bottom, colours not premultiplied.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decoded sound, read a piece at a time: interleaved 16-bit samples.
class SoundStream {
 public:
  virtual ~SoundStream() = default;
  virtual int channels() const = 0;
  virtual int sampleRate() const = 0;
  // Reads up to `frames` frames into `out` (frames × channels samples); 0 at the end.
  virtual int read(std::int16_t* out, int frames) = 0;
};

// How decoding a picture went: done, still at work in the background (ask again in a later
// frame), or failed.
enum class Decoding { Done, Pending, Failed };

// The pixels of a sprite, by the decoders that read it (a sprite made by hand: the running
// platform's); Failed with a log line (once) when the picture cannot be decoded.
Decoding decodePixels(const Sprite& sprite, Pixels& out);
// A decoder over a clip's samples, the same way; null with a log line when the sound cannot be
// decoded.
std::unique_ptr<SoundStream> openSound(const AudioClip& clip);

// Loads sprites ("images/…", a .png) and audio clips ("sounds/…", an .ogg) by path without
// extension, from the assets root, reading files through the platform. This is the one place
// that reads and decodes assets: renderers receive pixels and sound outputs samples from here.
// Paths are confined to the root: an absolute path, "..", a backslash or a NUL byte is refused
// with a log line, and so is a path whose real location (after symbolic links) is outside the real
// assets root. A missing or undecodable file is logged once and gives null on every later try.
// Loaded resources are kept until released.
class Resources {
 public:
  // Reads through `platform`; without one, through the platform of the running game.
  explicit Resources(std::string assets_root, const Platform* platform = nullptr);

  const std::string& root() const { return root_; }
  // Names this loader, unique over the process: what was read through it (the song catalog
  // among others) is read again through another one, even of the same root.
  std::uint64_t serial() const { return serial_; }
  SpritePtr loadSprite(std::string_view path);
  AudioClipPtr loadAudio(std::string_view path);
  // The same, with why a file cannot be loaded put in `why` (empty when it loaded, or when it
  // was said before) instead of on the log, for a caller that says many such files in one line.
  // A path refused as outside the assets is still said on the log.
  SpritePtr loadSprite(std::string_view path, std::string& why);
  AudioClipPtr loadAudio(std::string_view path, std::string& why);
  // Whether the resource's file can be read now (see Platform::fileAvailability); an unsafe
  // path is here, so loading it says why it is refused.
  Availability availability(std::string_view path, std::string_view extension) const;
  // Here or not to be had: loading it now does not wait for nothing.
  bool ready(std::string_view path, std::string_view extension) const {
    return availability(path, extension) != Availability::Coming;
  }
  // The same for a group of files the port fetches together (Platform::groupAvailability; a
  // scene's files are the group named after it).
  Availability groupAvailability(const std::string& group) const;
  // Asks the port to fetch a resource's file, or a group, in the background.
  void prefetch(std::string_view path, std::string_view extension) const;
  void prefetchGroup(const std::string& group) const;
  // Drops the loader's hold on a resource; it is freed once no one else holds it.
  void release(std::string_view path);
  // Reads the late sprites and sounds whose files have come since (called once a frame).
  void update();
  bool hasLate() const { return !late_sprites_.empty() || !late_clips_.empty(); }

  // The sprites loaded and held, in the order they were loaded (a renderer prepares their
  // textures ahead of their first showing).
  const std::vector<SpritePtr>& sprites() const { return sprites_; }
  // Whether anything beyond the loader holds the sprite now (a scene's image, a song's letters):
  // what a renderer keeps textures for and readies ahead of their showing.
  bool held(const Sprite& sprite) const;

  // Whether `path` is a well-formed resource path inside the root.
  static bool isSafePath(std::string_view path);
  // Full file name of a resource or a data file under the root ("scenes/x.json"); empty when
  // the path is unsafe (logged).
  std::string resolve(std::string_view path, std::string_view extension) const;

  // Reads a whole data file under the root ("scenes/x.json"), of at most kMaxDataFileBytes.
  FileStatus read(std::string_view path, std::string& out) const;
  // The same, true only when the file was read.
  bool readText(std::string_view path, std::string& out) const { return read(path, out) == FileStatus::Ok; }

 private:
  // `refused` (when given) is set when the file's real place is outside the root (logged).
  FileStatus readFile(const std::string& file, std::string& out, std::size_t max_bytes,
                      bool* refused = nullptr) const;
  SpritePtr loadSpriteTelling(std::string_view path, std::string* why);
  AudioClipPtr loadAudioTelling(std::string_view path, std::string* why);
  // The file's place after symbolic links; `ec` is set when it cannot be resolved (not there).
  std::filesystem::path realPath(const std::string& file, std::error_code& ec) const;

  std::string root_;
  std::uint64_t serial_;
  mutable std::string real_root_;  // the root after symbolic links, once known
  // Folders after symbolic links, as they are first met.
  mutable std::map<std::string, std::filesystem::path> real_folders_;
  const Platform* platform() const { return platform_ != nullptr ? platform_ : currentPlatform(); }

  const Platform* platform_;
  // The sprite's handle given out by loadSprite (the loader keeps its own in sprites_): it
  // keeps the sprite alive after a release, and once its last copy is gone nothing beyond the
  // loader holds the sprite.
  SpritePtr lend(const SpritePtr& own);

  std::vector<SpritePtr> sprites_;
  std::unordered_map<const Sprite*, std::weak_ptr<const Sprite>> lent_;
  std::vector<AudioClipPtr> clips_;
  // Sprites and sounds given out before their files came (Platform::fileAvailability said
  // Coming), filled in where they are once they do.
  std::vector<std::shared_ptr<Sprite>> late_sprites_;
  std::vector<std::shared_ptr<AudioClip>> late_clips_;
  bool readSprite(Sprite& sprite, FileStatus status, std::string* why);
  bool readClip(AudioClip& clip, FileStatus status, std::string* why);
  std::set<std::string> failed_;  // "sprite:…" and "sound:…" that could not load, told once each
};

// The resource loader of the running game.
Resources& resources();
void installResources(std::unique_ptr<Resources> r);

}  // namespace engine
