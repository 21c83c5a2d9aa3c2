// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/dot_start.h"

#include "engine/registry.h"

// Registers DotStart, a marker without fields or commands, with the engine.
REGISTER_COMPONENT(DotStart);
