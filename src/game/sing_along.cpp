// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sing_along.h"

#include <algorithm>

#include "content/song_catalog.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/microphone.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/analytics_client.h"

void SingAlong::awake() {
  std::string error;
  melodies_ok_ = loadMelodyTable(engine::Engine::current().resources(), melodies_, error);
  if (!melodies_ok_) engine::log("singing along: " + error + "; the game will not listen");
  if (engine::Image* image = glow.get()) image->object().setActive(false);
}

void SingAlong::frameTick() {
  engine::Engine& e = engine::Engine::current();
  engine::Microphone* mic = e.platform().microphone();
  const bool listening = mic != nullptr && mic->state() == engine::MicrophoneState::Listening && melodies_ok_;
  engine::AudioSource* source = song.get();
  const engine::AudioClip* clip = source != nullptr ? source->clip.get() : nullptr;
  const bool playing = listening && clip != nullptr && source->isPlaying();
  if (playing && (!judging_ || clip != song_clip_)) songStarted(*clip);
  if (!playing && judging_) songEnded(last_song_time_);
  singing_ = false;
  if (listening) {
    const float now = playing ? source->time() : 0.0f;
    mic->playing(playing ? clip : nullptr, now);
    listener_.listen(*mic, judging_ ? &judge_ : nullptr, now);
    if (judging_) {
      last_song_time_ = now;
      singing_ = judge_.singingAt(now);
    }
  }
  showGlow(static_cast<float>(e.time().delta));
}

void SingAlong::songStarted(const engine::AudioClip& played) {
  judging_ = false;
  song_clip_ = &played;
  listener_.reset();
  judge_.clear();
  std::string clip = played.path;
  if (clip.rfind("sounds/", 0) == 0) clip.erase(0, 7);
  const MelodyTable::Song* melody = melodies_.song(clip);
  const SongCatalog& catalog = songCatalog();
  const std::vector<SongCatalog::Entry>* table = nullptr;
  for (const SongCatalog::Language& l : catalog.languages()) {
    for (const auto& by_content : l.songs) {
      for (const SongCatalog::Song& s : by_content) {
        if (s.clip == clip) table = catalog.table(s.table);
      }
    }
  }
  if (melody == nullptr || table == nullptr) return;  // a song without a melody is not judged
  entry_times_.clear();
  for (const SongCatalog::Entry& entry : *table) entry_times_.push_back(entry.time);
  judge_.setSong(*melody, entry_times_);
  judging_ = true;
}

void SingAlong::songEnded(float last_time) {
  judging_ = false;
  song_clip_ = nullptr;
  // A song left early is not counted: only one heard past its last name.
  const std::vector<SingJudge::Window>& w = judge_.windows();
  if (w.empty() || last_time < w.back().end) return;
  last_names_ = static_cast<int>(judge_.names());
  last_names_sung_ = static_cast<int>(judge_.namesSung());
  last_phrases_sung_ = judge_.phrasesSung();
  if (last_names_sung_ > 0) AnalyticsClient::instance().logEvent(EVENT_SUNG_ALONG);
}

void SingAlong::showGlow(float dt) {
  const float target = singing_ ? 1.0f : 0.0f;
  glow_alpha_ = target > glow_alpha_ ? std::min(target, glow_alpha_ + glow_rise * dt)
                                     : std::max(target, glow_alpha_ - glow_fall * dt);
  engine::Image* image = glow.get();
  if (image == nullptr) return;
  const bool show = glow_alpha_ > 0.0f;
  engine::Object& shown = image->object();
  if (shown.activeSelf() != show) shown.setActive(show);
  if (show) image->setAlpha(glow_alpha_);
}

REGISTER_COMPONENT(SingAlong, engine::field("song", &SingAlong::song),
                   engine::field("glow", &SingAlong::glow), engine::field("glow_rise", &SingAlong::glow_rise),
                   engine::field("glow_fall", &SingAlong::glow_fall));
