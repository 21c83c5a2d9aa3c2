// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/global_vars.h"

#include "engine/registry.h"

// Registers GlobalVars as an engine component, with no fields.
REGISTER_COMPONENT(GlobalVars);
