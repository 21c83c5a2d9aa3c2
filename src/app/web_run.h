// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Runs the game in the browser page (the assets preloaded under /assets). Does not return.
void runWeb();

}  // namespace app
