#pragma once

#include <memory>

#include "engine/resources.h"

namespace platform::web {

// Ogg Vorbis decoded in the page's own code, for browsers whose audio decoding does not take the
// format at all (the sounds come from the game's own site; the header has been checked and its
// limits applied). The stream ends at the length the header gives and says once when the file
// stops before it.
std::unique_ptr<engine::SoundStream> openVorbisHere(const engine::AudioClip& clip);

}  // namespace platform::web
