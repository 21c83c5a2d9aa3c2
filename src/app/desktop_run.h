// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/options.h"

namespace app {

// Runs the game in a window with sound until the window closes (or --duration passes). Returns
// the exit status (5 when no window can be opened here, or the window is lost).
int runDesktop(const Options& options);

}  // namespace app
