/*
 * Registers DotEnd without fields, as its presence on an object is all it tells.
 */
#include "traceo/dot_end.h"

#include "engine/registry.h"

REGISTER_COMPONENT(DotEnd);
