/*
 * Registers the component that carries the class-wide flags, listing no fields.
 */
#include "game/global_vars.h"

#include "engine/registry.h"

REGISTER_COMPONENT(GlobalVars);
