// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/manager_game.h"

#include <climits>
#include <cstdint>

#include "behaviours/kel_dancer.h"
#include "behaviours/kel_shaker.h"
#include "characters/avatar.h"
#include "content/song_catalog.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "game/analytics.h"
#include "game/analytics_client.h"
#include "game/global_vars.h"
#include "game/menu_keys.h"
#include "game/particle_burst.h"
#include "game/settings_buttons.h"
#include "game/settings_startup.h"
#include "game/song_player.h"
#include "util/kel_mono.h"
#include "util/kel_random.h"

namespace {

// The event that the local analytics store counts for every song played to the end.
constexpr std::string_view kEventSongComplete = "song_complete";

engine::Settings& stored() { return engine::settings(); }

// A play button that cannot be pressed yet (sliding back in while the song rings out) shows
// it: greyed, reaching its full colour only when a press would count.
const engine::Color kUnavailableTint{0.55f, 0.55f, 0.55f, 1.0f};
// How long a press waits in the menu to learn whether its song's files can be had: a file kept
// offline comes, and one that cannot be fetched fails, well within it.
constexpr float kSongFilesWaitSeconds = 0.3f;

void setInteractable(const engine::Handle<engine::Button>& b, bool on) {
  engine::Button* button = b.get();
  if (button == nullptr) return;
  button->interactable = on;
  if (auto* image = button->object().getComponent<engine::Image>()) {
    image->color = on ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : kUnavailableTint;
  }
}

bool isInteractable(const engine::Handle<engine::Button>& b) {
  const engine::Button* button = b.get();
  return button != nullptr && button->interactable;
}

}  // namespace

ManagerGame::ManagerGame() = default;
ManagerGame::~ManagerGame() = default;

// ---------------------------------------------------------------------------------------------
// Creation, start-up and the state machine

void ManagerGame::awake() {
  if (GlobalVars::IS_DEBUG) {
    engine::log("Debugging Mode Active");
    engine::log("Version:" + engine::appVersionText());
  }
  Analytics::Init(this);

  engine::Engine::current().input().setMultiTouch(true);
  data = std::make_unique<Data>();
  const auto ticks = static_cast<std::uint64_t>(engine::localDateTimeTicks());
  KelRandom::SetSeed(static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks))));
  state = STATE_PRE_SETUP;

  settingsStartup();
  // The parts take the scene's objects as the scene set them, before any command can reach them.
  settings_buttons.attach({button_speed, button_language, image_button_speed_slow, image_button_speed_fast,
                           audio_source_setting, sound_speed_slow, sound_speed_fast});
  burst.attach(&list_prefab_emit, canvas_particle);
  player.attach(audio_source_song);
  menu.attach(*this, {button_play_abc, button_play_123, button_speed, button_language, button_board,
                      button_leave, rattle_red, rattle_blue, avatar_bixo, avatar_dulo, note_1, note_2, note_3,
                      button_play_slide_speed});
  letter_show.attach({letter_box_wood, letter_box, letter, audio_source_name, avatar_bixo, avatar_dulo});
}

void ManagerGame::start() {
  engine::Engine::current().setTargetFrameRate(60);
  onStartup();
  KelMono::showMe(letter_box_wood.get(), false);
  col_red = BOX_RED;
  col_green = BOX_GREEN;
  col_blue = BOX_BLUE;
  state = STATE_MENU_SETUP;
}

void ManagerGame::fixedTick() {
  letter_show.fixedTick(engine::Engine::current().time().time);
  // A press has left the menu since the last tick, even one it comes straight back from.
  if (state != STATE_MENU) menu_was_ready = false;
  // A scene asked for lives only as long as the wait for it: a press that starts a song
  // meanwhile drops it, so it cannot cut the song short when its files arrive.
  if (!scene_asked.empty() && state != STATE_WAIT) forgetAskedScene();
  switch (state) {
    case STATE_PRE_SETUP:
      break;
    case STATE_MENU:
      // Another tab of the page has changed a choice: the buttons show what the next song plays.
      if (const int changes = stored().changesElsewhere(); changes != settings_changes_seen) {
        settings_changes_seen = changes;
        refreshMe();
      }
      break;
    case STATE_WAIT:
      tickWait();
      break;
    case STATE_MENU_SETUP:
      tickMenuSetup();
      break;
    case STATE_MENU_SHUTDOWN:
      tickMenuShutdown();
      break;
    case STATE_LOAD:
      tickLoad();
      break;
    case STATE_PLAY:
      tickPlay();
      break;
    case STATE_CELEBRATE:
      tickCelebrate();
      break;
    case STATE_TRACEO:
      tickTraceo();
      break;
    default:
      engine::log("state is:" + std::to_string(static_cast<int>(state)) + ":");
      break;
  }
  // Told once each time the menu comes to rest, for whatever waits on it (the trace).
  if (const bool ready = menuReady(); ready != menu_was_ready) {
    menu_was_ready = ready;
    if (ready) engine::Engine::current().tellSceneReady();
  }
}

bool ManagerGame::menuReady() const {
  return state == STATE_MENU && isInteractable(button_play_abc) && isInteractable(button_play_123) &&
         !menu.sliding();
}

void ManagerGame::tickMenuSetup() {
  if (engine::AudioSource* intro = audio_src_intro_loop.get()) intro->play();
  onMenuSetup();
  prefetchSongs();
  state = STATE_MENU;
}

SongCatalog::Choice ManagerGame::chosenSong(int content) const {
  return songCatalog().choose(stored().getInt(KEY_LANG), content, stored().getInt(KEY_SPEED));
}

void ManagerGame::prefetchSongs() const {
  // The song last chosen first: the one a child is likeliest to press again. Both recordings
  // come before any picture, since a song starts with its recording alone.
  const int last = stored().getInt(KEY_CONTENT) == CONTENT_123 ? CONTENT_123 : CONTENT_ABC;
  const SongCatalog::Choice songs[] = {chosenSong(last),
                                       chosenSong(last == CONTENT_ABC ? CONTENT_123 : CONTENT_ABC)};
  for (const SongCatalog::Choice& chosen : songs) SongPlayer::prefetchRecording(chosen);
  for (const SongCatalog::Choice& chosen : songs) SongPlayer::prefetchPictures(chosen);
}

void ManagerGame::backToMenu() {
  // Its buttons come back once they have slid out (two slides of a button at once would leave
  // it where the longer one ends: out of sight); the way out of a song goes with the song.
  menu.leaveShow(false);
  menu.mainButtonsShow(true, true);
  setInteractable(button_play_123, true);
  setInteractable(button_play_abc, true);
  state = STATE_MENU_SETUP;
}

void ManagerGame::tickMenuShutdown() {
  // A port that fetches files has a kept song at once and knows at once that one cannot be had
  // (offline, a language never played): the menu waits a moment to learn which, and stays
  // exactly as it was, its music playing and every button answering, when the song cannot
  // start (the page has said which file). A song still on its way after that is waited for
  // as it loads.
  const engine::Availability files = SongPlayer::filesOf(chosenSong(stored().getInt(KEY_CONTENT)));
  if (files == engine::Availability::Unavailable) {
    shutdown_wait = 0.0f;
    setInteractable(button_play_123, true);
    setInteractable(button_play_abc, true);
    state = STATE_MENU;
    return;
  }
  if (files == engine::Availability::Coming && shutdown_wait < kSongFilesWaitSeconds) {
    shutdown_wait += engine::Engine::current().time().fixed_delta;
    return;
  }
  shutdown_wait = 0.0f;
  if (engine::AudioSource* intro = audio_src_intro_loop.get()) intro->stop();
  // A letter asked for with a key goes, so the song starts with the box as it always does.
  letter_show.stop();
  onMenuShutdown();
  // The burst copies are made here, a tick before the song's load, which has enough to do.
  burst.prepare();
  state = STATE_LOAD;
}

void ManagerGame::tickLoad() {
  // The song is chosen once, on the first load tick: the catalog gives the clip and its table by
  // the same rules (a language it does not list plays its default language, unknown contents
  // and speeds the numbers and the slow song), so the letters always follow the audio.
  if (!player.chosen()) {
    const SongCatalog::Choice chosen = chosenSong(stored().getInt(KEY_CONTENT));
    data->setup(chosen);
    if (!player.choose(chosen, *data)) {
      // The catalog has already said why; the menu comes back instead of a song that cannot play.
      backToMenu();
      return;
    }
  }
  // The browser fetches a song when it is first chosen (unless fetched ahead): the load waits
  // for its recording (the page shows its progress picture meanwhile), and its pictures follow
  // as it plays. A recording that cannot be fetched (the network gone; the page has said so)
  // brings the menu back.
  const engine::Availability files = player.files(*data);
  if (files == engine::Availability::Coming) return;
  if (files == engine::Availability::Unavailable) {
    player.forget();
    backToMenu();
    return;
  }

  player.load(*data);
  char_timer = 0.0f;
  char_idx = 0;
  char_next_time = data->list_time[0];
  onSongStart();
  col_box_ctr = 0;
  player.play(*data);
  // Connect-the-dots may follow: a port that fetches its files gets them while the song plays.
  engine::resources().prefetchGroup(scene_names::TRACEO);
  state = STATE_PLAY;
}

void ManagerGame::tickPlay() {
  char_timer = player.time();
  if (char_next_time > player.audioEnd() && char_timer >= player.audioEnd()) {
    finishSong();
    return;
  }
  if (player.approach(*data, char_idx, char_timer)) return;
  if (char_timer < char_next_time) return;

  if (char_idx == 0) {
    onFirstEntry();
    KelMono::showMe(letter.get(), true);
  }

  const engine::Color32 c = nextBoxColor(col_box_ctr, col_red, col_green, col_blue);
  if (engine::Image* box = letter_box.get()) box->color = engine::toColor(c);

  showEntry(char_idx);

  char_idx = char_idx + 1;
  if (char_idx >= data->char_idx_max) {
    finishSong();
    return;
  }
  char_next_time = data->list_time[static_cast<std::size_t>(char_idx)];
}

void ManagerGame::finishSong() {
  char_idx = 0;
  if (engine::AudioSource* close = audio_source_close_doors.get()) close->play();
  onSongEnd();
  state = STATE_CELEBRATE;
  char_next_time = data->list_time[0];
}

void ManagerGame::showEntry(int index) {
  const auto at = static_cast<std::size_t>(index);
  const SongCatalog::EntryKind kind = data->entries[at].kind;
  if (kind != SongCatalog::EntryKind::Picture) {
    KelMono::showMe(letter_box_wood.get(), false);
    if (kind == SongCatalog::EntryKind::Avatar) {
      particleBurst();
      onAvatarEntry();
    } else if (kind == SongCatalog::EntryKind::Notes) {
      onNotesEntry();
    }
    return;
  }
  KelMono::showMe(letter_box_wood.get(), true);
  onLetterEntry();
  // The picture was loaded with the song; a missing one was logged by the loader then, and the
  // box stays empty for this entry.
  putPicture(letter.get(), player.picture(at));
}

void ManagerGame::particleBurst() { burst.burst(); }

void ManagerGame::tickCelebrate() {
  if (player.playing()) return;
  player.release();
  // The count stops at the largest stored number rather than wrapping.
  const int played = stored().getInt(KEY_PLAYNUM);
  stored().setInt(KEY_PLAYNUM, played < INT_MAX ? played + 1 : INT_MAX);
  AnalyticsClient::instance().logEvent(kEventSongComplete);
  onCelebrateEnd();
  setInteractable(button_play_123, true);
  setInteractable(button_play_abc, true);
  state = KelRandom::GetInt(2) == 1 ? STATE_TRACEO : STATE_MENU_SETUP;
}

void ManagerGame::tickTraceo() {
  // Connect-the-dots is entered only with all its files (the browser fetches them while the
  // song plays): without them, the menu comes back as after a song that does not lead there.
  if (engine::resources().groupAvailability(scene_names::TRACEO) != engine::Availability::Here) {
    state = STATE_MENU_SETUP;
    return;
  }
  askScene(scene_names::TRACEO, STATE_MENU_SETUP);
}

void ManagerGame::tickWait() {
  // The port fetches a scene's files when it is first asked for (the board's, in the browser).
  // When they cannot come (the network gone; the page has said which file) the screen stays
  // as it was, and a later press asks again.
  if (scene_asked.empty() ||
      engine::resources().groupAvailability(scene_asked) != engine::Availability::Unavailable)
    return;
  engine::log("the scene \"" + scene_asked + "\" cannot be fetched now; the main screen stays");
  forgetAskedScene();
  state = scene_asked_back;
}

void ManagerGame::askScene(const std::string& scene, State back) {
  scene_asked = scene;
  scene_asked_back = back;
  state = STATE_WAIT;
  engine::loadScene(scene_asked);
}

void ManagerGame::forgetAskedScene() {
  engine::cancelSceneLoad(scene_asked);
  scene_asked.clear();
}

// ---------------------------------------------------------------------------------------------
// Commands

void ManagerGame::startGameAbc() {
  if (!isInteractable(button_play_abc)) return;
  setInteractable(button_play_123, false);
  setInteractable(button_play_abc, false);
  stored().setInt(KEY_CONTENT, CONTENT_ABC);
  state = STATE_MENU_SHUTDOWN;
}

void ManagerGame::startGame123() {
  if (!isInteractable(button_play_123)) return;
  setInteractable(button_play_123, false);
  setInteractable(button_play_abc, false);
  stored().setInt(KEY_CONTENT, CONTENT_123);
  state = STATE_MENU_SHUTDOWN;
}

void ManagerGame::loadGame() { state = STATE_MENU_SHUTDOWN; }

void ManagerGame::leaveSong() {
  if (state != STATE_MENU_SHUTDOWN && state != STATE_LOAD && state != STATE_PLAY && state != STATE_CELEBRATE)
    return;
  player.stop();
  if (engine::AudioSource* close = audio_source_close_doors.get()) close->stop();
  char_idx = 0;
  // The menu as a song that ends without connect-the-dots leaves it: an empty box put away, no
  // notes, the play buttons back in and usable; the menu's setup then rocks the characters and
  // starts the intro music. The play count stays as it was.
  KelMono::showMe(letter_box_wood.get(), false);
  menu.leaveShow(false);
  menu.hideNotes();
  if (state != STATE_CELEBRATE) menu.mainButtonsShow(true);
  setInteractable(button_play_123, true);
  setInteractable(button_play_abc, true);
  state = STATE_MENU_SETUP;
}

void ManagerGame::openBoard() {
  // Only from the menu: a song, its end or the way to connect-the-dots is never cut short.
  if (state != STATE_MENU) return;
  letter_show.stop();
  askScene(scene_names::BOARD, STATE_MENU);
}

void ManagerGame::frameTick() {
  if (state != STATE_MENU) {
    keys.forget();
    return;
  }
  // The stored language is read only in a frame that typed something.
  if (const std::vector<char32_t>& keys_typed = engine::Engine::current().input().typedThisFrame();
      !keys_typed.empty())
    keys.typed(keys_typed, stored().getInt(KEY_LANG));
  if (const std::optional<MenuKeys::Letter> typed = keys.take()) {
    const engine::Color32 box = nextBoxColor(col_box_ctr, col_red, col_green, col_blue);
    letter_show.show(typed->picture, typed->clip, box, engine::Engine::current().time().time);
  }
}

// ---------------------------------------------------------------------------------------------
// Stored settings

void ManagerGame::settingsStartup() {
  ::settingsStartup(stored(), songCatalog(), engine::appVersionText(), engine::deviceLanguage());
}

void ManagerGame::changeSpeed() {
  settings_buttons.changeSpeed();
  prefetchSongs();
}

void ManagerGame::changeLanguage() {
  settings_buttons.changeLanguage();
  prefetchSongs();
}

void ManagerGame::refreshMe() { settings_buttons.refreshMe(); }

// ---------------------------------------------------------------------------------------------
// Presentation points

void ManagerGame::onStartup() {
  refreshMe();
  sky.takeGradient();
  colorSky();
  menu.recordButtonPositions();
  menu.menuShow(false);
  menu.leaveShow(false);
  menu.hideNotesAtStart();
}

void ManagerGame::onMenuSetup() {
  menu.menuShow(true);
  menu.rockAvatars();
}

void ManagerGame::onMenuShutdown() {
  menu.menuShow(false);
  menu.mainButtonsShow(false);
  menu.leaveShow(true);
}

void ManagerGame::onSongStart() {
  menu.swayAvatars(stored());
  menu.showNotes();
}

void ManagerGame::onFirstEntry() { menu.hideNotes(); }

void ManagerGame::onLetterEntry() { menu.hideNotes(); }

void ManagerGame::onAvatarEntry() { menu.jumpAvatars(); }

void ManagerGame::onNotesEntry() { menu.showNotes(); }

void ManagerGame::onSongEnd() {
  menu.mainButtonsShow(true);
  menu.hideNotes();
  menu.leaveShow(false);
}

void ManagerGame::onCelebrateEnd() { menu.restAvatars(); }

void ManagerGame::colorSky() { sky.colorSky(); }

#include "engine/registry.h"

REGISTER_COMPONENT(ManagerGame, engine::field("button_play_abc", &ManagerGame::button_play_abc),
                   engine::field("button_play_123", &ManagerGame::button_play_123),
                   engine::field("letter_box_wood", &ManagerGame::letter_box_wood),
                   engine::field("letter_box", &ManagerGame::letter_box),
                   engine::field("audio_source_close_doors", &ManagerGame::audio_source_close_doors),
                   engine::field("audio_source_song", &ManagerGame::audio_source_song),
                   engine::field("audio_src_intro_loop", &ManagerGame::audio_src_intro_loop),
                   engine::field("letter", &ManagerGame::letter),
                   engine::field("canvas_particle", &ManagerGame::canvas_particle),
                   engine::field("list_prefab_emit", &ManagerGame::list_prefab_emit),
                   engine::field("button_speed", &ManagerGame::button_speed),
                   engine::field("button_language", &ManagerGame::button_language),
                   engine::field("button_board", &ManagerGame::button_board),
                   engine::field("audio_source_name", &ManagerGame::audio_source_name),
                   engine::field("image_button_speed_slow", &ManagerGame::image_button_speed_slow),
                   engine::field("image_button_speed_fast", &ManagerGame::image_button_speed_fast),
                   engine::field("audio_source_setting", &ManagerGame::audio_source_setting),
                   engine::field("button_leave", &ManagerGame::button_leave),
                   engine::field("sound_speed_slow", &ManagerGame::sound_speed_slow),
                   engine::field("sound_speed_fast", &ManagerGame::sound_speed_fast),
                   engine::field("rattle_red", &ManagerGame::rattle_red),
                   engine::field("rattle_blue", &ManagerGame::rattle_blue),
                   engine::field("bells", &ManagerGame::bells),
                   engine::field("avatar_bixo", &ManagerGame::avatar_bixo),
                   engine::field("avatar_dulo", &ManagerGame::avatar_dulo),
                   engine::field("note_1", &ManagerGame::note_1),
                   engine::field("note_2", &ManagerGame::note_2),
                   engine::field("note_3", &ManagerGame::note_3),
                   engine::field("button_play_slide_speed", &ManagerGame::button_play_slide_speed),
                   engine::command("startGameAbc", &ManagerGame::startGameAbc),
                   engine::command("startGame123", &ManagerGame::startGame123),
                   engine::command("loadGame", &ManagerGame::loadGame),
                   engine::command("leaveSong", &ManagerGame::leaveSong),
                   engine::command("openBoard", &ManagerGame::openBoard),
                   engine::command("changeSpeed", &ManagerGame::changeSpeed),
                   engine::command("changeLanguage", &ManagerGame::changeLanguage),
                   engine::command("refreshMe", &ManagerGame::refreshMe),
                   engine::command("colorSky", &ManagerGame::colorSky));
