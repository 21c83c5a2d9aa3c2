// SPDX-License-Identifier: GPL-3.0-or-later
// How loud each sound plays in the game: its decoded loudness plus the volume the scene gives
// its audio source. The menu and the letter board's music sit 4 LU under the songs, so a song
// starts as a lift and not as a jump; every effect and said name stays within 2 LU of the
// songs, so none is lost under the music nor startles a child.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "sound_measures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = SINGALONG_ASSETS_DIR;

double playedLufs(const std::string& clip, double volume) {
  const assets_test::Decoded sound = assets_test::decode((kAssets / (clip + ".ogg")).string());
  if (sound.frames() == 0) return -100.0;
  return assets_test::loudness(sound) + 20.0 * std::log10(volume);
}

// Every audio source of a scene: (clip, volume); a source the code gives its clip has none.
void eachSource(const nlohmann::json& node, const std::function<void(const std::string&, double)>& visit) {
  if (node.is_object()) {
    if (node.value("type", "") == "AudioSource") visit(node.value("clip", ""), node.value("volume", 1.0));
    for (const auto& [key, value] : node.items()) eachSource(value, visit);
  } else if (node.is_array()) {
    for (const auto& value : node) eachSource(value, visit);
  }
}

TEST(MixLevelsTest, MenuAndBoardMusicUnderTheSongsEffectsAndNamesNearThem) {
  constexpr double kSongLufs = -16.0;
  std::vector<std::pair<std::string, double>> effects;  // "scene: clip", loudness as played
  double song_volume = 0.0;
  int menu_music = 0;
  for (const char* scene : {"sceneGame", "sceneBoard", "sceneTraceo"}) {
    std::ifstream in(kAssets / "scenes" / (std::string(scene) + ".json"));
    ASSERT_TRUE(in) << scene;
    eachSource(nlohmann::json::parse(in), [&](const std::string& clip, double volume) {
      if (clip.empty()) {
        // the song and the said names, their clips set by the code: the songs play at this volume
        song_volume = std::max(song_volume, volume);
        return;
      }
      const double lufs = playedLufs(clip, volume);
      if (clip == "sounds/intro_loop") {
        ++menu_music;
        EXPECT_GE(lufs, -21.0) << scene << ": " << clip;
        EXPECT_LE(lufs, -19.0) << scene << ": " << clip;
      } else if (clip.rfind("sounds/traceo_", 0) != 0) {
        effects.emplace_back(std::string(scene) + ": " + clip, lufs);
      }
    });
  }
  EXPECT_EQ(menu_music, 2) << "the menu and the letter board each play the menu music";
  ASSERT_GT(song_volume, 0.0);
  const double songs = kSongLufs + 20.0 * std::log10(song_volume);
  EXPECT_NEAR(songs, kSongLufs, 1.0);
  ASSERT_FALSE(effects.empty());
  for (const auto& [what, lufs] : effects) EXPECT_NEAR(lufs, songs, 2.0) << what << " against the songs";
}

}  // namespace
