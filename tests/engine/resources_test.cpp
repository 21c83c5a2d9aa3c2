// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/resources.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "engine/scene_loader.h"
#include "platform/codecs/reference_decoders.h"
#include "platform/headless/headless_platform.h"
#include "support/asset_copy.h"
#include "support/file_bytes.h"
#include "support/log_capture.h"

namespace {

// Checks how engine::Resources loads, shares, refuses and releases pictures and sounds, and how
// the decoders take damaged bytes. Most tests ask for an asset by its path without extension, then
// look at the pointer they get and at the lines log_capture caught, since a refused load must give
// null and say so once. Sounds are also read to their end, because a cut file loads and is only
// found short while it plays. ConfinementTest repeats the loads on a temporary folder with links
// in it.
class ResourcesTest : public ::testing::Test {
 protected:
  platform::headless::HeadlessPlatform platform;
  // Stands after platform, whose address it is given: members are built in this order and
  // destroyed in reverse, so the platform outlives the loader.
  engine::Resources resources{SINGALONG_TEST_DATA_DIR, &platform};
  LogCapture log_capture;
  std::vector<std::string> lines() const { return log_capture.lines(); }
};

TEST_F(ResourcesTest, LoadsSpritesAndClipsByPathWithoutExtension) {
  engine::SpritePtr sprite = resources.loadSprite("images/square");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 64);
  EXPECT_EQ(sprite->height, 32);
  EXPECT_EQ(resources.loadSprite("images/square"), sprite) << "loaded once, then shared";

  engine::AudioClipPtr clip = resources.loadAudio("sounds/beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length_seconds, 1.0, 0.01);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_TRUE(lines().empty());

  // The test's clip still holds the old sound, so its address cannot be used again and a different
  // pointer proves a new load.
  resources.release("sounds/beep");
  EXPECT_NE(resources.loadAudio("sounds/beep"), clip) << "a released clip is loaded afresh";
}

// A renderer keeps textures for the pictures something holds: the loader's own hold does not
// count, every holder's does, and a picture released while held stays whole for its holder.
TEST_F(ResourcesTest, ASpriteIsHeldWhileAnythingBeyondTheLoaderKeepsIt) {
  engine::SpritePtr image = resources.loadSprite("images/square");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(resources.held(*image));
  engine::SpritePtr letter = resources.loadSprite("images/square");
  image.reset();
  EXPECT_TRUE(resources.held(*letter)) << "one holder is left";
  // A plain pointer, because another SpritePtr would itself count as a holder. It stays valid
  // after letter is reset, as the loader still keeps the picture.
  const engine::Sprite* picture = letter.get();
  letter.reset();
  EXPECT_FALSE(resources.held(*picture)) << "only the loader keeps it";
  ASSERT_EQ(resources.sprites().size(), 1u);
  EXPECT_EQ(resources.sprites()[0].get(), picture) << "still loaded";

  engine::SpritePtr again = resources.loadSprite("images/square");
  EXPECT_EQ(again.get(), picture) << "the same picture, held again";
  EXPECT_TRUE(resources.held(*again));
  resources.release("images/square");
  EXPECT_TRUE(resources.sprites().empty());
  EXPECT_EQ(again->width, 64) << "a released picture stays whole for its holder";
  EXPECT_FALSE(resources.held(*again)) << "the loader no longer knows it";
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
  using namespace std::string_literals;
  // The s suffix makes each entry a std::string with its full length. As a plain C string the one
  // with a zero byte would end at "images/square", which is a good path.
  for (const std::string& path :
       {"/etc/passwd"s, "../tests/data/images/square"s, "images/../../secret"s, "images\\square"s,
        "images/square\0x"s, ""s, "images//square"s, "./images/square"s, "C:/images/square"s}) {
    log_capture.clear();
    EXPECT_EQ(resources.loadSprite(path), nullptr) << path;
    ASSERT_EQ(lines().size(), 1u) << path;
    EXPECT_THAT(lines()[0], ::testing::HasSubstr("refused")) << path;
  }
}

TEST_F(ResourcesTest, MissingOrUndecodableFilesGiveNullAndOneLine) {
  EXPECT_EQ(resources.loadSprite("images/nothing"), nullptr);
  EXPECT_EQ(resources.loadAudio("sounds/nothing"), nullptr);
  EXPECT_EQ(resources.loadAudio("sounds/not_a_sound"), nullptr);
  // One line for each failed call, in the order of the calls. The last file is found but its bytes
  // are no sound, so its reason differs from that of the missing ones.
  ASSERT_EQ(lines().size(), 3u);
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("\"images/nothing\""));
  EXPECT_THAT(lines()[1], ::testing::HasSubstr("\"sounds/nothing\""));
  EXPECT_THAT(lines()[1], ::testing::HasSubstr("missing"));
  EXPECT_THAT(lines()[2], ::testing::HasSubstr("cannot be decoded"));
}

namespace fs = std::filesystem;

int linesNaming(const std::vector<std::string>& lines, const std::string& what) {
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; }));
}

// Reads a sound to its end, as playing it would.
long long playThrough(const engine::AudioClip& clip) {
  std::unique_ptr<engine::SoundStream> s = engine::openSound(clip);
  // -1 tells a sound that did not open from one that opened and gave 0 frames.
  if (!s) return -1;
  // read counts in frames, and a frame holds one sample for each channel: 4096 frames of stereo
  // need room for 8192 values.
  std::vector<std::int16_t> piece(4096 * static_cast<std::size_t>(s->channels()));
  long long frames = 0;
  for (int n = 0; (n = s->read(piece.data(), 4096)) > 0;) frames += n;
  return frames;
}

TEST_F(ResourcesTest, ACutSoundPlaysWhatItHasAndSaysSoOnce) {
  engine::AudioClipPtr clip = resources.loadAudio("damaged/cut");
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(playThrough(*clip), 0);
  EXPECT_GT(playThrough(*clip), 0);
  EXPECT_EQ(linesNaming(lines(), "\"damaged/cut\" stops early"), 1) << "one line, however often it plays";
  EXPECT_EQ(lines().size(), 1u);

  log_capture.clear();
  engine::AudioClipPtr whole = resources.loadAudio("sounds/beep");
  // Seconds times frames a second gives the number of frames. It is rounded because the product
  // may land just beside the whole number that playing counts.
  EXPECT_EQ(playThrough(*whole), std::lround(whole->length_seconds * whole->sample_rate))
      << "a whole file plays to its end and says nothing";
  EXPECT_TRUE(lines().empty());
}

TEST_F(ResourcesTest, EveryShippedSoundPlaysToItsEndSilently) {
  engine::Resources shipped(SINGALONG_ASSETS_DIR, &platform);
  int sounds = 0;
  const fs::path folder = fs::path(SINGALONG_ASSETS_DIR) / "sounds";
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // Gives the form loadAudio takes: a file "ui/click.ogg" below the folder becomes
    // "sounds/ui/click", with forward slashes on every system.
    const std::string path =
        "sounds/" + fs::relative(entry.path(), folder).replace_extension().generic_string();
    engine::AudioClipPtr clip = shipped.loadAudio(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_EQ(playThrough(*clip), std::lround(clip->length_seconds * clip->sample_rate)) << path;
    ++sounds;
  }
  // Without this, an empty folder would pass with nothing checked.
  EXPECT_GT(sounds, 10);
  EXPECT_THAT(lines(), ::testing::IsEmpty());
}

TEST_F(ResourcesTest, AFailedLoadIsToldOncePerAsset) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(resources.loadAudio("sounds/not_a_sound"), nullptr);
    EXPECT_EQ(resources.loadSprite("images/nothing"), nullptr);
    EXPECT_EQ(resources.loadSprite("damaged/huge"), nullptr);
  }
  // Nine failed loads of three assets leave three lines, in the order in which each asset first
  // failed.
  ASSERT_EQ(lines().size(), 3u);
  EXPECT_THAT(lines()[2], ::testing::HasSubstr("5000x5000 pixels, past the largest picture of 2048x2048"));
}

// Every cut and many corruptions of a real file: each loads (and plays to its end) or is
// refused with a line; nothing crashes, leaks or hangs (the sanitizers watch).
TEST_F(ResourcesTest, DamagedFilesNeverCrashTheDecoders) {
  const std::string sound = fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "sounds/beep.ogg");
  const std::string picture = fileBytes(fs::path(SINGALONG_TEST_DATA_DIR) / "images/square.png");
  std::vector<std::string> sounds;
  std::vector<std::string> pictures;
  // Starts with a cut at 0, so empty input is tried too.
  for (std::size_t cut = 0; cut < sound.size(); cut += 37) sounds.push_back(sound.substr(0, cut));
  for (std::size_t at = 0; at < sound.size(); at += 23) {
    std::string damaged = sound;
    // A XOR with a value other than 0 changes the byte whatever it was, so each copy really
    // differs from the real file in one place.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
    sounds.push_back(damaged);
  }
  // Each position gives two inputs: the picture cut off just before that byte, and the whole
  // picture with that byte inverted.
  for (std::size_t at = 0; at < picture.size(); ++at) {
    pictures.push_back(picture.substr(0, at));
    std::string damaged = picture;
    damaged[at] = static_cast<char>(~damaged[at]);
    pictures.push_back(damaged);
  }
  for (const std::string& bytes : sounds) {
    engine::AudioClip clip;
    clip.path = "damaged";
    clip.encoded = std::make_shared<const std::string>(bytes);
    if (platform::codecs::readOggInfo(bytes, clip.channels, clip.sample_rate, clip.length_seconds)) {
      // A damaged sound may stop early or fail to open (-1), so only the upper end is checked. The
      // cast drops the fraction, and the + 1 makes up for it: a product of 999.9 allows 1000
      // frames.
      EXPECT_LE(playThrough(clip), static_cast<long long>(clip.length_seconds * clip.sample_rate) + 1);
    }
  }
  for (const std::string& bytes : pictures) {
    engine::Pixels pixels;
    if (platform::codecs::decodePng(bytes, pixels)) {
      // Four bytes a pixel: whoever walks the pixels by width and height must not run past the
      // buffer.
      EXPECT_EQ(pixels.rgba.size(), static_cast<std::size_t>(pixels.width * pixels.height * 4));
    }
  }
}

// A temporary assets root with links inside it, some leading out.
class ConfinementTest : public ResourcesTest {
 protected:
  // Lays out one real picture, a link to it that stays inside, and three links that lead out: to a
  // picture, to a folder and, as a scene, to a system file.
  void SetUp() override {
    const fs::path data = SINGALONG_TEST_DATA_DIR;
    root.put(data / "images/square.png", "images/square.png");
    fs::create_directories(root / "scenes");
    fs::create_symlink(root / "images/square.png", root / "images/alias.png");
    fs::create_symlink(data / "images/square.png", root / "images/outside.png");
    fs::create_directory_symlink(data / "images", root / "images/elsewhere");
    fs::create_symlink("/etc/passwd", root / "scenes/passwd.json");
  }
  AssetCopy root{"confinement"};
};

TEST_F(ConfinementTest, LinksLeadingOutOfTheAssetsAreRefused) {
  // The fixture's own loader is rooted at the test data, where two of the links lead, so the check
  // needs a loader rooted at the temporary folder.
  engine::Resources confined(root.str(), &platform);
  EXPECT_NE(confined.loadSprite("images/square"), nullptr);
  EXPECT_NE(confined.loadSprite("images/alias"), nullptr) << "a link within the assets is fine";
  EXPECT_TRUE(lines().empty());

  // Both paths look harmless as text. The first ends in a link and the second passes through a
  // linked folder, so only following the links shows that they leave.
  for (const char* path : {"images/outside", "images/elsewhere/square"}) {
    log_capture.clear();
    EXPECT_EQ(confined.loadSprite(path), nullptr) << path;
    ASSERT_EQ(lines().size(), 1u) << path;
    EXPECT_THAT(lines()[0], ::testing::HasSubstr("outside the assets folder")) << path;
  }

  log_capture.clear();
  EXPECT_EQ(engine::loadSceneFile(confined, "passwd"), nullptr);
  ASSERT_FALSE(lines().empty());
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("outside the assets folder"));
  // The linked system file has an entry for "root", so finding that word would mean that its
  // contents had reached the log.
  for (const std::string& l : lines()) EXPECT_THAT(l, ::testing::Not(::testing::HasSubstr("root"))) << l;
}

}  // namespace
