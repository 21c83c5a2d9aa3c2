#pragma once

#include "engine/backend/headless/runner.h"

namespace engine::desktop {

// Runs the game in a window with sound. Takes the runner's options (--assets, --settings,
// --language, --size for the window, --scene, --duration where 0 means until the window
// closes, --screenshot). Returns the exit status.
int runDesktop(const headless::RunnerOptions& options);

// The settings file in the user's config folder: $XDG_CONFIG_HOME/singalong/settings.json, or
// ~/.config/singalong/settings.json.
std::string userSettingsFile();

}  // namespace engine::desktop
