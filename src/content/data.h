#pragma once

#include <string>
#include <string_view>
#include <vector>

// The timing table of the song about to play: which letter or number sprite, or which event
// code, is due at which second of the song's audio. setup() fills it from the stored settings.
class Data {
 public:
  // Entry texts that start with "CODE:" are events; every other text is a sprite path.
  static constexpr std::string_view CODE_CLEAR = "CODE:CLEAR";
  static constexpr std::string_view CODE_NOTES = "CODE:NOTES";
  static constexpr std::string_view CODE_AVATAR = "CODE:AVATAR";

  int char_idx_max = 0;
  std::vector<std::string> list_char;
  std::vector<float> list_time;

  // Replaces the lists with the table that the stored "content", "lang" and "speed" select,
  // read afresh on every call, and sets char_idx_max to its entry count.
  void setup();

 private:
  // Each appends one table, entry by entry.
  void setupAbcSpanishMexicanFast();
  void setupAbcSpanishMexicanSlow();
  void setupAbcGermanEnglishFast();
  void setupAbcGermanEnglishSlow();
  void setup123Fast();
  void setup123Slow();
};
