// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"

// Sits beside the live tracing line and holds its two sounds: the start of a trace and a
// completed segment.
class LineRender : public engine::Component {
 public:
  engine::Handle<engine::AudioSource> audio_src_line_start;
  engine::Handle<engine::AudioSource> audio_src_line_end;

  void playStartSound();
  void playEndSound();
};
