// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's scenes as the scene loader names them, and the objects of the main scene that code
// outside its controller finds by name (the autoplay's buttons, the song a trace follows),
// spelled once.
namespace scene_names {

inline constexpr const char* GAME = "sceneGame";
inline constexpr const char* TRACEO = "sceneTraceo";
inline constexpr const char* BOARD = "sceneBoard";

}  // namespace scene_names

namespace object_names {

// Objects of "sceneGame".
inline constexpr const char* AUDIO_SONG = "/AudioSong";
inline constexpr const char* BUTTON_PLAY_ABC = "ButtonPlayAbc";
inline constexpr const char* BUTTON_PLAY_123 = "ButtonPlay123";

}  // namespace object_names
