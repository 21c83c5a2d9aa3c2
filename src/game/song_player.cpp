// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/song_player.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

double now() { return engine::Engine::current().time().time; }

}  // namespace

engine::Availability SongPlayer::filesOf(const SongCatalog::Choice& chosen) {
  if (chosen.song == nullptr || chosen.table == nullptr) return engine::Availability::Here;
  return engine::resources().availability("sounds/" + chosen.song->clip, ".ogg");
}

void SongPlayer::prefetchRecording(const SongCatalog::Choice& chosen) {
  if (chosen.song == nullptr || chosen.table == nullptr) return;
  engine::resources().prefetch("sounds/" + chosen.song->clip, ".ogg");
}

void SongPlayer::prefetchPictures(const SongCatalog::Choice& chosen) {
  if (chosen.song == nullptr || chosen.table == nullptr) return;
  for (const SongCatalog::Entry& entry : *chosen.table) {
    if (entry.kind == SongCatalog::EntryKind::Picture) engine::resources().prefetch(entry.text, ".png");
  }
}

bool SongPlayer::choose(const SongCatalog::Choice& chosen, const Data& table) {
  song_clip_.clear();
  if (chosen.song == nullptr || table.char_idx_max == 0) return false;
  song_clip_ = "sounds/" + chosen.song->clip;
  return true;
}

engine::Availability SongPlayer::files(const Data& /*table*/) const {
  return engine::resources().availability(song_clip_, ".ogg");
}

void SongPlayer::load(const Data& table) {
  // A song that is missing or cannot be decoded gives no clip; the loader has logged which one.
  audio_clip_song = engine::resources().loadAudio(song_clip_);
  song_clip_.clear();
  song_sprites_.begin(table);
  // A table that runs past its recording (its length from the file's header) would leave the
  // child in silence until its last entry: the song ends with its audio instead, said as it loads.
  song_audio_end_ = std::numeric_limits<float>::infinity();
  const float last_due = table.list_time.back();
  if (audio_clip_song && last_due > audio_clip_song->length_seconds) {
    song_audio_end_ = static_cast<float>(audio_clip_song->length_seconds);
    char end[64];
    std::snprintf(end, sizeof end, "%.1f s, before its last entries (due until %.1f s)", song_audio_end_,
                  last_due);
    engine::log("songs: \"" + audio_clip_song->path + "\" ends at " + end + "; the song ends with its audio");
  }
  if (engine::AudioSource* source = source_.get()) source->clip = audio_clip_song;
}

void SongPlayer::play(const Data& table) {
  silent_song_length_ = table.list_time.back() + SILENT_SONG_TAIL_SECONDS;
  song_started_at_ = now();
  if (engine::AudioSource* source = source_.get()) source->play();
}

float SongPlayer::time() const {
  const engine::AudioSource* source = source_.get();
  if (audio_clip_song && source != nullptr && source->isPlaying()) return source->time();
  // No playable audio, or audio that ran out before the table did: the silent clock keeps the
  // letters coming on time, so the song cannot hang.
  return static_cast<float>(now() - song_started_at_);
}

bool SongPlayer::playing() const {
  if (audio_clip_song) {
    const engine::AudioSource* source = source_.get();
    return source != nullptr && source->isPlaying();
  }
  return time() < silent_song_length_;
}

void SongPlayer::release() {
  if (audio_clip_song) engine::resources().release(audio_clip_song->path);
  audio_clip_song.reset();
  song_sprites_.clear();
  if (engine::AudioSource* source = source_.get()) source->clip.reset();
}

void SongPlayer::stop() {
  if (engine::AudioSource* source = source_.get()) source->stop();
  release();
  song_clip_.clear();
}
