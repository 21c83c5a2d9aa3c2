// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio_source.h"
#include "engine/color.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/resources.h"

class Avatar;

// The letter box's colours, red, green and blue, as the songs step them.
inline constexpr engine::Color32 BOX_RED{228, 0, 28, 255};
inline constexpr engine::Color32 BOX_GREEN{82, 148, 38, 255};
inline constexpr engine::Color32 BOX_BLUE{23, 121, 222, 255};

// The letter box's colour for the next entry, red, green and blue in turn as the songs step it;
// `col_box_ctr` counts 0, 1, 2 and starts again.
engine::Color32 nextBoxColor(int& col_box_ctr, const engine::Color32& red, const engine::Color32& green,
                             const engine::Color32& blue);

// Puts a picture into the letter image at its own pixel size; a missing picture (the loader has
// said which) leaves the box empty.
void putPicture(engine::Image* letter, const engine::SpritePtr& sprite);

// A letter or number shown when the child asks for it (a tile or a key): it pops into the wooden
// letter box in the box's next colour, its name is said, and the two characters jump for a
// moment before they rock as they do at rest.
class LetterShow {
 public:
  struct Parts {
    engine::Handle<engine::Image> letter_box_wood;
    engine::Handle<engine::Image> letter_box;
    engine::Handle<engine::Image> letter;
    engine::Handle<engine::AudioSource> voice;
    engine::Handle<Avatar> avatar_bixo;
    engine::Handle<Avatar> avatar_dulo;
  };

  // Seconds the characters jump: one swing and hop of the jump there and back.
  static constexpr float DANCE_SECONDS = 0.9f;
  // Seconds the picture takes to grow from half its size to its full size.
  static constexpr float POP_SECONDS = 0.15f;

  void attach(const Parts& parts) { parts_ = parts; }

  // Shows `picture` with the box in `box_color`, says `clip` (over a name still being said) and
  // sets the characters jumping; `now` is the engine time.
  void show(const engine::SpritePtr& picture, const engine::AudioClipPtr& clip,
            const engine::Color32& box_color, double now);
  // The pop and the end of the dance, on each fixed tick.
  void fixedTick(double now);
  // Puts the box away (hidden, the picture at its full size) and silences the name; a dance
  // under way ends without the rest rocking, for whoever moves the characters next.
  void stop();
  // Takes the picture out of the box; the box stays as it is.
  void empty();

  bool dancing() const { return dance_until_ >= 0.0; }

 private:
  void setPopScale(float s);

  Parts parts_;
  double shown_at_ = -1.0;
  double dance_until_ = -1.0;
};
