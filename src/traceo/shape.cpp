// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/shape.h"

#include "engine/registry.h"

// Registers Shape, a marker without fields that ManagerTraceo searches the scene for.
REGISTER_COMPONENT(Shape);
