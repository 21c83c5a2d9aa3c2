// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sing_judge.h"

#include <algorithm>
#include <cmath>

// Turns a song's melody into time windows, one per usable name, and scores a stream of pitch
// frames against them. Each frame given to hear() first enters two running sums, melody on time
// and melody a beat late, and may then count as a hit in the window under the cursor. The cursors
// only move forward, so frames must come in song order, and starting again needs setSong() to
// rewind them.
void SingJudge::setSong(const MelodyTable::Song& melody, const std::vector<float>& entry_times) {
  clear();
  constexpr float kFrameSeconds = 0.01f;
  for (std::size_t k = 0; k < melody.names.size(); ++k) {
    const MelodyTable::Name& n = melody.names[k];
    if (n.entry < 0 || static_cast<std::size_t>(n.entry) >= entry_times.size()) continue;
    Window w;
    const float start = entry_times[static_cast<std::size_t>(n.entry)];
    w.begin = start - kEarlySeconds;
    w.end = start + n.seconds + kLateSeconds;
    w.start = start;
    w.stop = w.end;
    if (k + 1 < melody.names.size()) {
      const MelodyTable::Name& next = melody.names[k + 1];
      if (next.entry >= 0 && static_cast<std::size_t>(next.entry) < entry_times.size()) {
        const float next_start = entry_times[static_cast<std::size_t>(next.entry)];
        // An entry at 2.0 s sung for 0.5 s, with the next at 2.4 s, would stay open until 2.6 s;
        // it closes at 2.3 s, where the next window opens, while its note lasts until 2.4 s.
        w.end = std::min(w.end, next_start - kEarlySeconds);
        w.stop = std::min(w.stop, next_start);
      }
    }
    // Entries very close together could otherwise close a window before its own entry.
    w.end = std::max(w.end, start + 0.1f);
    w.key = n.key;
    w.phrase = n.phrase;
    const int frames = static_cast<int>(n.seconds / kFrameSeconds);
    // A name of 0.5 s spans 50 frames and needs 13 hits (12.5 rounded up); one of 0.1 s would need
    // 3, so the minimum of 5 applies.
    w.needed = std::max(kMinFrames, static_cast<int>(std::ceil(kSungShare * static_cast<float>(frames))));
    windows_.push_back(w);
  }
  phrases_ = melody.phrases();
  beat_ = melody.beat;
}

void SingJudge::clear() {
  windows_.clear();
  cursor_ = 0;
  now_cursor_ = 0;
  late_cursor_ = 0;
  on_time_.fill(0);
  late_.fill(0);
  ring_at_ = 0;
  context_on_time_ = 0;
  context_late_ = 0;
  phrases_ = 0;
  // Far in the past, so the first hit starts a new run.
  last_hit_ = -1e9f;
  streak_ = 0;
  last_run_hit_ = -1e9f;
}

void SingJudge::hear(float song_seconds, const VoicePitch::Frame& frame) {
  const bool voice = frame.hz > 0.0f && frame.clarity >= kVoiceClarity && frame.level_db >= kVoiceLevelDb;
  // Weighed before the early returns below, so the sums also cover frames that fall outside a
  // window.
  weigh(song_seconds, voice ? frame.hz : 0.0f);
  while (cursor_ < windows_.size() && song_seconds > windows_[cursor_].end) ++cursor_;
  if (cursor_ >= windows_.size()) return;
  Window& w = windows_[cursor_];
  if (song_seconds < w.begin || !voice) return;
  const float off = octaveDistance(frame.hz, w.key);
  if (off > kToleranceSemitones) return;
  // Over the last few names the voice follows the melody a beat behind: a child who is late.
  if (context_on_time_ > context_late_) return;
  // Hits 10 ms apart make a run; a gap starts a new one.
  streak_ = song_seconds - last_hit_ <= kRunGapSeconds ? streak_ + 1 : 1;
  last_hit_ = song_seconds;
  if (streak_ >= kGlowRun) last_run_hit_ = song_seconds;
  // Hits add up across gaps: a broken run restarts the streak, not this count.
  if (++w.hits >= w.needed) w.sung = true;
}

int SingJudge::keyAt(float t, std::size_t& cursor) const {
  while (cursor < windows_.size() && t >= windows_[cursor].stop) ++cursor;
  return cursor < windows_.size() && t >= windows_[cursor].start ? windows_[cursor].key : -1;
}

void SingJudge::weigh(float song_seconds, float hz) {
  // An unvoiced frame weighs nothing either way; a voice where the melody has no note is as far
  // from it as a pitch can be (6 semitones).
  const auto distance = [hz](int key) {
    if (hz <= 0.0f) return short{0};
    if (key < 0) return short{600};
    return static_cast<short>(std::lround(100.0f * octaveDistance(hz, key)));
  };
  const short now = distance(keyAt(song_seconds, now_cursor_));
  const short late = distance(keyAt(song_seconds - beat_, late_cursor_));
  // The frame leaving the ring is subtracted as the new one is added, so each sum matches its ring
  // without adding up all 240 frames.
  context_on_time_ += now - on_time_[ring_at_];
  context_late_ += late - late_[ring_at_];
  on_time_[ring_at_] = now;
  late_[ring_at_] = late;
  ring_at_ = (ring_at_ + 1) % kContextFrames;
}

bool SingJudge::singingAt(float now) const {
  return now >= last_run_hit_ && now - last_run_hit_ <= kGlowHoldSeconds;
}

std::size_t SingJudge::namesSung() const {
  return static_cast<std::size_t>(
      std::count_if(windows_.begin(), windows_.end(), [](const Window& w) { return w.sung; }));
}

int SingJudge::phrasesSung() const {
  int count = 0;
  int last = -1;
  for (const Window& w : windows_) {
    // Counts changes of phrase among the sung names, so sung phrases 0, 0, 2 give 2; this relies
    // on a phrase's names standing together.
    if (w.sung && w.phrase != last) {
      ++count;
      last = w.phrase;
    }
  }
  return count;
}
