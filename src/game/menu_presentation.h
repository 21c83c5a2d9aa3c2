// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/button.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/hold_button.h"
#include "engine/settings.h"
#include "engine/vec.h"
#include "game/button_slide.h"

class Avatar;
class KelDancer;
class KelShaker;

// The main screen's look around the songs: the settings buttons in the menu and the rattles
// during a song, the play buttons sliding out (ABC up, 123 down) and back in, the characters'
// rocking, swaying, hopping and rest, and the three dancing notes. Each action leaves out a part
// the scene does not have.
class MenuPresentation {
 public:
  // The scene's objects it moves, shows and hides.
  struct Parts {
    engine::Handle<engine::Button> button_play_abc;
    engine::Handle<engine::Button> button_play_123;
    engine::Handle<engine::Button> button_speed;
    engine::Handle<engine::Button> button_language;
    engine::Handle<engine::Button> button_board;
    engine::Handle<engine::HoldButton> button_leave;
    engine::Handle<KelShaker> rattle_red;
    engine::Handle<KelShaker> rattle_blue;
    engine::Handle<Avatar> avatar_bixo;
    engine::Handle<Avatar> avatar_dulo;
    engine::Handle<KelDancer> note_1;
    engine::Handle<KelDancer> note_2;
    engine::Handle<KelDancer> note_3;
    float button_play_slide_speed = 30.0f;  // design units per frame tick
  };

  // `owner` runs the slides (they end with it).
  void attach(engine::Component& owner, const Parts& parts);

  // Where the play buttons rest, and where they hide: each by 1.3 of its own height, the ABC
  // button above its place, the 123 button below.
  void recordButtonPositions();
  // The settings buttons (with the board's) shown and the rattles hidden, or the other way round.
  void menuShow(bool in_show);
  // Slides the play buttons in or out; with `after_running`, once their running slides have ended.
  void mainButtonsShow(bool in_show, bool after_running = false);
  // Starts one slide of `b` to the height `dest_y`, upward for a positive `dir`, else downward.
  void slideTo(const engine::Handle<engine::Button>& b, float dest_y, float dir, bool after_running = false);
  // Whether a play button slides now.
  bool sliding() const { return slides_.running(); }
  // The small home button of a song, shown or hidden.
  void leaveShow(bool in_show);
  // The characters: rocking gently in the menu, swaying during a song at the pace the stored
  // speed and content set, hopping at an avatar entry, and still.
  void rockAvatars();
  void swayAvatars(const engine::Settings& stored);
  void jumpAvatars();
  void restAvatars();
  // The notes shown and dancing, or hidden and still; each only once in a row.
  void showNotes();
  void hideNotes();
  // The notes hidden whatever they were, as the main screen starts.
  void hideNotesAtStart();

  engine::Vec3 base_pos_button_play_abc;
  engine::Vec3 off_pos_button_play_abc;
  engine::Vec3 base_pos_button_play_123;
  engine::Vec3 off_pos_button_play_123;
  bool are_notes_active = false;

 private:
  // Shows or hides the three notes and sets them dancing or still.
  void setNotes(bool shown);
  Parts parts_;
  engine::Component* owner_ = nullptr;
  // The play buttons' slides in and out (never cancelled; two of a button may run at once).
  ButtonSlides slides_;
};
