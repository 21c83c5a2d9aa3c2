// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/line_sounds.h"

// Plays a trace's start or end sound on command, and does nothing when the handle yields no
// source.
void LineRender::playStartSound() {
  if (engine::AudioSource* a = audio_src_line_start.get()) a->play();
}

void LineRender::playEndSound() {
  if (engine::AudioSource* a = audio_src_line_end.get()) a->play();
}

#include "engine/registry.h"

// ManagerTraceo reads the two handles directly and plays them without these commands.
REGISTER_COMPONENT(LineRender, engine::field("audio_src_line_start", &LineRender::audio_src_line_start),
                   engine::field("audio_src_line_end", &LineRender::audio_src_line_end),
                   engine::command("playStartSound", &LineRender::playStartSound),
                   engine::command("playEndSound", &LineRender::playEndSound));
