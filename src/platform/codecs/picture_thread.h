// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/decoded_pictures.h"
#include "engine/decoders.h"
#include "engine/resources.h"

namespace platform::codecs {

// Decodes a port's pictures (to premultiplied RGBA) with its decoders on a thread of their own,
// so a picture uploaded ahead of its first showing costs a frame only its upload, and the first
// scene's pictures are decoded while the window is still opening. A picture wanted on the screen
// before the thread has reached it is decoded at once by the caller.
class PictureThread final : public engine::DecodedPictures {
 public:
  explicit PictureThread(const engine::Decoders& decoders);
  ~PictureThread() override;  // waits for the picture being decoded; the queued ones are dropped
  PictureThread(const PictureThread&) = delete;
  PictureThread& operator=(const PictureThread&) = delete;

  // Queues the sprite's picture, unless it is queued, decoded or being decoded already.
  void request(const engine::Sprite& sprite);
  // Done once decoded, Pending (and queued) until then, Failed (said once) when it cannot be.
  engine::Decoding state(const engine::Sprite& sprite) override;
  // Done or Failed: waits for the thread when it is decoding this picture, else decodes here.
  engine::Decoding await(const engine::Sprite& sprite) override;
  // A decoded picture not uploaded by the second sweep after it was decoded is let go (its
  // sprite went before the renderer came to it); it is decoded again if asked for.
  void sweep() override;
  // Takes the decoded pixels out (Done), for the uploader.
  bool take(const engine::Sprite& sprite, engine::Pixels& out) override;

 private:
  enum class Stage { Queued, Decoding, Done, Failed };
  struct Entry {
    Stage stage = Stage::Queued;
    engine::Pixels pixels;
    int sweeps = 0;  // sweeps seen since it was decoded
  };
  void work();
  // Decodes the picture with the lock let go meanwhile, and keeps what came of it.
  void decode(const engine::Sprite& sprite, std::unique_lock<std::mutex>& lock);
  engine::Decoding finish(const engine::Sprite& sprite, std::unique_lock<std::mutex>& lock);

  const engine::Decoders& decoders_;
  std::mutex mutex_;
  std::condition_variable queued_;   // the thread waits for work
  std::condition_variable decoded_;  // await() waits for the thread
  std::deque<engine::Sprite> queue_;
  std::map<std::string, Entry> entries_;  // by sprite path, as the renderer's textures are
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::codecs
