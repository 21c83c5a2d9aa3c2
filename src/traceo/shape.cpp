/*
 * Registers Shape without fields; ManagerTraceo reads the picture from the object's children.
 */
#include "traceo/shape.h"

#include "engine/registry.h"

REGISTER_COMPONENT(Shape);
