// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/manager_board.h"

#include <utility>

#include "characters/avatar.h"
#include "content/song_catalog.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/rect_transform.h"
#include "engine/settings.h"
#include "game/board_tile.h"
#include "util/kel_mono.h"
#include "util/scene_names.h"
#include "util/stored_settings.h"

namespace {

void setShown(const engine::Handle<engine::Object>& o, bool on) {
  if (engine::Object* object = o.get()) object->setActive(on);
}

}  // namespace

void ManagerBoard::start() {
  engine::Engine& e = engine::Engine::current();
  e.setTargetFrameRate(60);
  last_touch_time = e.time().time;
  letter_show.attach({letter_box_wood, letter_box, letter, audio_source_name, avatar_bixo, avatar_dulo});
  KelMono::showMe(letter_box_wood.get(), false);
  if (Avatar* a = avatar_bixo.get()) a->animRock(0.08f, 0.12f, 1.0f);
  if (Avatar* a = avatar_dulo.get()) a->animRock(0.08f, 0.12f, 1.0f);
  // Opened before the main screen has ever stored a language (straight into the board), it
  // shows the device's, as the main screen would; the main screen stores the settings.
  const engine::Settings& stored = engine::settings();
  const int lang = stored.hasKey(stored_settings::KEY_LANG)
                       ? stored.getInt(stored_settings::KEY_LANG)
                       : songCatalog().storedForDevice(engine::deviceLanguage());
  content = boardContent(songCatalog(), lang);
  if (content.left_out > 0)
    engine::log("board: the language's songs show " +
                std::to_string(content.left_out + BoardContent::kMaxTiles) +
                " pictures; its board has the first " + std::to_string(BoardContent::kMaxTiles));
  // The side of the song sung last comes first.
  side_shown = engine::settings().getInt(stored_settings::KEY_CONTENT) == stored_settings::CONTENT_123
                   ? SIDE_NUMBERS
                   : SIDE_LETTERS;
  setShown(letters_side, false);
  setShown(numbers_side, false);
  state = STATE_LOAD;
  tryLoad();
}

void ManagerBoard::tryLoad() {
  // In the browser the pictures and names arrive when the board is first opened (every file is
  // asked for at once); elsewhere they are there. Only the pictures are waited for: a name that
  // comes slowly leaves its tile silent until it is here (loadNamesComing), never the board.
  engine::Resources& res = engine::resources();
  bool ready = true;
  for (const std::vector<NameTile>* names : {&content.letters, &content.numbers}) {
    for (const NameTile& t : *names) ready = res.ready(t.picture, ".png") && ready;
  }
  ready = res.ready(picture_home, ".png") && ready;
  if (!ready) return;
  if (engine::Button* home = button_home.get()) {
    if (auto* image = home->object().getComponent<engine::Image>())
      image->setSprite(res.loadSprite(picture_home));
  }
  FailedFiles lost_pictures;
  makeTiles(SIDE_LETTERS, content.letters, letters_side.get(), lost_pictures);
  makeTiles(SIDE_NUMBERS, content.numbers, numbers_side.get(), lost_pictures);
  // One line for any number of pictures: a board of a thousand missing ones says one.
  lost_pictures.say("board: ", "picture", "; their tiles are left out");
  // A board without a single picture (the browser was offline when it first opened) would be
  // empty: the main screen comes back instead, and the next opening fetches again.
  if (pictures[SIDE_LETTERS].empty() && pictures[SIDE_NUMBERS].empty()) {
    engine::log("board: none of its pictures could be loaded; back to the main screen");
    goHome();
    return;
  }
  state = STATE_PLAY;
  showSide(side_shown);
  loadNamesComing();
  // Every tile takes a touch now; one whose name is still coming shows its letter silently until
  // the name has come.
  engine::Engine::current().tellSceneReady();
}

void ManagerBoard::makeTiles(int side, std::vector<NameTile>& names, engine::Object* area,
                             FailedFiles& lost_pictures) {
  engine::Engine& e = engine::Engine::current();
  engine::Object* original = tile_template.get();
  pictures[side].clear();
  clips[side].clear();
  tiles[side].clear();
  // A letter whose picture cannot be loaded (said with the others) gets no tile, and its key
  // does nothing: a blank tile would pop an empty box. A missing name leaves its tile silent.
  std::vector<NameTile> shown;
  for (const NameTile& name : names) {
    std::string why;
    engine::SpritePtr picture = engine::resources().loadSprite(name.picture, why);
    if (!picture) {
      lost_pictures.add(why);
      continue;
    }
    const int index = static_cast<int>(shown.size());
    shown.push_back(name);
    pictures[side].push_back(picture);
    clips[side].push_back(nullptr);
    names_coming.push_back({side, index});
    if (original == nullptr || area == nullptr) continue;
    engine::Object& copy = e.instantiate(*original, area);
    copy.setName(name.token);
    copy.setActive(true);
    if (auto* tile = copy.getComponent<BoardTile>()) {
      tile->board = handleAs(this);
      tile->side = side;
      tile->index = index;
      tile->showSign(picture);
    }
    tiles[side].push_back(copy.handle());
  }
  names = std::move(shown);
  laid_out_for[side] = {};
}

void ManagerBoard::loadNamesComing() {
  engine::Resources& res = engine::resources();
  std::erase_if(names_coming, [&](const std::pair<int, int>& at) {
    const auto [side, index] = at;
    const NameTile& name =
        (side == SIDE_LETTERS ? content.letters : content.numbers)[static_cast<std::size_t>(index)];
    if (!res.ready(name.clip, ".ogg")) return false;
    std::string why;
    clips[side][static_cast<std::size_t>(index)] = res.loadAudio(name.clip, why);
    lost_names.add(why);
    return true;
  });
  if (names_coming.empty()) lost_names.say("board: ", "name", "; those tiles stay silent");
}

// Called every frame during play, so a side whose area has kept its size is skipped. The hidden
// side is handled as well as the shown one.
void ManagerBoard::layOut() {
  for (int side : {SIDE_LETTERS, SIDE_NUMBERS}) {
    engine::Object* area = (side == SIDE_LETTERS ? letters_side : numbers_side).get();
    const engine::RectTransform* r = area != nullptr ? area->rect() : nullptr;
    if (r == nullptr) continue;
    const engine::Vec2 size = r->rect().size();
    if (size == laid_out_for[side]) continue;
    laid_out_for[side] = size;
    const TileGrid grid = TileGrid::fit(static_cast<int>(tiles[side].size()), size, max_tile_pitch);
    // The gap is a fraction of the cell: a pitch of 200 with a gap of 0.08 gives a tile of 184,
    // leaving 16 of the cell free.
    const float tile = grid.pitch * (1.0f - tile_gap);
    for (std::size_t i = 0; i < tiles[side].size(); ++i) {
      engine::Object* t = tiles[side][i].get();
      engine::RectTransform* tr = t != nullptr ? t->rect() : nullptr;
      if (tr == nullptr) continue;
      // With both anchors on one point, size_delta is the tile's whole size and the position
      // counts from the area's centre.
      tr->anchor_min = tr->anchor_max = {0.5f, 0.5f};
      tr->pivot = {0.5f, 0.5f};
      tr->anchored_position = grid.centre(static_cast<int>(i));
      tr->size_delta = {tile, tile};
    }
  }
}

void ManagerBoard::showSide(int side) {
  // The other side's letter does not stay in the box.
  if (side != side_shown) letter_show.empty();
  side_shown = side;
  setShown(letters_side, side == SIDE_LETTERS);
  setShown(numbers_side, side == SIDE_NUMBERS);
  // One place shows the way to the other side.
  KelMono::showMe(button_letters.get(), side != SIDE_LETTERS);
  KelMono::showMe(button_numbers.get(), side != SIDE_NUMBERS);
  layOut();
}

// Ignored while loading, so the side picked in start is the one that opens.
void ManagerBoard::showLetters() {
  if (state == STATE_PLAY) showSide(SIDE_LETTERS);
}

void ManagerBoard::showNumbers() {
  if (state == STATE_PLAY) showSide(SIDE_NUMBERS);
}

void ManagerBoard::goHome() {
  if (state == STATE_WAIT) return;  // already on the way
  state = STATE_WAIT;
  letter_show.stop();
  engine::loadScene(scene_names::GAME);
}

void ManagerBoard::touchTile(int side, int index) {
  if (state != STATE_PLAY) return;
  say(side, index);
}

void ManagerBoard::say(int side, int index) {
  // Checking against pictures covers clips too, as makeTiles adds to both in step.
  if (side < 0 || side > 1 || index < 0 || static_cast<std::size_t>(index) >= pictures[side].size()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  const engine::Color32 box = nextBoxColor(col_box_ctr, BOX_RED, BOX_GREEN, BOX_BLUE);
  letter_show.show(pictures[side][i], clips[side][i], box, engine::Engine::current().time().time);
}

void ManagerBoard::fixedTick() {
  engine::Engine& e = engine::Engine::current();
  if (state == STATE_LOAD) tryLoad();
  if (state == STATE_PLAY && !names_coming.empty()) loadNamesComing();
  letter_show.fixedTick(e.time().time);
}

void ManagerBoard::frameTick() {
  engine::Engine& e = engine::Engine::current();
  const engine::Input& in = e.input();
  const std::vector<char32_t>& typed = in.typedThisFrame();
  // A board nobody touches (the child has gone) goes back to the main screen by itself.
  if (in.touchedThisFrame() || !typed.empty()) {
    last_touch_time = e.time().time;
  } else if (e.time().time - last_touch_time >= static_cast<double>(idle_return_seconds)) {
    goHome();
    return;
  }
  if (state != STATE_PLAY) return;
  layOut();  // a turned or resized screen
  for (char32_t c : typed) sayTile(tileForKey(content, c));
}

// Finds the tile by address, not by its text, so the pointer must point into this board's own
// content; a copy of the entry, or null, matches nothing.
void ManagerBoard::sayTile(const NameTile* tile) {
  for (int side : {SIDE_LETTERS, SIDE_NUMBERS}) {
    const std::vector<NameTile>& names = side == SIDE_LETTERS ? content.letters : content.numbers;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (&names[i] != tile) continue;
      say(side, static_cast<int>(i));
      return;
    }
  }
}

#include "engine/registry.h"

// The strings are the names the registry is given; renaming a C++ member does not change them.
REGISTER_COMPONENT(ManagerBoard, engine::field("letter_box_wood", &ManagerBoard::letter_box_wood),
                   engine::field("letter_box", &ManagerBoard::letter_box),
                   engine::field("letter", &ManagerBoard::letter),
                   engine::field("audio_source_name", &ManagerBoard::audio_source_name),
                   engine::field("avatar_bixo", &ManagerBoard::avatar_bixo),
                   engine::field("avatar_dulo", &ManagerBoard::avatar_dulo),
                   engine::field("tile_template", &ManagerBoard::tile_template),
                   engine::field("letters_side", &ManagerBoard::letters_side),
                   engine::field("numbers_side", &ManagerBoard::numbers_side),
                   engine::field("button_home", &ManagerBoard::button_home),
                   engine::field("picture_home", &ManagerBoard::picture_home),
                   engine::field("button_letters", &ManagerBoard::button_letters),
                   engine::field("button_numbers", &ManagerBoard::button_numbers),
                   engine::field("idle_return_seconds", &ManagerBoard::idle_return_seconds),
                   engine::field("max_tile_pitch", &ManagerBoard::max_tile_pitch),
                   engine::field("tile_gap", &ManagerBoard::tile_gap),
                   engine::command("showLetters", &ManagerBoard::showLetters),
                   engine::command("showNumbers", &ManagerBoard::showNumbers),
                   engine::command("goHome", &ManagerBoard::goHome));
