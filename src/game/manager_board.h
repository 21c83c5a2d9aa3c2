// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/vec.h"
#include "game/board_content.h"
#include "game/failed_files.h"
#include "game/letter_show.h"
#include "game/tile_grid.h"

class Avatar;

// The letter board: every letter of the stored language's alphabet, and on its other side the
// numbers 1 to 10, as large tiles. A touched tile (or a typed letter or digit) pops its picture
// into the wooden letter box, says its name and makes the characters dance a moment. The home
// button, or a minute without a touch, goes back to the main screen. The board stores nothing.
class ManagerBoard : public engine::Component {
 public:
  static constexpr int SIDE_LETTERS = 0;
  static constexpr int SIDE_NUMBERS = 1;

  enum class State {
    STATE_LOAD,  // waiting for the board's pictures and names (the browser fetches them)
    STATE_PLAY,  // the tiles take touches
    STATE_WAIT,  // the main screen is on its way
  };
  using enum State;

  // Set in the scene.
  engine::Handle<engine::Image> letter_box_wood;
  engine::Handle<engine::Image> letter_box;
  engine::Handle<engine::Image> letter;
  engine::Handle<engine::AudioSource> audio_source_name;
  engine::Handle<Avatar> avatar_bixo;
  engine::Handle<Avatar> avatar_dulo;
  // An inactive tile whose copies become the board's tiles.
  engine::Handle<engine::Object> tile_template;
  // The areas the two sides' tiles are laid out in; one of them is shown.
  engine::Handle<engine::Object> letters_side;
  engine::Handle<engine::Object> numbers_side;
  // The home button, and its picture: set once the board's files are there, as in the browser the
  // picture may come with connect-the-dots's files, not with the page.
  engine::Handle<engine::Button> button_home;
  std::string picture_home = "images/ui/button_home";
  // The buttons to the letters and to the numbers; the one to the other side shows.
  engine::Handle<engine::Button> button_letters;
  engine::Handle<engine::Button> button_numbers;
  // Seconds without a touch or a key after which the board goes back to the main screen.
  float idle_return_seconds = 60.0f;
  // Largest cell of the grid, and the part of a cell between two tiles, in design units.
  float max_tile_pitch = 440.0f;
  float tile_gap = 0.08f;

  void showLetters();
  void showNumbers();
  void goHome();
  // What a tile's press does: shows and says that letter or number.
  void touchTile(int side, int index);

  State currentState() const { return state; }
  int currentSide() const { return side_shown; }

 protected:
  void start() override;
  void fixedTick() override;
  void frameTick() override;

 private:
  // Once the board's files are there: the tiles, and the board takes touches.
  void tryLoad();
  // The tiles of one side, for the names whose pictures are there; `names` keeps only those.
  // Each tile's name is then coming; the pictures that could not be loaded are counted.
  void makeTiles(int side, std::vector<NameTile>& names, engine::Object* area, FailedFiles& lost_pictures);
  // Loads the names that have arrived since (the browser fetches them); the last one says in
  // one line the names that could not be loaded.
  void loadNamesComing();
  void layOut();
  void showSide(int side);
  void say(int side, int index);
  // What a typed key does: says the tile it stands for (none: nothing).
  void sayTile(const NameTile* tile);

  State state = STATE_LOAD;
  int side_shown = SIDE_LETTERS;
  BoardContent content;
  // The pictures and names of each side, held while the board shows.
  std::vector<engine::SpritePtr> pictures[2];
  std::vector<engine::AudioClipPtr> clips[2];
  std::vector<engine::Handle<engine::Object>> tiles[2];
  // The tiles (side, index) whose name clip has not been loaded yet: silent until it is.
  std::vector<std::pair<int, int>> names_coming;
  FailedFiles lost_names;
  engine::Vec2 laid_out_for[2];
  LetterShow letter_show;
  int col_box_ctr = 0;
  double last_touch_time = 0.0;
};
