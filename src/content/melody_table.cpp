// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/melody_table.h"

#include <nlohmann/json.hpp>

#include "engine/file_limits.h"
#include "engine/resources.h"

// Turns the melody text into songs looked up by clip name, refusing the whole text at the first
// bad song. parse() fills a local table and moves it out at the very end, so a failure leaves the
// caller's table as it was. loadMelodyTable() reads the file, passes its text to parse() and puts
// the path in front of the error.
bool MelodyTable::parse(const std::string& text, MelodyTable& out, std::string& error) {
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
  // below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("songs") || !doc["songs"].is_object()) {
    error = "not a JSON object with \"songs\"";
    return false;
  }
  MelodyTable table;
  for (const auto& item : doc["songs"].items()) {
    // Named copies, not a structured binding: the web build's clang cannot capture a binding.
    const std::string& clip = item.key();
    const nlohmann::json& song = item.value();
    const auto bad = [&](const std::string& what) {
      error = "song \"" + clip + "\": " + what;
      return false;
    };
    if (!song.is_object() || !song.contains("beat") || !song["beat"].is_number() || !song.contains("names") ||
        !song["names"].is_array())
      return bad("needs a \"beat\" and \"names\"");
    Song s;
    s.beat = song["beat"].get<float>();
    if (!(s.beat > 0.0f && s.beat < 10.0f)) return bad("a beat from 0 to 10 seconds");
    if (song["names"].size() > kMaxNames) return bad("too many names");
    // Starting at -1 lets entry 0 come first, while negative, repeated or falling entries are
    // refused.
    int last_entry = -1;
    int last_phrase = 0;
    for (const nlohmann::json& n : song["names"]) {
      if (!n.is_array() || n.size() != 4 || !n[0].is_number_integer() || !n[1].is_number_integer() ||
          !n[2].is_number() || !n[3].is_number_integer())
        return bad("each name is [entry, key, seconds, phrase]");
      Name name{n[0].get<int>(), n[1].get<int>(), n[2].get<float>(), n[3].get<int>()};
      if (name.entry <= last_entry) return bad("entries in order");
      if (name.key < 0 || name.key > 127) return bad("a key from 0 to 127");
      if (!(name.seconds > 0.0f && name.seconds < 10.0f)) return bad("a sung length from 0 to 10 seconds");
      // The phrase may stay or go up by one: 0, 0, 1 passes, while 0, 2 and a first phrase of 1
      // fail. phrases() relies on this when it takes the last phrase plus one as the count.
      if (name.phrase < last_phrase || name.phrase > last_phrase + 1 || (s.names.empty() && name.phrase != 0))
        return bad("phrases counted from 0, one after the other");
      last_entry = name.entry;
      last_phrase = name.phrase;
      s.names.push_back(name);
    }
    table.songs_.emplace(clip, std::move(s));
  }
  out = std::move(table);
  return true;
}

const MelodyTable::Song* MelodyTable::song(std::string_view clip) const {
  // The map's transparent comparison finds a string_view without building a string from it.
  const auto it = songs_.find(clip);
  return it == songs_.end() ? nullptr : &it->second;
}

bool loadMelodyTable(const engine::Resources& resources, MelodyTable& out, std::string& error) {
  std::string text;
  const engine::FileStatus status = resources.read(MelodyTable::FILE, text);
  if (status != engine::FileStatus::Ok) {
    error = resources.root() + "/" + MelodyTable::FILE + " " +
            engine::whyNotRead(status, engine::kMaxDataFileBytes);
    return false;
  }
  if (!MelodyTable::parse(text, out, error)) {
    error = resources.root() + "/" + MelodyTable::FILE + ": " + error;
    return false;
  }
  return true;
}
