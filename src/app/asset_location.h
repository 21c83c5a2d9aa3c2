// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace app {

// The folder the game reads its assets from when no --assets is given: the installed copy next
// to the running program (<bin>/../share/games/singalong, so an unpacked package works wherever
// it lands) when it holds a project.json, else "assets" in the current folder, as in a checkout.
std::string defaultAssetsDir();

// The same choice for a given program path (empty when it is unknown).
std::string defaultAssetsDir(const std::string& executable);

}  // namespace app
