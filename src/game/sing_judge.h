// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "content/melody_table.h"
#include "game/voice_pitch.h"

// Whether a child sings along: during each sung name's window (from just before its entry to
// just after the song's voice ends it) the voice heard must be present and on the name's
// melody note in any octave, within kToleranceSemitones, for a part of the window. A child a
// beat late often sings a name right on its note (the tune repeats notes, the song holds long
// ones), so the voice is also weighed over the last few names: it counts only while it fits the
// melody as it is now at least as well as the melody a beat ago. Hears one pitch frame at a
// time; allocates only when a song is set.
class SingJudge {
 public:
  static constexpr float kToleranceSemitones = 3.0f;
  // Quieter than this is no voice (dB below full scale).
  static constexpr float kVoiceLevelDb = -45.0f;
  // A period at least this clear is a voice, not noise.
  static constexpr float kVoiceClarity = 0.8f;
  // The window opens this early before an entry and stays open this long after the sung part.
  static constexpr float kEarlySeconds = 0.10f;
  static constexpr float kLateSeconds = 0.10f;
  // A name is sung once the voice was on its note for this part of the time the song sings it
  // (and at least kMinFrames frames of 10 ms).
  static constexpr float kSungShare = 0.25f;
  static constexpr int kMinFrames = 5;
  // The glow comes once the voice has been on the note for a run of kGlowRun frames (80 ms, no gap
  // over kRunGapSeconds), a held voice rather than a stray frame, and holds kGlowHoldSeconds
  // after the last frame of such a run: a breath between names, or a new run starting within
  // that time, keeps it.
  static constexpr int kGlowRun = 8;
  static constexpr float kRunGapSeconds = 0.025f;
  static constexpr float kGlowHoldSeconds = 0.15f;
  // How far back the voice is weighed against the melody on time and a beat late (10 ms frames).
  static constexpr std::size_t kContextFrames = 240;

  struct Window {
    float begin = 0.0f;
    float end = 0.0f;
    // When the melody's note sounds: from the entry to the end of the sung part, or the next entry.
    float start = 0.0f;
    float stop = 0.0f;
    int key = 60;
    int phrase = 0;
    int needed = kMinFrames;
    int hits = 0;
    bool sung = false;
  };

  // The song about to play: its melody and the due times of its table's entries. Names whose
  // entry the table lacks are left out.
  void setSong(const MelodyTable::Song& melody, const std::vector<float>& entry_times);
  void clear();
  // One pitch frame that ended at `song_seconds` into the song.
  void hear(float song_seconds, const VoicePitch::Frame& frame);

  // Whether the child sings on the note now (a run's frame within kGlowHoldSeconds of `now`).
  bool singingAt(float now) const;
  std::size_t names() const { return windows_.size(); }
  std::size_t namesSung() const;
  int phrases() const { return phrases_; }
  // Phrases with at least one name sung.
  int phrasesSung() const;
  const std::vector<Window>& windows() const { return windows_; }

 private:
  // The melody note sounding at `t` (−1 between names), read with a cursor that only moves on.
  int keyAt(float t, std::size_t& cursor) const;
  void weigh(float song_seconds, float hz);

  std::vector<Window> windows_;
  std::size_t cursor_ = 0;
  std::size_t now_cursor_ = 0;
  std::size_t late_cursor_ = 0;
  float beat_ = 0.5f;
  // The voice's distance from the melody at its time and from the melody a beat earlier, in
  // hundredths of a semitone, over the last kContextFrames frames (a ring), and their sums.
  std::array<short, kContextFrames> on_time_{};
  std::array<short, kContextFrames> late_{};
  std::size_t ring_at_ = 0;
  long context_on_time_ = 0;
  long context_late_ = 0;
  int phrases_ = 0;
  float last_hit_ = -1e9f;
  int streak_ = 0;
  float last_run_hit_ = -1e9f;  // the last frame of a run of kGlowRun or more
};
