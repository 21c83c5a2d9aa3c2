// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/song_player.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/failed_files.h"

namespace {

double now() { return engine::Engine::current().time().time; }

// The least available of a recording and the pictures among `entries`.
engine::Availability filesOfEntries(const std::string& clip, const std::vector<SongCatalog::Entry>& entries) {
  const engine::Resources& res = engine::resources();
  engine::Availability files = res.availability(clip, ".ogg");
  for (const SongCatalog::Entry& entry : entries) {
    if (entry.kind == SongCatalog::EntryKind::Picture)
      files = std::max(files, res.availability(entry.text, ".png"));
  }
  return files;
}

}  // namespace

engine::Availability SongPlayer::filesOf(const SongCatalog::Choice& chosen) {
  if (chosen.song == nullptr || chosen.table == nullptr) return engine::Availability::Here;
  return filesOfEntries("sounds/" + chosen.song->clip, *chosen.table);
}

void SongPlayer::prefetch(const SongCatalog::Choice& chosen) {
  if (chosen.song == nullptr || chosen.table == nullptr) return;
  engine::resources().prefetch("sounds/" + chosen.song->clip, ".ogg");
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

engine::Availability SongPlayer::files(const Data& table) const {
  return filesOfEntries(song_clip_, table.entries);
}

void SongPlayer::load(const Data& table) {
  // A song that is missing or cannot be decoded gives no clip; the loader has logged which one.
  audio_clip_song = engine::resources().loadAudio(song_clip_);
  song_clip_.clear();
  song_sprites_.assign(table.entries.size(), nullptr);
  // However many of its pictures are missing (each then shows an empty box), one line says them.
  FailedFiles lost_pictures;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const SongCatalog::Entry& entry = table.entries[i];
    if (entry.kind != SongCatalog::EntryKind::Picture) continue;
    std::string why;
    song_sprites_[i] = engine::resources().loadSprite(entry.text, why);
    lost_pictures.add(why);
  }
  lost_pictures.say("song: ", "picture", "");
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
