// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

class DotStart;
class DotEnd;

// The guide arrow between the two markers. updateMe() puts it at position_percentage of the way
// from the start marker to the end marker and turns its local up axis toward the start marker,
// so art drawn pointing down points where the child has to drag.
class Arrow : public engine::Component {
 public:
  float position_percentage = 0.5f;
  engine::Handle<DotStart> dot_start;
  engine::Handle<DotEnd> dot_end;

  void updateMe();
};
