// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sing_judge.h"

#include <algorithm>
#include <cmath>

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
    if (k + 1 < melody.names.size()) {
      const MelodyTable::Name& next = melody.names[k + 1];
      if (next.entry >= 0 && static_cast<std::size_t>(next.entry) < entry_times.size())
        w.end = std::min(w.end, entry_times[static_cast<std::size_t>(next.entry)] - kEarlySeconds);
    }
    w.end = std::max(w.end, start + 0.1f);
    w.key = n.key;
    if (k > 0 && melody.names[k - 1].key != n.key) w.previous_key = melody.names[k - 1].key;
    w.phrase = n.phrase;
    const int frames = static_cast<int>(n.seconds / kFrameSeconds);
    w.needed = std::max(kMinFrames, static_cast<int>(std::ceil(kSungShare * static_cast<float>(frames))));
    windows_.push_back(w);
  }
  phrases_ = melody.phrases();
}

void SingJudge::clear() {
  windows_.clear();
  cursor_ = 0;
  phrases_ = 0;
  last_hit_ = -1e9f;
  streak_ = 0;
}

void SingJudge::hear(float song_seconds, const VoicePitch::Frame& frame) {
  while (cursor_ < windows_.size() && song_seconds > windows_[cursor_].end) ++cursor_;
  if (cursor_ >= windows_.size()) return;
  Window& w = windows_[cursor_];
  if (song_seconds < w.begin) return;
  if (frame.hz <= 0.0f || frame.clarity < kVoiceClarity || frame.level_db < kVoiceLevelDb) return;
  const float off = octaveDistance(frame.hz, w.key);
  if (off > kToleranceSemitones) return;
  if (w.previous_key >= 0 && octaveDistance(frame.hz, w.previous_key) < off) return;
  // Hits 10 ms apart make a run; a gap starts a new one.
  streak_ = song_seconds - last_hit_ <= kRunGapSeconds ? streak_ + 1 : 1;
  last_hit_ = song_seconds;
  if (++w.hits >= w.needed) w.sung = true;
}

bool SingJudge::singingAt(float now) const {
  return streak_ >= kGlowRun && now - last_hit_ <= kGlowHoldSeconds && now >= last_hit_;
}

std::size_t SingJudge::namesSung() const {
  return static_cast<std::size_t>(
      std::count_if(windows_.begin(), windows_.end(), [](const Window& w) { return w.sung; }));
}

int SingJudge::phrasesSung() const {
  int count = 0;
  int last = -1;
  for (const Window& w : windows_) {
    if (w.sung && w.phrase != last) {
      ++count;
      last = w.phrase;
    }
  }
  return count;
}
