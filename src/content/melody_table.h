// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

// The melody of each song as the game listens for it, from assets/melodies.json (made by the
// art tools from the score the songs were sung from): every sung name with its entry in the
// song's table, its note and how long the song's voice sings it, and the phrase it belongs to.
class MelodyTable {
 public:
  static constexpr const char* FILE = "melodies.json";
  // Far past any song's (at most 90 names).
  static constexpr std::size_t kMaxNames = 1000;

  struct Name {
    int entry = 0;         // index in the song's entry table
    int key = 60;          // MIDI key of its melody note
    float seconds = 0.3f;  // how long the song sings it from its entry
    int phrase = 0;        // counts from 0 along the song
  };
  struct Song {
    float beat = 0.5f;  // seconds
    std::vector<Name> names;
    int phrases() const { return names.empty() ? 0 : names.back().phrase + 1; }
  };

  // Parses the table's text; false with what is wrong in `error`.
  static bool parse(const std::string& text, MelodyTable& out, std::string& error);
  // The song of a clip name ("song_english_letters_slow"), or null.
  const Song* song(std::string_view clip) const;

 private:
  std::map<std::string, Song, std::less<>> songs_;
};

// Reads melodies.json under the loader's root; false with the file and what is wrong in `error`.
bool loadMelodyTable(const engine::Resources& resources, MelodyTable& out, std::string& error);
