// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/options.h"

namespace app {

// Runs the game headless on a simulated clock, as fast as the machine allows: the script's
// inputs and autoplay go through the normal input path, the trace and the screenshots are
// written as asked. Returns the exit status (0 when the duration or a quit was reached, 2 for
// an unreadable script or trace, 3 when a scene fails to load, 4 when a script names an object
// that is not there, 6 when a trace or screenshot could not be written, a full disk among the
// causes).
int runHeadless(const Options& options);

}  // namespace app
