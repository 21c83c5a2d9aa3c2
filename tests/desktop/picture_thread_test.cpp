// SPDX-License-Identifier: GPL-3.0-or-later
// The window's decoding thread: what it hands the renderer is the picture, premultiplied,
// whether the thread or the caller decoded it; a damaged file is said once and never uploaded.
#include "platform/codecs/picture_thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/codecs/reference_decoders.h"
#include "platform/gles2/pixels_uploader.h"
#include "support/file_bytes.h"
#include "support/log_capture.h"

namespace {

using engine::Decoding;
using platform::codecs::PictureThread;

engine::Sprite sprite(const std::string& path, const std::string& file) {
  engine::Sprite s;
  s.path = path;
  s.file = file;
  s.encoded = std::make_shared<const std::string>(fileBytes(file));
  return s;
}

engine::Sprite shipped(const std::string& path) {
  return sprite(path, std::string(SINGALONG_ASSETS_DIR) + "/" + path + ".png");
}

// The straight decode, premultiplied as the renderer blends.
engine::Pixels expected(const engine::Sprite& s) {
  engine::Pixels p;
  EXPECT_EQ(platform::codecs::referenceDecoders().decodePicture(s, p), Decoding::Done);
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    for (int k = 0; k < 3; ++k)
      p.rgba[i + k] = static_cast<std::uint8_t>(p.rgba[i + k] * p.rgba[i + 3] / 255);
  }
  return p;
}

TEST(PictureThread, HandsOverThePremultipliedPictureWhoeverDecodedIt) {
  // Queued ahead and awaited, asked for without a request (queued, then awaited), and wanted at
  // once without ever being queued: the same pixels each way.
  PictureThread decoder(platform::codecs::referenceDecoders());
  const engine::Sprite ahead = shipped("images/characters/shadow");
  const engine::Sprite asked = shipped("images/ui/note_1");
  const engine::Sprite at_once = shipped("images/particles/star");
  decoder.request(ahead);
  EXPECT_NE(decoder.state(asked), Decoding::Failed);
  for (const engine::Sprite* s : {&ahead, &asked, &at_once}) {
    SCOPED_TRACE(s->path);
    ASSERT_EQ(decoder.await(*s), Decoding::Done);
    EXPECT_EQ(decoder.state(*s), Decoding::Done);
    engine::Pixels pixels;
    ASSERT_TRUE(decoder.take(*s, pixels));
    const engine::Pixels want = expected(*s);
    EXPECT_EQ(pixels.width, want.width);
    EXPECT_EQ(pixels.height, want.height);
    EXPECT_TRUE(pixels.rgba == want.rgba);
    // Taken means handed over: the decoder keeps no copy.
    EXPECT_FALSE(decoder.take(*s, pixels));
  }
}

TEST(PictureThread, ADamagedPictureFailsAndIsSaidOnce) {
  LogCapture log;
  PictureThread decoder(platform::codecs::referenceDecoders());
  const engine::Sprite cut = sprite("images/cut", std::string(SINGALONG_TEST_DATA_DIR) + "/damaged/cut.png");
  decoder.request(cut);
  EXPECT_EQ(decoder.await(cut), Decoding::Failed);
  EXPECT_EQ(decoder.await(cut), Decoding::Failed);  // tried again, said no more
  EXPECT_FALSE(platform::gles2::PixelsUploader(decoder).upload(cut)) << "never uploaded";
  EXPECT_EQ(log.count("images/cut"), 1);
}

TEST(PictureThread, LetsGoOfPicturesNeverUploadedAndStopsWithWorkQueued) {
  PictureThread decoder(platform::codecs::referenceDecoders());
  const engine::Sprite kept = shipped("images/ui/bells");
  ASSERT_EQ(decoder.await(kept), Decoding::Done);
  decoder.sweep();
  engine::Pixels pixels;
  EXPECT_TRUE(decoder.take(kept, pixels));  // one sweep: still there
  ASSERT_EQ(decoder.await(kept), Decoding::Done);
  decoder.sweep();
  decoder.sweep();
  EXPECT_FALSE(decoder.take(kept, pixels));  // two: gone, and decoded again when asked
  EXPECT_EQ(decoder.await(kept), Decoding::Done);
  // Leaving with pictures still queued neither waits for them all nor touches them after.
  for (const char* path : {"images/ui/letter_box_wood", "images/ui/ground", "images/ui/splash_logo",
                           "images/ui/button_abc", "images/ui/button_123"}) {
    decoder.request(shipped(path));
  }
}

}  // namespace
