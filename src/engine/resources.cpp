// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/resources.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

#include "engine/decoders.h"
#include "engine/file_limits.h"
#include "engine/log.h"
#include "engine/services.h"

namespace engine {
namespace {

// Turns resource paths into sprites and sound clips holding their encoded bytes, and opens those
// through decoders when pixels or samples are wanted. A load looks in the cache, marks the path as
// failed, checks it, reads the file and its header, then clears the mark and caches the result. A
// file the platform reports as still coming gives an unfilled object at once; update() fills that
// same object later, so whoever holds it sees the change. File reads pass through readFile, which
// compares real locations when the platform's files may be links.
std::uint64_t nextSerial() {
  static std::atomic<std::uint64_t> serials{0};
  return ++serials;
}

// The log escapes what a path may hold that a terminal would act on (a NUL, a line feed).
std::string inQuotes(std::string_view path) {
  std::string out(1, '"');
  out.append(path);
  out += '"';
  return out;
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

// Whether `real` (a resolved path) is `root` or lies under it.
bool inside(const std::filesystem::path& real, const std::filesystem::path& root) {
  // Compares whole path parts, not characters, so "/game/assets2/a.png" is not under
  // "/game/assets", though a string prefix test would say it is. A path shorter than the root ends
  // first and is refused.
  auto r = root.begin();
  auto p = real.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

Resources::Resources(std::string assets_root, const Platform* platform)
    : root_(std::move(assets_root)), serial_(nextSerial()), platform_(platform) {
  // resolve() puts its own slash after the root.
  if (!root_.empty() && root_.back() == '/') root_.pop_back();
}

bool Resources::isSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  if (path.find(':') != std::string_view::npos) return false;  // drive letters, URLs
  std::size_t start = 0;
  // The <= gives a trailing slash one more round: "images/" has 7 characters, start becomes 7, and
  // the empty part found there refuses the path. For "a/b" start goes 0, 2, 4 and the loop ends.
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
    log("resources: refused the path " + inQuotes(path) + ": it must stay inside the assets folder");
    return {};
  }
  return root_ + "/" + std::string(path) + std::string(extension);
}

std::filesystem::path Resources::realPath(const std::string& file, std::error_code& ec) const {
  // Resolving a path costs a file-system call per part of it (slow in the browser's file
  // system, and a song loads thirty files in a tick), so each folder's real place is looked up
  // once; the file itself is resolved only when it is a link.
  namespace fs = std::filesystem;
  const fs::path path(file);
  // symlink_status looks at the link itself, where status would follow it. An error here takes the
  // full canonical lookup too, which reports its own result in ec.
  if (fs::symlink_status(path, ec).type() == fs::file_type::symlink || ec) return fs::canonical(path, ec);
  const std::string folder = path.parent_path().string();
  auto known = real_folders_.find(folder);
  if (known == real_folders_.end()) {
    // canonical fails on an empty path, so a bare file name is looked up in the current folder. A
    // folder that fails is not remembered, and the next call tries it again.
    fs::path real = fs::canonical(folder.empty() ? "." : folder, ec);
    if (ec) return {};
    known = real_folders_.emplace(folder, std::move(real)).first;
  }
  return known->second / path.filename();
}

FileStatus Resources::readFile(const std::string& file, std::string& out, std::size_t max_bytes,
                               bool* refused) const {
  // The text of the path stays inside the root; a symbolic link on the way must too. The
  // comparison is of real paths, so a root that is itself a link is fine.
  const Platform* platform = platform_ != nullptr ? platform_ : currentPlatform();
  if (platform == nullptr) {
    engine::log("resources: no platform to read " + file + " with");
    return FileStatus::Unreadable;
  }
  std::error_code ec;
  if (platform->filesMayBeLinks()) {
    const std::filesystem::path real = realPath(file, ec);
    if (!ec) {
      // Resolved at the first need and then kept. ec is reused, so a root that cannot be resolved
      // refuses the file below; real_root_ then stays empty and is tried again next time.
      if (real_root_.empty())
        real_root_ = std::filesystem::canonical(root_.empty() ? "." : root_, ec).string();
      if (ec || !inside(real, std::filesystem::path(real_root_))) {
        log("resources: refused " + inQuotes(file) + ": it leads outside the assets folder");
        // Sets this case, already logged, apart from other Unreadable results, so that callers do
        // not report it twice.
        if (refused != nullptr) *refused = true;
        return FileStatus::Unreadable;
      }
    }
  }
  return platform->readFile(file, out, max_bytes);
}

FileStatus Resources::read(std::string_view path, std::string& out) const {
  const std::string file = resolve(path, "");
  if (file.empty()) return FileStatus::Unreadable;
  return readFile(file, out, kMaxDataFileBytes);
}

SpritePtr Resources::lend(const SpritePtr& own) {
  // The first request for a sprite creates an empty entry here, whose lock() gives null. The
  // reference is still valid for the assignment below, as nothing is inserted in between.
  std::weak_ptr<const Sprite>& lent = lent_[own.get()];
  if (SpritePtr s = lent.lock()) return s;
  // The handle has its own reference count over the same sprite, so it can expire while sprites_
  // still owns the sprite. Its deleter frees nothing itself but drops the captured owner. The
  // reset must be explicit: the weak pointer in lent_ keeps the control block, and with it the
  // deleter, in existence after the last handle is gone, and an unreset capture would keep the
  // sprite alive too.
  SpritePtr s(own.get(), [keep = own](const Sprite*) mutable { keep.reset(); });
  lent = s;
  return s;
}

// Goes by address, so a copy of a Sprite does not count as held. A released sprite has no entry
// and gives false, even while handles to it remain.
bool Resources::held(const Sprite& sprite) const {
  auto it = lent_.find(&sprite);
  return it != lent_.end() && !it->second.expired();
}

SpritePtr Resources::loadSprite(std::string_view path) { return loadSpriteTelling(path, nullptr); }

SpritePtr Resources::loadSprite(std::string_view path, std::string& why) {
  why.clear();
  return loadSpriteTelling(path, &why);
}

AudioClipPtr Resources::loadAudio(std::string_view path) { return loadAudioTelling(path, nullptr); }

AudioClipPtr Resources::loadAudio(std::string_view path, std::string& why) {
  why.clear();
  return loadAudioTelling(path, &why);
}

namespace {

// A file that cannot be loaded: said on the log, or handed to a caller who says it with others.
void tell(const std::string& line, std::string* why) {
  if (why != nullptr)
    *why = line;
  else
    log(line);
}

}  // namespace

SpritePtr Resources::loadSpriteTelling(std::string_view path, std::string* why) {
  if (SpritePtr s = cached(sprites_, path)) return lend(s);
  const std::string failure_key = "sprite:" + std::string(path);
  // The key goes in before anything is tried, so each early return below leaves the path marked as
  // failed; success erases it at the end.
  if (!failed_.insert(failure_key).second) return nullptr;  // said once already; kept until it loads
  const std::string file = resolve(path, ".png");
  if (file.empty()) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::string(path);
  sprite->file = file;
  if (platform()->fileAvailability(file) == Availability::Coming) {
    // Read once it comes (update); meanwhile nothing is drawn of it.
    sprite->late = true;
    // The waiting list keeps a non-const pointer to the object that sprites_ stores as const,
    // which is what lets update() fill it in place.
    late_sprites_.push_back(sprite);
  } else {
    auto bytes = std::make_shared<std::string>();
    bool refused = false;
    const FileStatus status = readFile(file, *bytes, kMaxPictureFileBytes, &refused);
    if (refused) return nullptr;  // said why
    // Must be set before readSprite, because the decoders are given just the sprite to read from.
    sprite->encoded = std::move(bytes);
    if (!readSprite(*sprite, status, why)) return nullptr;
  }
  failed_.erase(failure_key);
  sprites_.push_back(sprite);
  return lend(sprite);
}

bool Resources::readSprite(Sprite& sprite, FileStatus status, std::string* why) {
  if (status == FileStatus::Ok) sprite.decoders = &platform()->decoders();
  if (status == FileStatus::Ok && sprite.decoders->readPictureInfo(sprite)) return true;
  std::string reason = status != FileStatus::Ok ? whyNotRead(status, kMaxPictureFileBytes) : "is not a PNG";
  // The decoders may refuse a picture after filling in its size. A side past the limit then
  // replaces the vaguer reason; with both sides still 0, "is not a PNG" stands.
  if (status == FileStatus::Ok && (sprite.width > kMaxPictureSide || sprite.height > kMaxPictureSide)) {
    reason = "is " + std::to_string(sprite.width) + "x" + std::to_string(sprite.height) +
             " pixels, past the largest picture of " + std::to_string(kMaxPictureSide) + "x" +
             std::to_string(kMaxPictureSide);
  }
  tell("resources: cannot load the sprite " + inQuotes(sprite.path) + " (" + sprite.file + " " + reason + ")",
       why);
  return false;
}

AudioClipPtr Resources::loadAudioTelling(std::string_view path, std::string* why) {
  if (AudioClipPtr c = cached(clips_, path)) return c;
  // The prefix keeps a sound and a sprite of the same path apart in failed_. Unlike sprites, clips
  // are returned as the cached pointer itself, without a lent handle.
  const std::string failure_key = "sound:" + std::string(path);
  if (!failed_.insert(failure_key).second) return nullptr;  // said once already; kept until it loads
  const std::string file = resolve(path, ".ogg");
  if (file.empty()) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->path = std::string(path);
  clip->file = file;
  if (platform()->fileAvailability(file) == Availability::Coming) {
    // Read once it comes (update); a source asked to play it waits for it.
    clip->late = true;
    late_clips_.push_back(clip);
  } else {
    auto bytes = std::make_shared<std::string>();
    bool refused = false;
    const FileStatus status = readFile(file, *bytes, kMaxSoundFileBytes, &refused);
    if (refused) return nullptr;  // said why
    clip->encoded = std::move(bytes);
    if (!readClip(*clip, status, why)) return nullptr;
  }
  failed_.erase(failure_key);
  clips_.push_back(clip);
  return clip;
}

bool Resources::readClip(AudioClip& clip, FileStatus status, std::string* why) {
  const std::string what = "resources: cannot load the sound " + inQuotes(clip.path) + " (" + clip.file;
  if (status != FileStatus::Ok) {
    tell(what + " " + whyNotRead(status, kMaxSoundFileBytes) + ")", why);
    return false;
  }
  clip.decoders = &platform()->decoders();
  if (!clip.decoders->readSoundInfo(clip)) {
    // The hint about limits is added only when the decoders left a channel count in the clip.
    tell(what + " cannot be decoded" +
             (clip.channels > 0 ? ": only mono or stereo sounds of 8 to 192 kHz and at most 15 minutes play"
                                : "") +
             ")",
         why);
    return false;
  }
  if (clip.length_seconds <= 0.0 || clip.sample_rate <= 0) {
    tell(what + " holds no audio)", why);
    return false;
  }
  return true;
}

void Resources::update() {
  // A late file that could not be read stays as it is: a sprite that draws nothing, a sound
  // that plays nothing (the loader has said why).
  const auto read = [this](auto& late, std::size_t max_bytes, auto fill) {
    // The predicate does the work: false leaves the resource waiting for the next call, true drops
    // it after its single read, whether or not that succeeded. "Not Coming" includes files that
    // cannot be had, whose read then fails and is logged.
    std::erase_if(late, [&](auto& resource) {
      if (platform()->fileArrival(resource->file) == Availability::Coming) return false;
      auto bytes = std::make_shared<std::string>();
      bool refused = false;
      const FileStatus status = readFile(resource->file, *bytes, max_bytes, &refused);
      resource->encoded = std::move(bytes);
      // A failed late resource stays in the cache without bytes, so later loads return that object
      // and not null.
      if (refused || !fill(*resource, status)) resource->encoded.reset();
      resource->late = false;
      return true;
    });
  };
  read(late_sprites_, kMaxPictureFileBytes,
       [this](Sprite& sprite, FileStatus status) { return readSprite(sprite, status, nullptr); });
  read(late_clips_, kMaxSoundFileBytes,
       [this](AudioClip& clip, FileStatus status) { return readClip(clip, status, nullptr); });
}

Availability Resources::availability(std::string_view path, std::string_view extension) const {
  if (!isSafePath(path) || platform() == nullptr) return Availability::Here;
  // Built without resolve(), which would log an unsafe path at each poll.
  return platform()->fileAvailability(root_ + "/" + std::string(path) + std::string(extension));
}

Availability Resources::groupAvailability(const std::string& group) const {
  return platform() == nullptr ? Availability::Here : platform()->groupAvailability(group);
}

void Resources::prefetch(std::string_view path, std::string_view extension) const {
  if (isSafePath(path) && platform() != nullptr)
    platform()->prefetchFile(root_ + "/" + std::string(path) + std::string(extension));
}

void Resources::prefetchGroup(const std::string& group) const {
  if (platform() != nullptr) platform()->prefetchGroup(group);
}

void Resources::release(std::string_view path) {
  // Has to come before forget(), which removes the sprite that gives the key. An entry left behind
  // could be matched by a later sprite allocated at the same address.
  if (SpritePtr s = cached(sprites_, path)) lent_.erase(s.get());
  forget(sprites_, path);
  forget(clips_, path);
  // Resources still on their way leave the waiting lists too, so update() no longer reads them.
  std::erase_if(late_sprites_, [&](const auto& s) { return s->path == path; });
  std::erase_if(late_clips_, [&](const auto& c) { return c->path == path; });
}

namespace {

const Decoders* decodersOf(const Decoders* own) {
  if (own != nullptr) return own;
  const Platform* platform = currentPlatform();
  return platform != nullptr ? &platform->decoders() : nullptr;
}

}  // namespace

Decoding decodePixels(const Sprite& sprite, Pixels& out) {
  const Decoders* decoders = decodersOf(sprite.decoders);
  const Decoding result = decoders != nullptr ? decoders->decodePicture(sprite, out) : Decoding::Failed;
  // Pending is not reported: the caller asks again in a later frame.
  if (result == Decoding::Failed) reportUndecodable("sprite", sprite.path);
  return result;
}

std::unique_ptr<SoundStream> openSound(const AudioClip& clip) {
  const Decoders* decoders = decodersOf(clip.decoders);
  std::unique_ptr<SoundStream> stream = decoders != nullptr ? decoders->openSoundStream(clip) : nullptr;
  if (!stream) reportUndecodable("sound", clip.path);
  return stream;
}

Resources& resources() {
  Services& run = services();
  // The first call creates the default loader, which has no platform of its own and so uses the
  // current one at each read.
  if (Resources* r = run.find<Resources>()) return *r;
  return run.put(std::make_unique<Resources>("assets"));
}

void installResources(std::unique_ptr<Resources> r) {
  services().put(r ? std::move(r) : std::make_unique<Resources>("assets"));
}

}  // namespace engine
