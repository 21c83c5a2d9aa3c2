// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

// Marks the root of one dot picture. Its direct children that carry a Dot are the picture's
// points, joined in child order and closed back to the first one.
class Shape : public engine::Component {};
