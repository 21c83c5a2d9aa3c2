// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

namespace engine {

// Masks a UI object's children to the object's own layout rectangle, or to the ellipse inside
// it: what the children draw outside it is not shown (an eye's lids stay inside the eye). The
// object's own graphic draws as usual. Masks do not nest: inside a masked child, the child's
// mask replaces its parent's.
class Mask : public Component {
 public:
  bool ellipse = false;
};

}  // namespace engine
