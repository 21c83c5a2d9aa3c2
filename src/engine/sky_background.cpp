// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sky_background.h"

#include "engine/registry.h"

// Registers the sky component's gradient under the field name "gradient".
REGISTER_COMPONENT(engine::SkyBackground, engine::field("gradient", &engine::SkyBackground::gradient));
