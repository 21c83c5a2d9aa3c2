// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mask.h"

#include "engine/registry.h"

// Makes the mask component and its ellipse flag known to the registry.
REGISTER_COMPONENT(engine::Mask, engine::field("ellipse", &engine::Mask::ellipse));
