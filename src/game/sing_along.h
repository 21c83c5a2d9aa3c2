// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "content/melody_table.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "game/sing_judge.h"
#include "game/sing_listener.h"

namespace engine {
class Microphone;
}

// Sing with me: while the microphone listens and a song plays, hears whether the child sings
// each name with the song (SingJudge) and answers: while the child sings, the letter box glows
// and sparkles and the two characters sing along with open mouths. At the song's end a small
// star for each phrase the child sang with. Silence shows nothing: no star, no sad face. The microphone is
// turned on and off elsewhere (MicrophoneButton); this only listens while it is on.
class SingAlong : public engine::Component {
 public:
  // Set in the scene.
  engine::Handle<engine::AudioSource> song;
  // The light around the letter box; its child images are sparkles that twinkle in it.
  engine::Handle<engine::Image> glow;
  // How fast the glow comes and goes, in alpha per second.
  float glow_rise = 8.0f;
  float glow_fall = 3.0f;
  // The characters' smiles, which open to sing while the child sings.
  engine::Handle<engine::Image> face_bixo;
  engine::Handle<engine::Image> face_dulo;
  engine::SpritePtr face_sing_bixo;
  engine::SpritePtr face_sing_dulo;
  // A row of small stars, one shown for each phrase sung with at the song's end: the object's
  // children, laid out from its centre, `star_spacing` apart, one more every `star_step` seconds,
  // shown for `stars_seconds`.
  engine::Handle<engine::Object> stars;
  float star_spacing = 110.0f;
  // At most this many stars a row: eight at the spacing fit between the two characters.
  static constexpr int kStarsPerRow = 8;
  float star_step = 0.25f;
  float stars_seconds = 6.0f;

  // The analytics event counted once for a song sung along to (at least one name).
  static constexpr const char* EVENT_SUNG_ALONG = "song_sung_along";
  // The stars come this long after the song's voice ends its last name.
  static constexpr float kAfterLastNameSeconds = 0.3f;

  // The song under way (or the last one) as judged so far.
  const SingJudge& judge() const { return judge_; }
  // Whether the child sings on the note at this moment.
  bool singing() const { return singing_; }
  // The last song heard to its end: names sung of names, phrases sung with; −1 before one.
  int lastSongNamesSung() const { return last_names_sung_; }
  int lastSongNames() const { return last_names_; }
  int lastSongPhrasesSung() const { return last_phrases_sung_; }

 protected:
  void awake() override;
  void frameTick() override;

 private:
  void songStarted(const engine::AudioClip& played);
  void songEnded(float last_time, bool still_playing);
  void showGlow(float dt);
  void showFaces();
  void showStars(float dt);
  void hideStars();

  MelodyTable melodies_;
  bool melodies_ok_ = false;
  SingListener listener_;
  SingJudge judge_;
  std::vector<float> entry_times_;
  const engine::AudioClip* song_clip_ = nullptr;
  bool judging_ = false;
  bool singing_ = false;
  float last_song_time_ = 0.0f;
  float glow_alpha_ = 0.0f;
  float sparkle_phase_ = 0.0f;
  engine::SpritePtr face_happy_bixo_;
  engine::SpritePtr face_happy_dulo_;
  bool faces_singing_ = false;
  int stars_to_show_ = 0;
  float stars_age_ = -1.0f;  // seconds since the stars began; negative while none show
  int last_names_sung_ = -1;
  int last_names_ = -1;
  int last_phrases_sung_ = -1;
};
