// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "content/song_catalog.h"
#include "engine/settings.h"

// The stored settings as the main screen starts: settings stored by another version of the app
// all go (the version text is stored in their place), and each missing choice gets its first
// value, the language the one the device's language chooses in `catalog`.
void settingsStartup(engine::Settings& stored, const SongCatalog& catalog, const std::string& version,
                     std::string_view device_language);

// The value a settings button stores after `current` among `choices` (0 to choices - 1): the next
// one, and the first after the last. A value outside the choices (only a damaged store holds one)
// steps to the first as well, also when it is negative, where adding 1 would stay outside: the
// song and the button's picture treat any such value as a choice of their own (the default
// language, the slow song under a "fast" picture), so a press that stored -2 after -3 would change
// nothing the child can see. The comparison comes before the step, so no value can overflow it.
int nextChoice(int current, int choices);
