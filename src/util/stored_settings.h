// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The stored settings of the game, spelled once: the keys, and the values the settings buttons
// and play buttons store. Languages are the song catalog's (its "stored" values).
namespace stored_settings {

inline const std::string KEY_VERSION = "version";
inline const std::string KEY_LANG = "lang";
inline const std::string KEY_SPEED = "speed";
inline const std::string KEY_CONTENT = "content";
inline const std::string KEY_PLAYNUM = "playnum";
// Whether the game listens for the child singing along (1) or not (0 or missing): a sixth key,
// besides the five above, set with the microphone button.
inline const std::string KEY_LISTEN = "listen";

constexpr int CONTENT_ABC = 0;
constexpr int CONTENT_123 = 1;
constexpr int CONTENT_MAX = 2;
constexpr int SPEED_SLOW = 0;
constexpr int SPEED_FAST = 1;
constexpr int SPEED_MAX = 2;

}  // namespace stored_settings
