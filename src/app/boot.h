// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "app/options.h"
#include "engine/engine.h"

namespace app {

// The start-up every port runs: the run's services (engine/services.h: the loader, stored
// settings from the platform), the project file, the song catalog (and --language against it),
// the engine on the platform with those services, and the first scene.
// Returns 0 with the engine in `out`, or the exit status after one line on stderr: 2 for a
// bad argument, 3 when a file the game needs cannot be used.
// `before_first_scene` sees the engine before its first scene loads (a trace that must see it).
int boot(const Options& options, std::unique_ptr<engine::Platform> platform,
         std::unique_ptr<engine::Engine>& out,
         const std::function<void(engine::Engine&)>& before_first_scene = {});

}  // namespace app
