// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codecs/picture_thread.h"

#include <algorithm>
#include <cstdint>

namespace platform::codecs {
namespace {

// The renderer blends premultiplied, so transparent edges blend without dark fringes.
engine::Decoding decodePremultiplied(const engine::Decoders& decoders, const engine::Sprite& sprite,
                                     engine::Pixels& out) {
  const engine::Decoding result = decoders.decodePicture(sprite, out);
  if (result != engine::Decoding::Done) return result;
  // The bound on i + 3 leaves out an incomplete last pixel.
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    std::uint8_t* p = &out.rgba[i];
    // Alpha itself is left as it is. A colour of 200 at alpha 128 becomes 100, the division
    // rounding down.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] * p[3] / 255);
  }
  return result;
}

}  // namespace

// The thread may run before this constructor returns. thread_ is the last member declared, so
// everything work() uses is built by then.
PictureThread::PictureThread(const engine::Decoders& decoders)
    : decoders_(decoders), thread_([this] { work(); }) {}

PictureThread::~PictureThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the thread cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  // The thread uses the other members, so it must have ended before they are destroyed.
  thread_.join();
}

void PictureThread::request(const engine::Sprite& sprite) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The new entry starts as Queued. An entry at any stage, a failed one not yet reported
    // included, keeps the picture from being queued twice.
    if (!entries_.try_emplace(sprite.path).second) return;
    queue_.push_back(sprite);
  }
  queued_.notify_one();
}

engine::Decoding PictureThread::state(const engine::Sprite& sprite) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto it = entries_.find(sprite.path);
  if (it == entries_.end()) {
    // request() takes the same mutex, which cannot be locked twice by one thread.
    lock.unlock();
    request(sprite);
    return engine::Decoding::Pending;
  }
  if (it->second.stage == Stage::Queued || it->second.stage == Stage::Decoding)
    return engine::Decoding::Pending;
  return finish(sprite, lock);
}

engine::Decoding PictureThread::await(const engine::Sprite& sprite) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = entries_.find(sprite.path);
  if (it != entries_.end() && it->second.stage == Stage::Decoding) {
    // The wait lets the lock go, and the entry may be erased meanwhile, so it is looked up afresh
    // at each waking instead of trusting the old iterator.
    decoded_.wait(lock, [&] {
      it = entries_.find(sprite.path);
      return it == entries_.end() || it->second.stage != Stage::Decoding;
    });
  }
  if (it == entries_.end() || it->second.stage == Stage::Queued) {
    // Not reached yet: decoded here rather than after the pictures queued before it.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const engine::Sprite& queued) { return queued.path == sprite.path; }),
                 queue_.end());
    // Taken off the queue before this, while the lock is held, so the thread will not decode the
    // same picture a second time.
    decode(sprite, lock);
  }
  return finish(sprite, lock);
}

engine::Decoding PictureThread::finish(const engine::Sprite& sprite, std::unique_lock<std::mutex>& lock) {
  const auto it = entries_.find(sprite.path);
  if (it == entries_.end()) return engine::Decoding::Failed;
  if (it->second.stage == Stage::Done) return engine::Decoding::Done;
  // Said here, on the caller's thread, where the log is written; asked for again, it is tried again.
  entries_.erase(it);
  // Reporting needs nothing the mutex guards, so the thread is not held up by it.
  lock.unlock();
  engine::reportUndecodable("sprite", sprite.path);
  return engine::Decoding::Failed;
}

bool PictureThread::take(const engine::Sprite& sprite, engine::Pixels& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = entries_.find(sprite.path);
  if (it == entries_.end() || it->second.stage != Stage::Done) return false;
  out = std::move(it->second.pixels);
  // With the entry gone, a later request decodes the picture anew.
  entries_.erase(it);
  return true;
}

void PictureThread::sweep() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Only decoded entries are counted: the first sweep makes it 1 and the second 2, which drops
    // the pixels. Queued and failed ones stay.
    if (it->second.stage == Stage::Done && ++it->second.sweeps >= 2) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void PictureThread::decode(const engine::Sprite& sprite, std::unique_lock<std::mutex>& lock) {
  // Creates the entry when await() was asked for a picture never requested. Marked before the lock
  // goes, so another caller waits for this decoding instead of starting its own.
  entries_[sprite.path].stage = Stage::Decoding;
  lock.unlock();
  engine::Pixels pixels;
  const bool done = decodePremultiplied(decoders_, sprite, pixels) == engine::Decoding::Done;
  lock.lock();
  // Looked up again, as the map may have changed while the lock was let go.
  Entry& entry = entries_[sprite.path];
  entry.stage = done ? Stage::Done : Stage::Failed;
  entry.sweeps = 0;
  entry.pixels = std::move(pixels);
  // Wakes every waiter, since each may be waiting for a different picture and tests its own entry.
  decoded_.notify_all();
}

void PictureThread::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    // Moved out because pop_front() destroys the element. The lock is held from here until
    // decode() has marked the entry, so nobody finds the picture off the queue yet still Queued.
    const engine::Sprite sprite = std::move(queue_.front());
    queue_.pop_front();
    decode(sprite, lock);
  }
}

}  // namespace platform::codecs
