#pragma once

#include <string>
#include <string_view>
#include <vector>

// The timing table of the song about to play: which letter or number sprite, or which event
// code, is due at which second of the song's audio. setup() fills it from the stored settings,
// with the table the song catalog gives the chosen song.
class Data {
 public:
  // Entry texts that start with "CODE:" are events; every other text is a sprite path.
  static constexpr std::string_view CODE_CLEAR = "CODE:CLEAR";
  static constexpr std::string_view CODE_NOTES = "CODE:NOTES";
  static constexpr std::string_view CODE_AVATAR = "CODE:AVATAR";

  int char_idx_max = 0;
  std::vector<std::string> list_char;
  std::vector<float> list_time;

  // Replaces the lists with the table of the song that the stored "lang", "content" and
  // "speed" choose, read afresh on every call, and sets char_idx_max to its entry count (0 when
  // the catalog has no song for them).
  void setup();
};
