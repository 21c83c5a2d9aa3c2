#include "engine/resources.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/log.h"

namespace engine {
namespace {

std::string quoted(std::string_view path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

template <class Ptr>
void forget(std::vector<Ptr>& cache, std::string_view path) {
  std::erase_if(cache, [path](const Ptr& p) { return p->path == path; });
}

template <class Ptr>
Ptr cached(const std::vector<Ptr>& cache, std::string_view path) {
  auto it = std::find_if(cache.begin(), cache.end(), [path](const Ptr& p) { return p->path == path; });
  return it == cache.end() ? nullptr : *it;
}

}  // namespace

Resources::Resources(std::string assets_root) : root_(std::move(assets_root)) {
  if (!root_.empty() && root_.back() == '/') root_.pop_back();
}

bool Resources::isSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  if (path.find(':') != std::string_view::npos) return false;  // drive letters, URLs
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Resources::resolve(std::string_view path, std::string_view extension) const {
  if (!isSafePath(path)) {
    log("resources: refused the path " + quoted(path) + ": it must stay inside the assets folder");
    return {};
  }
  return root_ + "/" + std::string(path) + std::string(extension);
}

bool Resources::readText(std::string_view path, std::string& out) const {
  const std::string file = resolve(path, "");
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

SpritePtr Resources::loadSprite(std::string_view path) {
  if (SpritePtr s = cached(sprites_, path)) return s;
  const std::string file = resolve(path, ".png");
  if (file.empty()) return nullptr;
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info(file.c_str(), &w, &h, &channels) == 0) {
    log("resources: cannot load the sprite " + quoted(path) + " (" + file + " is missing or not a PNG)");
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::string(path);
  sprite->file = file;
  sprite->width = w;
  sprite->height = h;
  sprites_.push_back(sprite);
  return sprite;
}

AudioClipPtr Resources::loadAudio(std::string_view path) {
  if (AudioClipPtr c = cached(clips_, path)) return c;
  const std::string file = resolve(path, ".ogg");
  if (file.empty()) return nullptr;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (v == nullptr) {
    std::ifstream probe(file);
    log("resources: cannot load the sound " + quoted(path) + " (" + file +
        (probe ? " cannot be decoded)" : " is missing)"));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  clip->path = std::string(path);
  clip->file = file;
  clip->channels = info.channels;
  clip->sample_rate = static_cast<int>(info.sample_rate);
  clip->length_seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  if (clip->length_seconds <= 0.0 || clip->sample_rate <= 0) {
    log("resources: cannot load the sound " + quoted(path) + " (" + file + " holds no audio)");
    return nullptr;
  }
  clips_.push_back(clip);
  return clip;
}

void Resources::release(std::string_view path) {
  forget(sprites_, path);
  forget(clips_, path);
}

namespace {
std::unique_ptr<Resources>& currentResources() {
  static std::unique_ptr<Resources> r = std::make_unique<Resources>("assets");
  return r;
}
}  // namespace

Resources& resources() { return *currentResources(); }

void installResources(std::unique_ptr<Resources> r) {
  currentResources() = r ? std::move(r) : std::make_unique<Resources>("assets");
}

}  // namespace engine
