// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a POSIX system supplies to every port that runs on one (the desktop window, the headless
// runner, and the browser's emulated file system).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/platform.h"

namespace platform::posix {

// Reads a whole plain file of at most `max_bytes`; a folder, pipe or device is NotPlain and a
// larger file TooLarge, both found before a byte is read.
engine::FileStatus readFile(const std::string& path, std::string& out, std::size_t max_bytes);
// Writes `bytes` as the whole file; false with the reason in `problem` when any part of it
// failed (a full disk included), leaving no partial plain file behind. A pipe that nothing
// reads from is refused at once rather than waited on.
bool writeFile(const std::string& path, const std::string& bytes, std::string& problem);
// Opens `path` to be written from its start, as a stream of lines (a trace): null with the
// reason in `problem` when it cannot be, a pipe that nothing reads from included (refused at
// once rather than waited on); a pipe that is read takes what is written.
std::FILE* openForWriting(const std::string& path, std::string& problem);
// The local date and time from the system clock and time zone, as engine ticks.
std::int64_t localDateTimeTicks();
// LC_ALL, LC_MESSAGES or LANG ("C" and "POSIX" say nothing); "en" when none is set.
std::string environmentLanguage();
// The call-stack text from the C library (glibc's backtrace), for the engine log.
std::string callStack();
// The home folder that the password database gives the user running the game; empty when it
// has none.
std::string passwordDatabaseHome();
// The game's settings folder: "<XDG_CONFIG_HOME>/singalong" when that is absolute, else
// "<HOME>/.config/singalong" when HOME is absolute, else the same under the password database's
// home (asked only then); empty when none of them gives an absolute folder.
std::string settingsFolder(const char* xdg_config_home, const char* home,
                           const std::function<std::string()>& password_home);
// The settings file in the user's settings folder (above, from the environment), "settings.json";
// empty when there is no such folder, and the settings are then kept in memory only.
std::string userSettingsFile(const std::function<std::string()>& password_home = passwordDatabaseHome);
// The file of the settings store `store` kept beside the settings file `settings_file`: the file
// itself for the game's settings, "<name>.<store><extension>" beside it for any other store.
std::string storeFile(const std::string& settings_file, const std::string& store);

}  // namespace platform::posix
