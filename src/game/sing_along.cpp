// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sing_along.h"

#include <algorithm>
#include <cmath>

#include "content/song_catalog.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/microphone.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/registry.h"
#include "game/analytics_client.h"

// Follows the playing song, judges the singing heard by the microphone, and shows the outcome as a
// glow, singing faces and a star for each phrase sung. Each frame first notices a song starting or
// ending, then feeds the listener and judge, and last updates the three displays from `singing_`
// and the stars' age. `song_clip_` marks the song already noticed and `judging_` whether it is
// being scored; they are separate because a song may play on unscored.
void SingAlong::awake() {
  std::string error;
  melodies_ok_ = loadMelodyTable(engine::Engine::current().resources(), melodies_, error);
  if (!melodies_ok_) engine::log("singing along: " + error + "; the game will not listen");
  if (engine::Image* image = glow.get()) image->object().setActive(false);
  if (const engine::Image* face = face_bixo.get()) face_happy_bixo_ = face->sprite;
  if (const engine::Image* face = face_dulo.get()) face_happy_dulo_ = face->sprite;
  hideStars();
}

void SingAlong::frameTick() {
  engine::Engine& e = engine::Engine::current();
  engine::Microphone* mic = e.platform().microphone();
  // Without the melody table the frame counts as not listening, so no song is ever started or
  // judged.
  const bool listening = mic != nullptr && mic->state() == engine::MicrophoneState::Listening && melodies_ok_;
  engine::AudioSource* source = song.get();
  const engine::AudioClip* clip = source != nullptr ? source->clip.get() : nullptr;
  const bool playing = listening && clip != nullptr && source->isPlaying();
  if (playing && clip != song_clip_) songStarted(*clip);
  // The time comes from an earlier frame, since a stopped source no longer tells how far the song
  // got.
  if (!playing && song_clip_ != nullptr) songEnded(last_song_time_, false);
  // Cleared every frame, so when the microphone or the song stops, the glow fades and the faces go
  // back without further handling.
  singing_ = false;
  if (listening) {
    const float now = playing ? source->time() : 0.0f;
    mic->playing(playing ? clip : nullptr, now);
    // The listener runs between songs too, but with no judge to report to.
    listener_.listen(*mic, judging_ ? &judge_ : nullptr, now);
    if (judging_) {
      last_song_time_ = now;
      singing_ = judge_.singingAt(now);
      // Past the last name the song only rings out: its stars come now.
      if (!judge_.windows().empty() && now > judge_.windows().back().end + kAfterLastNameSeconds)
        songEnded(now, true);
    }
  }
  const float dt = static_cast<float>(e.time().delta);
  showGlow(dt);
  showFaces();
  showStars(dt);
}

void SingAlong::songStarted(const engine::AudioClip& played) {
  judging_ = false;
  // Noted before the checks below can return, so a song without a melody is not looked up again on
  // every frame.
  song_clip_ = &played;
  listener_.reset();
  judge_.clear();
  std::string clip = played.path;
  // The melodies and the catalog name clips without the folder: "sounds/a.ogg" is looked up as
  // "a.ogg".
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
  // Stars still showing from the song before must not run on into this one.
  hideStars();
}

// Runs twice for a song heard to its end: first while it still rings, which gives the result, then
// when it stops, which only frees `song_clip_` because `judging_` is already false.
void SingAlong::songEnded(float last_time, bool still_playing) {
  // The clip stays noted until it stops, so a song judged to its end is not judged again.
  if (!still_playing) song_clip_ = nullptr;
  if (!judging_) return;
  judging_ = false;
  // A song left early is not counted: only one heard past its last name.
  const std::vector<SingJudge::Window>& w = judge_.windows();
  // If the last name's window ends at 60 seconds, a song stopped at 59 leaves the earlier results
  // as they were.
  if (w.empty() || last_time < w.back().end) return;
  last_names_ = static_cast<int>(judge_.names());
  last_names_sung_ = static_cast<int>(judge_.namesSung());
  last_phrases_sung_ = judge_.phrasesSung();
  if (last_names_sung_ > 0) AnalyticsClient::instance().logEvent(EVENT_SUNG_ALONG);
  stars_to_show_ = last_phrases_sung_;
  // An age of 0 starts the show in showStars(); -1 means there is nothing to show.
  stars_age_ = stars_to_show_ > 0 ? 0.0f : -1.0f;
}

void SingAlong::showGlow(float dt) {
  const float target = singing_ ? 1.0f : 0.0f;
  // Moves at a steady rate and stops exactly at the target: with a rise of 4 per second, a frame
  // of 0.1 seconds adds 0.4, and a third such frame ends at 1, not 1.2. Reaching exactly 0
  // matters, as that is what switches the object off.
  glow_alpha_ = target > glow_alpha_ ? std::min(target, glow_alpha_ + glow_rise * dt)
                                     : std::max(target, glow_alpha_ - glow_fall * dt);
  engine::Image* image = glow.get();
  if (image == nullptr) return;
  const bool show = glow_alpha_ > 0.0f;
  engine::Object& shown = image->object();
  if (shown.activeSelf() != show) shown.setActive(show);
  if (!show) return;
  image->setAlpha(glow_alpha_);
  // The sparkles twinkle each in its own time, as bright as the glow at most.
  sparkle_phase_ += dt;
  float offset = 0.0f;
  for (engine::Object* child : shown.children()) {
    offset += 1.7f;
    const float twinkle = 0.5f + 0.5f * std::sin(7.0f * sparkle_phase_ + offset);
    if (auto* sparkle = child->getComponent<engine::Image>()) sparkle->setAlpha(glow_alpha_ * twinkle);
    // Twinkle runs from 0 to 1, so the size runs from 0.6 to 1.1. At a twinkle of 0.5 and a glow
    // of 0.8, a sparkle has alpha 0.4 and size 0.85.
    const float size = 0.6f + 0.5f * twinkle;
    child->transform().setLocalScale({size, size, 1.0f});
  }
}

// Pictures are set only when the singing starts or stops. A character without a singing picture
// keeps the one noted in awake().
void SingAlong::showFaces() {
  if (singing_ == faces_singing_) return;
  faces_singing_ = singing_;
  if (engine::Image* face = face_bixo.get())
    face->setSprite(singing_ && face_sing_bixo ? face_sing_bixo : face_happy_bixo_);
  if (engine::Image* face = face_dulo.get())
    face->setSprite(singing_ && face_sing_dulo ? face_sing_dulo : face_happy_dulo_);
}

void SingAlong::showStars(float dt) {
  const engine::Object* row_object = stars.get();
  if (row_object == nullptr || stars_age_ < 0.0f) return;
  stars_age_ += dt;
  if (stars_age_ > stars_seconds) {
    hideStars();
    return;
  }
  const std::vector<engine::Object*>& row = row_object->children();
  // The scene's row limits the show: phrases beyond its number of stars get none.
  const int count = std::min(stars_to_show_, static_cast<int>(row.size()));
  // The first star is due at once and another after each step: with a step of 0.5 seconds, an age
  // of 1.2 gives 1 + 2 = 3. The step must be above zero.
  const int due = std::min(count, 1 + static_cast<int>(stars_age_ / star_step));
  // A long song's stars go on two rows (or more), so the row never reaches the characters.
  const int rows = (count + kStarsPerRow - 1) / kStarsPerRow;
  // Stars are shared out evenly instead of filling the first row: if a row may hold five, seven
  // stars need two rows of at most four, so 4 and 3. It is 0 only when there are no stars, and
  // then the loop that divides by it does not run.
  const int per_row = rows > 0 ? (count + rows - 1) / rows : 0;
  for (int i = 0; i < count; ++i) {
    engine::Object* star = row[static_cast<std::size_t>(i)];
    // A star already active was placed on an earlier frame and stays as it is.
    if (i >= due || star->activeSelf()) continue;
    const int line = i / per_row;
    // The last row may be shorter and is centred by its own length: three stars sit at -1, 0 and 1
    // spacings, four at -1.5 to 1.5.
    const int in_line = std::min(per_row, count - line * per_row);
    const int column = i - line * per_row;
    if (engine::RectTransform* r = star->rect())
      r->anchored_position = {
          (static_cast<float>(column) - 0.5f * static_cast<float>(in_line - 1)) * star_spacing,
          -static_cast<float>(line) * star_spacing};
    star->setActive(true);
  }
}

// The age is reset even when the scene has no star row, so showStars() stays idle until a song
// earns stars.
void SingAlong::hideStars() {
  stars_age_ = -1.0f;
  const engine::Object* row = stars.get();
  if (row == nullptr) return;
  for (engine::Object* star : row->children()) {
    if (star->activeSelf()) star->setActive(false);
  }
}

REGISTER_COMPONENT(SingAlong, engine::field("song", &SingAlong::song),
                   engine::field("glow", &SingAlong::glow), engine::field("glow_rise", &SingAlong::glow_rise),
                   engine::field("glow_fall", &SingAlong::glow_fall),
                   engine::field("face_bixo", &SingAlong::face_bixo),
                   engine::field("face_dulo", &SingAlong::face_dulo),
                   engine::field("face_sing_bixo", &SingAlong::face_sing_bixo),
                   engine::field("face_sing_dulo", &SingAlong::face_sing_dulo),
                   engine::field("stars", &SingAlong::stars),
                   engine::field("star_spacing", &SingAlong::star_spacing),
                   engine::field("star_step", &SingAlong::star_step),
                   engine::field("stars_seconds", &SingAlong::stars_seconds));
