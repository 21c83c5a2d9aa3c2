// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

// Marks the end marker: the point the child has to reach.
class DotEnd : public engine::Component {};
