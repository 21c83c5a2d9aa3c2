// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

// Marks the start marker: the point from which the child drags the next line.
class DotStart : public engine::Component {};
