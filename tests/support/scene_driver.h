// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ring_fill.h"
#include "engine/ui.h"
#include "game/manager_game.h"
#include "support/frame_steps.h"
#include "util/scene_names.h"

// Drives a headless engine as the child and the clock do, for the flow tests: frames of a given
// length, frames until something holds, a finger's tap on an object where the screen shows it,
// and whether the main screen's menu is ready for a press. A fixture inherits it and says which
// engine it drives.
class SceneDriver {
 public:
  SceneDriver() = default;
  SceneDriver(const SceneDriver&) = delete;
  SceneDriver& operator=(const SceneDriver&) = delete;
  virtual ~SceneDriver() = default;

 protected:
  virtual engine::Engine& driven() = 0;

  // An object by its path ("/Canvas/ButtonPlayAbc"), or by its name where no other object of the
  // scene has it ("DotStart").
  engine::Object& at(const std::string& path) {
    engine::Scene& scene = driven().scene();
    engine::Object* o = path.find('/') == std::string::npos ? scene.findUnique(path) : scene.find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = at(path).getComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  // Frames `seconds` long; without a length, the engine's own frame (its target frame rate).
  void frames(int n, double seconds = 0.0) { frame_steps::frames(driven(), n, seconds); }
  // Frames until `done` holds; false when it does not within `limit` seconds of game time.
  bool runUntil(const std::function<bool()>& done, double limit, double seconds = 0.0) {
    return frame_steps::runUntil(driven(), done, limit, seconds);
  }

  // A finger pressed on the object's on-screen centre in one frame and lifted in the next.
  void tap(const std::string& path, double seconds = 0.0) {
    const engine::Vec2 p = engine::Ui::screenPosition(driven(), at(path));
    driven().input().pointerDown(p);
    frame_steps::frame(driven(), seconds);
    driven().input().pointerUp(p);
    frame_steps::frame(driven(), seconds);
  }

  // A finger held on the object's on-screen centre for `seconds` of game time, then lifted in a
  // frame of its own; gives the most segments its ring (the RingFill of its "Ring" child, where
  // it has one) showed meanwhile.
  int hold(const std::string& path, double seconds) {
    engine::Engine& e = driven();
    const engine::Vec2 p = engine::Ui::screenPosition(e, at(path));
    e.input().pointerDown(p);
    const double end = e.time().time + seconds;
    int shown = 0;
    while (e.time().time < end - 1e-9) {
      e.frame();
      const engine::Object* ring = e.scene().find(path + "/Ring");
      const engine::RingFill* fill = ring != nullptr ? ring->getComponent<engine::RingFill>() : nullptr;
      if (fill != nullptr) shown = std::max(shown, fill->shownSegments());
    }
    e.input().pointerUp(p);
    e.frame();
    return shown;
  }

  ManagerGame& game() { return component<ManagerGame>("/ManagerGame"); }
  // The main screen's menu is up and at rest, and takes presses: a tap on a play button starts
  // its song.
  bool menuReady() {
    return driven().scene().name() == scene_names::GAME && game().menuReady() && driven().takesPresses();
  }
};
