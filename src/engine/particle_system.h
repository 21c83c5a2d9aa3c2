// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/vec.h"

namespace engine {

// A simple particle emitter: after start_delay it emits burst_count particles at once and
// emission_rate per second for `duration` seconds (again and again when looping). Particles
// fly from the object's position at start_speed in a random direction within spread_degrees
// of local up, fall with gravity and fade out over start_lifetime. Size, speed and gravity are
// scaled by the object's own local scale (x), so a copy scaled up throws bigger, faster
// particles. It runs on, though not drawn, while its renderer is disabled.
class ParticleSystem : public Renderer {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
  };

  bool play_on_awake = true;
  float duration = 1.0f;
  bool looping = false;
  float start_delay = 0.0f;
  float start_lifetime = 1.0f;
  float start_speed = 300.0f;
  float start_size = 48.0f;
  Color start_color;
  float gravity = 0.0f;
  float spread_degrees = 180.0f;
  float spin_degrees = 0.0f;
  float emission_rate = 0.0f;
  int burst_count = 10;
  // A scene asking for more particles than this is refused (the loader says which).
  static constexpr int kMaxParticles = 10000;
  int max_particles = 100;
  SpritePtr sprite;
  bool destroy_when_finished = false;

  ParticleSystem();

  void play();    // starts (again) from the current time, children included
  void stop();    // stops emitting; live particles play out
  void clear();   // removes live particles, children included
  void rewind();  // back to time 0, children included: no particles, emission restarts
  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive, here or in a child system.
  bool isAlive() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float systemTime() const { return time_; }

  // Each live particle as a turned square of its size, fading over the last 30 % of its life.
  void draw(DrawContext& ctx) const override;
  bool drawsInWorld(int& order) const override {
    order = 0;
    return true;
  }

 protected:
  void awake() override;
  void frameTick() override;

 private:
  template <class F>
  void forEachSystem(F f);
  void emit(int count);
  float random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0.0f;
  float emit_accumulator_ = 0.0f;
  bool burst_done_ = false;
  unsigned rng_ = 12345u;
};

}  // namespace engine
