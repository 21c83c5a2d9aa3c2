// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/song_catalog.h"
#include "content/song_table.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/field_codecs.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/hold_button.h"
#include "engine/resources.h"
#include "game/letter_show.h"
#include "game/menu_keys.h"
#include "game/menu_presentation.h"
#include "game/particle_burst.h"
#include "game/settings_buttons.h"
#include "game/sky.h"
#include "game/song_player.h"
#include "util/scene_names.h"
#include "util/stored_settings.h"

class Avatar;
class KelDancer;
class KelShaker;

// The main screen: a menu with two play buttons and two settings buttons; a play button starts
// the song that the stored language, content and speed choose, and the song's letters or
// numbers appear in the letter box in time with the song's playback. After a song the menu
// comes back, or, one time in two, the connect-the-dots scene follows.
class ManagerGame : public engine::Component {
 public:
  // Stored-settings keys.
  static inline const std::string KEY_VERSION = stored_settings::KEY_VERSION;
  static inline const std::string KEY_LANG = stored_settings::KEY_LANG;
  static inline const std::string KEY_SPEED = stored_settings::KEY_SPEED;
  static inline const std::string KEY_CONTENT = stored_settings::KEY_CONTENT;
  static inline const std::string KEY_PLAYNUM = stored_settings::KEY_PLAYNUM;

  // The stored values of the shipped song catalog's languages; the catalog decides how many
  // languages there are.
  static constexpr int LANG_ENGLISH = 0;
  static constexpr int LANG_SPANISH_MEXICAN = 1;
  static constexpr int LANG_GERMAN = 2;
  static constexpr int CONTENT_ABC = stored_settings::CONTENT_ABC;
  static constexpr int CONTENT_123 = stored_settings::CONTENT_123;
  static constexpr int CONTENT_MAX = stored_settings::CONTENT_MAX;
  static constexpr int SPEED_SLOW = stored_settings::SPEED_SLOW;
  static constexpr int SPEED_FAST = stored_settings::SPEED_FAST;
  static constexpr int SPEED_MAX = stored_settings::SPEED_MAX;

  // The burst of an avatar entry.
  static constexpr int BURST_COPIES = ParticleBurst::COPIES;
  // A song without playable audio runs on a silent clock and ends this long after its last entry.
  static constexpr float SILENT_SONG_TAIL_SECONDS = SongPlayer::SILENT_SONG_TAIL_SECONDS;

  // Set in the scene.
  engine::Handle<engine::Button> button_play_abc;
  engine::Handle<engine::Button> button_play_123;
  engine::Handle<engine::Image> letter_box_wood;
  engine::Handle<engine::Image> letter_box;
  engine::Handle<engine::AudioSource> audio_source_close_doors;
  engine::Handle<engine::AudioSource> audio_source_song;
  engine::Handle<engine::AudioSource> audio_src_intro_loop;
  engine::Handle<engine::Image> letter;
  engine::Handle<engine::Canvas> canvas_particle;
  std::vector<engine::TemplatePtr> list_prefab_emit;

  engine::Handle<engine::Button> button_speed;
  engine::Handle<engine::Button> button_language;
  // The letter board's button, shown with the settings buttons; letters and numbers asked for
  // with a key in the menu say their names through this source.
  engine::Handle<engine::Button> button_board;
  engine::Handle<engine::AudioSource> audio_source_name;
  engine::SpritePtr image_button_speed_slow;
  engine::SpritePtr image_button_speed_fast;
  // After a change of setting the new choice is heard through this source: the speed's jingle,
  // or the language's own name said in that language (its catalog clip).
  engine::Handle<engine::AudioSource> audio_source_setting;
  engine::AudioClipPtr sound_speed_slow;
  engine::AudioClipPtr sound_speed_fast;
  // The small home button shown during a song: held for a moment (a tap does nothing, so a
  // toddler does not stop their own song), it leaves the song for the menu.
  engine::Handle<engine::HoldButton> button_leave;

  engine::Handle<KelShaker> rattle_red;
  engine::Handle<KelShaker> rattle_blue;
  engine::Handle<KelShaker> bells;  // kept for the scene; the controller does not use it
  engine::Handle<Avatar> avatar_bixo;
  engine::Handle<Avatar> avatar_dulo;
  engine::Handle<KelDancer> note_1;
  engine::Handle<KelDancer> note_2;
  engine::Handle<KelDancer> note_3;
  float button_play_slide_speed = 30.0f;  // design units per frame tick

  ManagerGame();
  ~ManagerGame() override;

  // Play commands of the two play buttons; each acts only while its button is interactable.
  void startGameAbc();
  void startGame123();
  // Starts a song with the stored content, whatever the buttons say.
  void loadGame();
  // Leaves the song under way for the menu at rest: the sound stops, the play buttons come
  // back, and the song does not count as played.
  void leaveSong();
  // Opens the letter board (from the menu only).
  void openBoard();

  // Settings buttons: step the stored speed or language and show the new choice.
  void changeSpeed();
  void changeLanguage();
  // Shows the stored speed and language on the settings buttons.
  void refreshMe();
  // A new random sky gradient.
  void colorSky();

  int currentState() const { return static_cast<int>(state); }
  // Whether the menu is up, waiting for a play command.
  bool inMenu() const { return state == STATE_MENU; }
  // Whether the menu is up and at rest: both play buttons answer and have ended their slides.
  bool menuReady() const;

 protected:
  void awake() override;
  void start() override;
  void fixedTick() override;
  // Letters and digits typed in the menu show and say their letter or number.
  void frameTick() override;

 private:
  // The states of the main screen, numbered as the log line of one it does not know gives them.
  enum class State : std::int32_t {
    STATE_PRE_SETUP = 0,      // created; nothing happens on ticks
    STATE_MENU_SETUP = 1,     // one tick: the menu is set up
    STATE_MENU = 2,           // waiting for a play command
    STATE_MENU_SHUTDOWN = 3,  // the menu is taken down (once the song's files are known to come)
    STATE_LOAD = 4,           // the song and its table load (waiting for fetched files) and it starts
    STATE_PLAY = 5,           // entries are shown in time with the song
    STATE_CELEBRATE = 6,      // waiting for the song's audio to end
    STATE_TRACEO = 7,         // one tick: the connect-the-dots scene is asked for
    STATE_WAIT = 8,           // waiting for a scene asked for
  };
  using enum State;

  // Tick handlers of the states that do something.
  void tickMenuSetup();
  void tickMenuShutdown();
  void tickLoad();
  void tickPlay();
  void tickCelebrate();
  void tickTraceo();
  void tickWait();

  // Asks the engine for `scene`; `back` is the state to take if its files cannot come.
  void askScene(const std::string& scene, State back);
  // Drops a scene asked for and not yet entered.
  void forgetAskedScene();

  // Entry display.
  // Shows entry `index` of the song's table: its picture in the letter box, or its event.
  void showEntry(int index);
  void particleBurst();

  // Stored settings.
  void settingsStartup();
  // Asks a port that fetches files (the browser) for the two songs a press in the menu can
  // start, with their pictures, in the background.
  void prefetchSongs() const;
  // The song and table the stored language and speed choose for `content`.
  SongCatalog::Choice chosenSong(int content) const;
  // The menu again after a song that cannot start.
  void backToMenu();

  // Presentation points of the flow.
  void onStartup();
  void onMenuSetup();
  void onMenuShutdown();
  void onSongStart();
  void onFirstEntry();
  void onLetterEntry();
  void onAvatarEntry();
  void onNotesEntry();
  void onSongEnd();
  void onCelebrateEnd();

  State state = STATE_PRE_SETUP;
  // How long the menu has waited, after a press, to learn whether the song's files can be had.
  float shutdown_wait = 0.0f;
  // The scene this controller asked for while it waits for it (STATE_WAIT), and the state it
  // goes back to when the port cannot fetch the scene's files.
  std::string scene_asked;
  State scene_asked_back = STATE_MENU;
  // The avatar entry's burst, its copies made as the song is about to load.
  ParticleBurst burst;
  int col_box_ctr = 0;
  int settings_changes_seen = 0;  // the stored settings' changes by other writers, shown
  engine::Color32 col_red;
  engine::Color32 col_green;
  engine::Color32 col_blue;
  float char_timer = 0.0f;
  float char_next_time = 0.0f;
  int char_idx = 0;
  std::unique_ptr<Data> data;

  // The speed and language buttons.
  SettingsButtons settings_buttons;
  // The sky's gradient and colour lists.
  Sky sky;
  // The menu's look: settings buttons or rattles, the play buttons' slides, the characters, the notes.
  MenuPresentation menu;
  // Whether the menu was at rest on the last tick: the engine is told each time it comes to rest.
  bool menu_was_ready = false;

  // A letter or number asked for with a key in the menu, and the one waiting for its files.
  LetterShow letter_show;
  MenuKeys keys;

  // The song's recording (audio_clip_song) and pictures, loaded with it, and its clock.
  SongPlayer player;
  // After the last entry, or where the song's audio ends before it: the closing sound, the
  // menu's buttons back, and the wait for the audio to stop.
  void finishSong();
};
