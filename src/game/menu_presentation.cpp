// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/menu_presentation.h"

#include "behaviours/kel_dancer.h"
#include "behaviours/kel_shaker.h"
#include "characters/avatar.h"
#include "engine/rect_transform.h"
#include "util/kel_mono.h"
#include "util/stored_settings.h"

// Moves and shows the main screen's parts through the handles that attach() copies in. Sliding
// needs two earlier steps: attach() for the owner that runs the slides, and
// recordButtonPositions() for the heights that mainButtonsShow() aims at. The avatar actions go
// straight to whichever characters exist, while the notes keep a flag so that repeated requests do
// nothing.
void MenuPresentation::attach(engine::Component& owner, const Parts& parts) {
  owner_ = &owner;
  parts_ = parts;
}

// Call this while the buttons are at rest: the current place is taken as the base, so a call after
// they slid out would make the hidden place the new resting one.
void MenuPresentation::recordButtonPositions() {
  if (engine::Button* abc = parts_.button_play_abc.get()) {
    base_pos_button_play_abc = slidePosition(*abc);
    off_pos_button_play_abc = base_pos_button_play_abc;
    // A button 200 high resting at y 50 hides at 50 + 1.3 * 200 = 310. Without a rect the hidden
    // and resting heights stay equal.
    if (const engine::RectTransform* r = abc->rect()) off_pos_button_play_abc.y += 1.3f * r->rect().height;
  }
  if (engine::Button* b123 = parts_.button_play_123.get()) {
    base_pos_button_play_123 = slidePosition(*b123);
    off_pos_button_play_123 = base_pos_button_play_123;
    if (const engine::RectTransform* r = b123->rect()) off_pos_button_play_123.y -= 1.3f * r->rect().height;
  }
}

void MenuPresentation::menuShow(bool in_show) {
  KelMono::showMe(parts_.button_speed.get(), in_show);
  KelMono::showMe(parts_.button_language.get(), in_show);
  KelMono::showMe(parts_.button_board.get(), in_show);
  KelMono::showMe(parts_.rattle_red.get(), !in_show);
  KelMono::showMe(parts_.rattle_blue.get(), !in_show);
}

void MenuPresentation::mainButtonsShow(bool in_show, bool after_running) {
  if (in_show) {
    // The direction has to agree with the side the button hides on: ABC waits above, so it comes
    // back downward (-1), and 123 comes back upward (1).
    slideTo(parts_.button_play_abc, base_pos_button_play_abc.y, -1.0f, after_running);
    slideTo(parts_.button_play_123, base_pos_button_play_123.y, 1.0f, after_running);
  } else {
    slideTo(parts_.button_play_abc, off_pos_button_play_abc.y, 1.0f, after_running);
    slideTo(parts_.button_play_123, off_pos_button_play_123.y, -1.0f, after_running);
  }
}

void MenuPresentation::slideTo(const engine::Handle<engine::Button>& b, float dest_y, float dir,
                               bool after_running) {
  if (owner_ == nullptr) return;
  slides_.start(*owner_, b, dest_y, dir, parts_.button_play_slide_speed, after_running);
}

void MenuPresentation::leaveShow(bool in_show) { KelMono::showMe(parts_.button_leave.get(), in_show); }

void MenuPresentation::rockAvatars() {
  if (Avatar* a = parts_.avatar_bixo.get()) a->animRock(0.08f, 0.12f, 1.0f);
  if (Avatar* a = parts_.avatar_dulo.get()) a->animRock(0.08f, 0.12f, 1.0f);
}

void MenuPresentation::swayAvatars(const engine::Settings& stored) {
  float rate = 0.11f;
  float x_move = 0.23f;
  float rotter = 3.0f;
  // Either reason alone gives the livelier sway, and both together give no more than one.
  if (stored.getInt(stored_settings::KEY_SPEED) == stored_settings::SPEED_FAST ||
      stored.getInt(stored_settings::KEY_CONTENT) == stored_settings::CONTENT_123) {
    rate = 0.16f;
    x_move = 0.24f;
    rotter = 4.5f;
  }
  if (Avatar* a = parts_.avatar_bixo.get()) a->animRock(rate, x_move, rotter);
  if (Avatar* a = parts_.avatar_dulo.get()) a->animRock(rate, x_move, rotter);
}

void MenuPresentation::jumpAvatars() {
  if (Avatar* a = parts_.avatar_bixo.get()) a->animJump();
  if (Avatar* a = parts_.avatar_dulo.get()) a->animJump();
}

void MenuPresentation::restAvatars() {
  if (Avatar* a = parts_.avatar_bixo.get()) a->animNone();
  if (Avatar* a = parts_.avatar_dulo.get()) a->animNone();
}

void MenuPresentation::showNotes() {
  if (!are_notes_active) setNotes(true);
}

void MenuPresentation::hideNotes() {
  if (are_notes_active) setNotes(false);
}

void MenuPresentation::setNotes(bool shown) {
  // The list holds pointers to the handles, so no handle is copied.
  for (const auto* n : {&parts_.note_1, &parts_.note_2, &parts_.note_3}) {
    KelMono::showMe(n->get(), shown);
    if (KelDancer* d = n->get()) d->dance(shown);
  }
  are_notes_active = shown;
}

// Sets the flag directly instead of calling hideNotes(), which would do nothing when the flag is
// already false although the scene may start with the notes visible.
void MenuPresentation::hideNotesAtStart() {
  are_notes_active = false;
  KelMono::showMe(parts_.note_1.get(), false);
  KelMono::showMe(parts_.note_2.get(), false);
  KelMono::showMe(parts_.note_3.get(), false);
}
