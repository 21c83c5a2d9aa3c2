/*
 * Registers DotStart without fields; ManagerTraceo moves and reparents the object it sits on.
 */
#include "traceo/dot_start.h"

#include "engine/registry.h"

REGISTER_COMPONENT(DotStart);
