// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "content/song_catalog.h"
#include "content/song_table.h"
#include "engine/audio_source.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "game/song_pictures.h"

// The song under way, as files and a clock: the chosen song's recording, loaded before it
// starts, and the pictures of its table, loaded with it or, on a port that fetches them apart,
// as each entry draws near (SongPictures; showing a letter reads no file), and its playback
// time. A song without playable audio, or whose audio ends before its table, runs on a silent
// clock, so its letters still come on time and it always ends.
class SongPlayer {
 public:
  // A song without playable audio ends this long after its last entry.
  static constexpr float SILENT_SONG_TAIL_SECONDS = 2.5f;

  // Where the files a chosen song starts with stand (its recording: its pictures follow as it
  // plays), on a port that fetches them. Nothing to fetch counts as here.
  static engine::Availability filesOf(const SongCatalog::Choice& chosen);
  // Asks a port that fetches files for a chosen song's files, in the background: its recording,
  // its pictures, or both.
  static void prefetchRecording(const SongCatalog::Choice& chosen);
  static void prefetchPictures(const SongCatalog::Choice& chosen);
  static void prefetch(const SongCatalog::Choice& chosen) {
    prefetchRecording(chosen);
    prefetchPictures(chosen);
  }

  // The source the song plays through.
  void attach(engine::Handle<engine::AudioSource> audio_source_song) {
    source_ = std::move(audio_source_song);
  }

  // Takes the song chosen for the table `table` was set up with; false, with nothing taken, when
  // there is none to play (the catalog has said why).
  bool choose(const SongCatalog::Choice& chosen, const Data& table);
  // Whether a song has been chosen and not loaded yet.
  bool chosen() const { return !song_clip_.empty(); }
  // Where the chosen song's files stand; `table` is its table.
  engine::Availability files(const Data& table) const;
  // Drops the song chosen before it loads.
  void forget() { song_clip_.clear(); }
  // Loads the chosen song's recording and the pictures of `table` that are here (asking for the
  // others) and gives the source the recording. Missing pictures are said in one line (each
  // shows an empty box); a recording shorter than the table is said too, and the song then
  // ends with its audio.
  void load(const Data& table);
  // Starts the song: the source plays, and the silent clock starts, to run until
  // SILENT_SONG_TAIL_SECONDS after the last entry of `table`.
  void play(const Data& table);

  // Seconds into the song: the recording's playback time while it plays, else the silent clock's.
  float time() const;
  // Whether the song goes on: its recording plays, or, without one, the silent clock runs.
  bool playing() const;
  // Where the recording ends when the table runs past it (the song ends there), else infinity.
  float audioEnd() const { return song_audio_end_; }
  // Each tick before entry `next` shows: its picture loaded once here, or the game held for it
  // when the entry is about to show (true: the entry waits). SongPictures::approach.
  bool approach(const Data& table, int next, float song_time) {
    return song_sprites_.approach(table, next, song_time);
  }
  // Entry `index`'s picture (null for events and missing pictures).
  const engine::SpritePtr& picture(std::size_t index) const {
    return song_sprites_.at(static_cast<int>(index));
  }

  // After the song: the recording released and taken off the source, the pictures dropped.
  void release();
  // Stops the song under way (or the one chosen) and releases it.
  void stop();

  // The recording of the song loaded, until it is released.
  engine::AudioClipPtr audio_clip_song;

 private:
  engine::Handle<engine::AudioSource> source_;
  // The chosen song's recording ("sounds/…"), from its choice until it loads; empty otherwise.
  std::string song_clip_;
  // Entry i's picture (null for events).
  SongPictures song_sprites_;
  // The silent clock: engine time at which the song started, and how long it runs.
  double song_started_at_ = 0.0;
  float silent_song_length_ = 0.0f;
  float song_audio_end_ = std::numeric_limits<float>::infinity();
};
