#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture: its resource path, its pixel size, and (once a renderer asked for them) its pixels.
struct Sprite {
  std::string path;  // resource path without extension: "images/letters/A"
  std::string file;  // file on disk
  int width = 0;
  int height = 0;
  float pixels_per_unit = 100.0f;  // for world-space sprite renderers
};

// A sound: its resource path and length (read from the file's header).
struct AudioClip {
  std::string path;
  std::string file;
  double length_seconds = 0.0;
  int channels = 0;
  int sample_rate = 0;
};

using SpritePtr = std::shared_ptr<const Sprite>;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Loads sprites ("images/…", a .png) and audio clips ("sounds/…", an .ogg) by path without
// extension, from the assets root. Paths are confined to that root: an absolute path, "..",
// a backslash or a NUL byte is refused with a log line. A missing or undecodable file is logged
// and gives null. Loaded resources are kept until released.
class Resources {
 public:
  explicit Resources(std::string assets_root);

  const std::string& root() const { return root_; }
  SpritePtr loadSprite(std::string_view path);
  AudioClipPtr loadAudio(std::string_view path);
  // Drops the loader's hold on a resource; it is freed once no one else holds it.
  void release(std::string_view path);

  // Whether `path` is a well-formed resource path inside the root.
  static bool isSafePath(std::string_view path);
  // Full file name of a resource or a data file under the root ("scenes/x.json"); empty when
  // the path is unsafe (logged).
  std::string resolve(std::string_view path, std::string_view extension) const;

  // Reads a whole file under the root; false when it cannot be read.
  bool readText(std::string_view path, std::string& out) const;

 private:
  std::string root_;
  std::vector<SpritePtr> sprites_;
  std::vector<AudioClipPtr> clips_;
};

// The resource loader of the running game.
Resources& resources();
void installResources(std::unique_ptr<Resources> r);

}  // namespace engine
