// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

// Simulates and draws small sprites that fly out from the object, fade and die. Each frame tick
// ages and moves the live particles, drops the expired ones, then emits new ones from a burst and
// a steady rate while the system plays; drawing only reads the result. Particles keep world
// positions, so those already out do not follow the object when it moves. Play, stop, clear and
// rewind act on every system in the object's subtree, while time, burst and random state belong to
// each system.
ParticleSystem::ParticleSystem() {
  ticks_when_disabled_ = true;
  particles_.reserve(static_cast<std::size_t>(max_particles));
}

// Gathers this object's own systems and those below it, inactive ones included, before calling `f`
// on any.
template <class F>
void ParticleSystem::forEachSystem(F f) {
  std::vector<ParticleSystem*> systems;
  object().getComponentsInChildren(systems, true);
  for (ParticleSystem* s : systems) f(*s);
}

void ParticleSystem::awake() {
  // Clamped before the cast, since a negative count would turn into a huge size.
  particles_.reserve(static_cast<std::size_t>(std::clamp(max_particles, 0, kMaxParticles)));
  // Each copy gets its own sequence, so the particles of a burst do not all fly alike.
  rng_ = 2166136261u ^ static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) >> 4);
  if (play_on_awake) {
    playing_ = true;
    time_ = 0.0f;
  }
}

// A system already playing is left alone, not restarted. One that was stopped starts again from
// its delay and burst, and particles still in flight stay.
void ParticleSystem::play() {
  forEachSystem([](ParticleSystem& s) {
    if (!s.playing_) {
      s.playing_ = true;
      s.time_ = 0.0f;
      s.emit_accumulator_ = 0.0f;
      s.burst_done_ = false;
    }
  });
}

// Ends emission only: live particles go on moving and fading in frameTick until their lifetime is
// over.
void ParticleSystem::stop() {
  forEachSystem([](ParticleSystem& s) { s.playing_ = false; });
}

void ParticleSystem::clear() {
  forEachSystem([](ParticleSystem& s) { s.particles_.clear(); });
}

// Leaves playing_ as it is, so a system that is playing goes through its delay and burst again at
// once.
void ParticleSystem::rewind() {
  forEachSystem([](ParticleSystem& s) {
    s.particles_.clear();
    s.time_ = 0.0f;
    s.emit_accumulator_ = 0.0f;
    s.burst_done_ = false;
  });
}

// A stopped system still counts as alive while it has particles left.
bool ParticleSystem::isAlive() const {
  if (playing_ || !particles_.empty()) return true;
  for (const Object* child : object().children()) {
    for (const auto& c : child->components()) {
      if (auto* p = dynamic_cast<const ParticleSystem*>(c.get()); p != nullptr && p->isAlive()) return true;
    }
  }
  return false;
}

// A linear congruential generator that relies on unsigned wrap-around. The upper 24 bits are used
// because a float holds them exactly, so the result can be 0 but never reaches 1.
float ParticleSystem::random01() {
  rng_ = rng_ * 1664525u + 1013904223u;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Adds up to `count` particles, fewer when the limit is near: with 45 alive of 50 allowed, a call
// for 10 adds 5.
void ParticleSystem::emit(int count) {
  const Vec3 origin = transform().position();
  // Rotation 0 shoots straight up, hence the 90 degrees; with a spread of 30 the angles run from
  // 60 to 120.
  const float up = (transform().rotation() + 90.0f) * std::numbers::pi_v<float> / 180.0f;
  const float scale = transform().localScale().x;
  const auto most = static_cast<std::size_t>(std::clamp(max_particles, 0, kMaxParticles));
  for (int i = 0; i < count && particles_.size() < most; ++i) {
    const float spread = spread_degrees * std::numbers::pi_v<float> / 180.0f;
    const float angle = up + (random01() * 2.0f - 1.0f) * spread;
    const float speed = start_speed * scale * (0.5f + random01());
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0.0f};
    p.lifetime = start_lifetime * (0.75f + 0.5f * random01());
    p.size = start_size * scale * (0.75f + 0.5f * random01());
    p.rotation = random01() * 360.0f;
    p.spin = (random01() * 2.0f - 1.0f) * spin_degrees;
    particles_.push_back(p);
  }
}

void ParticleSystem::frameTick() {
  const float dt = static_cast<float>(Engine::current().time().delta);
  // Gravity takes the same scale as speed and size in emit, so a scaled effect keeps its shape.
  const float fall = gravity * transform().localScale().x * dt;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= fall;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Expired particles go before emission, which frees their room for new ones in the same tick.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_) {
    time_ += dt;
    const float t = time_ - start_delay;
    if (t >= 0.0f) {
      // The burst comes before the duration check below, so even a system with a duration of 0
      // fires it once.
      if (!burst_done_) {
        emit(burst_count);
        burst_done_ = true;
      }
      // The fraction left over is carried to the next tick: a rate of 30 at 1/60 s adds 0.5,
      // giving one particle every second tick.
      emit_accumulator_ += emission_rate * dt;
      const int n = static_cast<int>(emit_accumulator_);
      emit_accumulator_ -= static_cast<float>(n);
      emit(n);
      if (t >= duration) {
        if (looping) {
          // Back to the end of the delay, not to zero, so the delay is waited out once and the
          // burst repeats on the next tick.
          time_ = start_delay;
          burst_done_ = false;
        } else {
          playing_ = false;
        }
      }
    }
  }
  // Checked each tick; destroy() ignores repeated requests. The whole object goes, with its
  // children.
  if (destroy_when_finished && !isAlive()) object().destroy();
}

void ParticleSystem::draw(DrawContext& ctx) const {
  const float ppu = ctx.pixelsPerUnit();
  for (const Particle& p : particles_) {
    // A lifetime of 0 counts as fully spent, which avoids dividing by it.
    const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    Color c = start_color;
    // Full strength for the first 70% of life, then a straight fade to nothing: at 0.85 the alpha
    // is halved.
    c.a *= life < 0.7f ? 1.0f : std::max(0.0f, 1.0f - (life - 0.7f) / 0.3f);
    if (c.a <= 0.0f) continue;
    const Vec2 centre = ctx.toScreen(p.position);
    const float half = p.size * 0.5f * ppu;
    const float a = p.rotation * std::numbers::pi_v<float> / 180.0f;
    // Both already carry the half size in pixels, so the corners are plain sums. At rotation 0
    // they run bottom left, bottom right, top right, top left.
    const float cs = std::cos(a) * half;
    const float sn = std::sin(a) * half;
    DrawQuad q;
    q.sprite = sprite.get();
    q.color = c;
    // Screen y grows downwards, so the picture's up is -y.
    q.corners[0] = {centre.x - cs - sn, centre.y + cs - sn};
    q.corners[1] = {centre.x + cs - sn, centre.y + cs + sn};
    q.corners[2] = {centre.x + cs + sn, centre.y - cs + sn};
    q.corners[3] = {centre.x - cs + sn, centre.y - cs - sn};
    ctx.add(q);
  }
}

}  // namespace engine

// The limits given here do not replace the clamps in awake and emit, as code can set max_particles
// directly.
REGISTER_COMPONENT(engine::ParticleSystem,
                   engine::field("play_on_awake", &engine::ParticleSystem::play_on_awake),
                   engine::field("duration", &engine::ParticleSystem::duration),
                   engine::field("looping", &engine::ParticleSystem::looping),
                   engine::field("start_delay", &engine::ParticleSystem::start_delay),
                   engine::field("start_lifetime", &engine::ParticleSystem::start_lifetime),
                   engine::field("start_speed", &engine::ParticleSystem::start_speed),
                   engine::field("start_size", &engine::ParticleSystem::start_size),
                   engine::field("start_color", &engine::ParticleSystem::start_color),
                   engine::field("gravity", &engine::ParticleSystem::gravity),
                   engine::field("spread_degrees", &engine::ParticleSystem::spread_degrees),
                   engine::field("spin_degrees", &engine::ParticleSystem::spin_degrees),
                   engine::field("emission_rate", &engine::ParticleSystem::emission_rate),
                   engine::field("burst_count", &engine::ParticleSystem::burst_count, 0,
                                 engine::ParticleSystem::kMaxParticles),
                   engine::field("max_particles", &engine::ParticleSystem::max_particles, 0,
                                 engine::ParticleSystem::kMaxParticles),
                   engine::field("sprite", &engine::ParticleSystem::sprite),
                   engine::field("destroy_when_finished", &engine::ParticleSystem::destroy_when_finished),
                   engine::command("play", &engine::ParticleSystem::play),
                   engine::command("stop", &engine::ParticleSystem::stop));
