// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/letter_show.h"

#include <algorithm>

#include "characters/avatar.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "util/kel_mono.h"

namespace {

// How the characters rock while nothing else moves them: the menu's gentle sway.
constexpr float kRestRate = 0.08f;
constexpr float kRestMove = 0.12f;
constexpr float kRestRotter = 1.0f;
constexpr float kPopStart = 0.5f;

}  // namespace

engine::Color32 nextBoxColor(int& col_box_ctr, const engine::Color32& red, const engine::Color32& green,
                             const engine::Color32& blue) {
  // The colour is picked before the counter moves on, so the caller's counter holds the turn of
  // the next entry.
  const engine::Color32 c = col_box_ctr == 0 ? red : (col_box_ctr == 1 ? green : blue);
  col_box_ctr = col_box_ctr + 1;
  if (col_box_ctr >= 3) col_box_ctr = 0;
  return c;
}

void putPicture(engine::Image* letter, const engine::SpritePtr& sprite) {
  if (letter == nullptr) return;
  if (sprite && letter->rect() != nullptr) {
    // Only a loaded picture changes the size; without one the image keeps its last size.
    letter->rect()->size_delta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
  }
  letter->setSprite(sprite);
}

void LetterShow::show(const engine::SpritePtr& picture, const engine::AudioClipPtr& clip,
                      const engine::Color32& box_color, double now) {
  KelMono::showMe(parts_.letter_box_wood.get(), true);
  KelMono::showMe(parts_.letter.get(), true);
  if (engine::Image* box = parts_.letter_box.get()) box->color = engine::toColor(box_color);
  putPicture(parts_.letter.get(), picture);
  shown_at_ = now;
  // Set here rather than left to the next fixed tick, so the picture is not drawn at its old scale
  // first.
  setPopScale(kPopStart);
  if (engine::AudioSource* voice = parts_.voice.get()) {
    voice->clip = clip;
    voice->play();
  }
  // A jump already under way goes on from where it is, so quick touches do not jerk it back.
  if (!dancing()) {
    if (Avatar* a = parts_.avatar_bixo.get()) a->animJump();
    if (Avatar* a = parts_.avatar_dulo.get()) a->animJump();
  }
  // Renewed by every show, even in mid-jump: touches at 0 and 0.5 seconds start one jump that ends
  // at 1.4.
  dance_until_ = now + DANCE_SECONDS;
}

void LetterShow::fixedTick(double now) {
  if (shown_at_ >= 0.0) {
    const float t = static_cast<float>((now - shown_at_) / POP_SECONDS);
    if (t >= 1.0f) {
      setPopScale(1.0f);
      // A negative time means no pop is running, so later ticks leave the scale alone.
      shown_at_ = -1.0;
    } else {
      // Eased out: quick at first, settling at full size.
      const float u = 1.0f - (1.0f - t) * (1.0f - t);
      // Halfway through the pop t is 0.5, u is 0.75 and the scale 0.875. The max keeps the scale
      // from falling below kPopStart should now lie before shown_at_.
      setPopScale(kPopStart + (1.0f - kPopStart) * std::max(u, 0.0f));
    }
  }
  if (dancing() && now >= dance_until_) {
    // Cleared first so that the rocking is started once, not on each tick after the dance.
    dance_until_ = -1.0;
    if (Avatar* a = parts_.avatar_bixo.get()) a->animRock(kRestRate, kRestMove, kRestRotter);
    if (Avatar* a = parts_.avatar_dulo.get()) a->animRock(kRestRate, kRestMove, kRestRotter);
  }
}

void LetterShow::stop() {
  KelMono::showMe(parts_.letter_box_wood.get(), false);
  // The pop is ended by hand because clearing shown_at_ stops fixedTick from finishing it, which
  // would leave the picture part grown.
  setPopScale(1.0f);
  shown_at_ = -1.0;
  dance_until_ = -1.0;
  if (engine::AudioSource* voice = parts_.voice.get()) voice->stop();
}

void LetterShow::empty() {
  KelMono::showMe(parts_.letter.get(), false);
  setPopScale(1.0f);
  // dance_until_ and the voice are left alone: a name being said goes on, and fixedTick still
  // brings the characters back to rocking.
  shown_at_ = -1.0;
}

void LetterShow::setPopScale(float s) {
  if (engine::Image* letter = parts_.letter.get()) letter->transform().setLocalScale({s, s, 1.0f});
}
