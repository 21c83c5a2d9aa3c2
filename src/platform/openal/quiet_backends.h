// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform::openal {

// Keeps the sound libraries' own messages off the terminal: OpenAL Soft's log and ALSA's error
// lines (nine of them on a machine without a sound card), which say nothing a parent can act
// on; the game says in one line of its own when it plays silently. Someone looking into the
// sound sets ALSOFT_LOGLEVEL, and then both libraries speak as usual. Call it before the first
// OpenAL call and before other threads start (it sets an environment variable).
void quietSoundBackends();

}  // namespace platform::openal
