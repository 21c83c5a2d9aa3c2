// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture and sound that the song tables and the scene files name is in assets/ and
// can be decoded.

#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/song_table.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "platform/headless/headless_platform.h"

namespace {

namespace fs = std::filesystem;

// Checks that shipped resources exist and decode, by two routes that share fileFor and the decode
// helpers. One route runs the game's song tables through their settings and gathers the sprite
// names they yield; the other walks the JSON of the scene and template folders and gathers strings
// that look like resource names. Both turn a name into a file under kAssets and decode it fully or
// open it, so a missing file and a corrupt one fail alike.
const fs::path kAssets = SINGALONG_ASSETS_DIR;

// Resources are named by path without extension; pictures are PNG and sounds OGG.
fs::path fileFor(const std::string& resource) {
  // rfind with position 0 can match only at the start, so this is a prefix test: "sounds/bells"
  // becomes sounds/bells.ogg, and any other name gets .png.
  const bool is_sound = resource.rfind("sounds/", 0) == 0;
  return kAssets / (resource + (is_sound ? ".ogg" : ".png"));
}

bool pictureDecodes(const fs::path& file, int* width, int* height) {
  int channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), width, height, &channels, 4);
  if (pixels == nullptr) return false;
  stbi_image_free(pixels);
  return true;
}

bool soundDecodes(const fs::path& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
  if (v == nullptr) return false;
  // A file that opens but holds no samples counts as a failure too.
  const bool has_audio = stb_vorbis_stream_length_in_samples(v) > 0;
  stb_vorbis_close(v);
  return has_audio;
}

std::set<std::string> tableSprites() {
  // The tables come from the game's song catalog.
  platform::headless::HeadlessPlatform platform;
  // Must be in place before the tables are set up. It holds a pointer to the local platform, so it
  // is uninstalled before this function returns.
  engine::installResources(std::make_unique<engine::Resources>(SINGALONG_ASSETS_DIR, &platform));
  std::set<std::string> sprites;
  for (int content = 0; content < 2; ++content) {
    for (int lang = 0; lang < 3; ++lang) {
      for (int speed = 0; speed < 2; ++speed) {
        // Settings are global, so each of the 2 x 3 x 2 = 12 combinations starts from an empty
        // store.
        engine::settings().deleteAll();
        engine::settings().setInt("content", content);
        engine::settings().setInt("lang", lang);
        engine::settings().setInt("speed", speed);
        Data data;
        data.setup();
        for (int i = 0; i < data.char_idx_max; ++i) {
          const auto at = static_cast<std::size_t>(i);
          if (data.entries[at].kind == SongCatalog::EntryKind::Picture) sprites.insert(data.list_char[at]);
        }
      }
    }
  }
  engine::settings().deleteAll();
  engine::installResources(nullptr);
  return sprites;
}

TEST(AssetPathsTest, EverySpriteOfTheSongTablesExistsAndDecodes) {
  const std::set<std::string> sprites = tableSprites();
  // The set merges sprites that several combinations share, so this counts distinct names.
  EXPECT_EQ(sprites.size(), 40u) << "30 letters and 10 numbers";
  for (const std::string& sprite : sprites) {
    int width = 0, height = 0;
    EXPECT_TRUE(pictureDecodes(fileFor(sprite), &width, &height)) << sprite;
    // All signs share one height so that the letter box shows them alike.
    EXPECT_EQ(height, 300) << sprite;
  }
}

// Iterating an object yields its values, so keys are never taken for resources. Repeated names
// stay in the list and are checked again.
void collectResources(const nlohmann::json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("images/", 0) == 0 || text.rfind("sounds/", 0) == 0) out.push_back(text);
  } else if (value.is_array() || value.is_object()) {
    for (const auto& item : value) collectResources(item, out);
  }
}

TEST(AssetPathsTest, EveryPictureAndSoundNamedByASceneFileExists) {
  int files = 0;
  for (const char* folder : {"scenes", "templates"}) {
    // directory_iterator throws on a missing folder.
    if (!fs::exists(kAssets / folder)) continue;
    for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
      if (entry.path().extension() != ".json") continue;
      ++files;
      std::ifstream in(entry.path());
      // With exceptions off, bad JSON comes back as a discarded value, which the assertion reports
      // with its file name.
      const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(scene.is_discarded()) << entry.path() << " is not valid JSON";
      std::vector<std::string> resources;
      collectResources(scene, resources);
      for (const std::string& resource : resources) {
        const fs::path file = fileFor(resource);
        if (resource.rfind("sounds/", 0) == 0) {
          EXPECT_TRUE(soundDecodes(file)) << entry.path().filename() << " names " << resource;
        } else {
          int width = 0, height = 0;
          EXPECT_TRUE(pictureDecodes(file, &width, &height))
              << entry.path().filename() << " names " << resource;
        }
      }
    }
  }
  if (files == 0) GTEST_SKIP() << "no scene files yet";
}

}  // namespace
