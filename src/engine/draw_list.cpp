#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/line_renderer.h"
#include "engine/particle_system.h"
#include "engine/sky_background.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace engine {
namespace {

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Maps points of one space (canvas units or world units) to screen pixels; the screen's size and
// scale are read once per frame, not once per point.
struct ScreenMap {
  ScreenMap(Engine& engine, const Camera* cam) : camera(cam), screen(engine.platform().screenSize()) {
    scale = camera ? screen.y / (2.0f * camera->orthographic_size) : engine.canvasScale();
  }
  Vec2 operator()(Vec3 p) const {
    if (camera) return camera->worldToScreenPoint(p);
    return {screen.x * 0.5f + p.x * scale, screen.y * 0.5f - p.y * scale};
  }
  float pixelsPerUnit() const { return scale; }

  const Camera* camera;  // null: canvas units
  Vec2 screen;
  float scale = 1.0f;
};

void addQuad(DrawList& out, const Sprite* sprite, const Object& o, Rect r, const Color& color,
             const ScreenMap& map) {
  if (color.a <= 0.0f) return;
  const Transform& t = o.transform();
  DrawQuad q;
  q.sprite = sprite;
  q.color = color;
  q.corners[0] = map(t.transformPoint({r.x, r.y, 0.0f}));
  q.corners[1] = map(t.transformPoint({r.x + r.width, r.y, 0.0f}));
  q.corners[2] = map(t.transformPoint({r.x + r.width, r.y + r.height, 0.0f}));
  q.corners[3] = map(t.transformPoint({r.x, r.y + r.height, 0.0f}));
  out.quads.push_back(q);
}

Rect fitted(Rect r, const Sprite* sprite) {
  if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0.0f || r.height <= 0.0f)
    return r;
  const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  const Vec2 c = r.center();
  float w = r.width;
  float h = r.height;
  if (w / h > aspect) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void addParticles(DrawList& out, const ParticleSystem& ps, const ScreenMap& map) {
  const float ppu = map.pixelsPerUnit();
  for (const ParticleSystem::Particle& p : ps.particles()) {
    const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    Color c = ps.start_color;
    c.a *= life < 0.7f ? 1.0f : std::max(0.0f, 1.0f - (life - 0.7f) / 0.3f);
    const Vec2 centre = map(p.position);
    const float half = p.size * 0.5f * ppu;
    const float a = p.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(a) * half;
    const float sn = std::sin(a) * half;
    DrawQuad q;
    q.sprite = ps.sprite.get();
    q.color = c;
    // Screen y grows downwards, so the picture's up is -y.
    q.corners[0] = {centre.x - cs - sn, centre.y + cs - sn};
    q.corners[1] = {centre.x + cs - sn, centre.y + cs + sn};
    q.corners[2] = {centre.x + cs + sn, centre.y - cs + sn};
    q.corners[3] = {centre.x - cs + sn, centre.y - cs - sn};
    if (c.a > 0.0f) out.quads.push_back(q);
  }
}

void addLine(DrawList& out, const LineRenderer& line, const ScreenMap& map) {
  const int n = line.positionCount();
  if (n < 2) return;
  const float half = line.width * 0.5f * map.pixelsPerUnit();
  for (int i = 0; i + 1 < n; ++i) {
    const Vec3 a3 =
        line.use_world_space ? line.getPosition(i) : line.transform().transformPoint(line.getPosition(i));
    const Vec3 b3 = line.use_world_space ? line.getPosition(i + 1)
                                         : line.transform().transformPoint(line.getPosition(i + 1));
    const Vec2 a = map(a3);
    const Vec2 b = map(b3);
    const Vec2 d = b - a;
    const float len = length(d);
    if (len <= 0.0f) continue;
    const Vec2 side{-d.y / len * half, d.x / len * half};
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n - 1);
    DrawQuad q;
    q.color = lerp(line.start_color, line.end_color, f);
    q.corners[0] = a - side;
    q.corners[1] = b - side;
    q.corners[2] = b + side;
    q.corners[3] = a + side;
    out.quads.push_back(q);
    // A round-ish joint: a square at each inner vertex hides the gaps between segments.
    if (i + 2 < n) {
      DrawQuad joint = q;
      joint.corners[0] = {b.x - half, b.y - half};
      joint.corners[1] = {b.x + half, b.y - half};
      joint.corners[2] = {b.x + half, b.y + half};
      joint.corners[3] = {b.x - half, b.y + half};
      out.quads.push_back(joint);
    }
  }
}

void addUiTree(DrawList& out, const Object& o, const ScreenMap& map) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (!c->enabled) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image != nullptr && o.rect() != nullptr) {
      Color color = image->color;
      color.a *= image->alpha();
      const Rect r =
          image->preserve_aspect ? fitted(o.rect()->rect(), image->sprite.get()) : o.rect()->rect();
      addQuad(out, image->sprite.get(), o, r, color, map);
    } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
      addParticles(out, *ps, map);
    } else if (const auto* line = dynamic_cast<const LineRenderer*>(c.get())) {
      addLine(out, *line, map);
    }
  }
  for (const Object* child : o.children()) addUiTree(out, *child, map);
}

struct WorldItem {
  int order;
  std::size_t sequence;
  const Component* component;
};

void collectWorld(const Object& o, std::vector<WorldItem>& items) {
  if (!o.activeInHierarchy()) return;
  if (Ui::canvasOf(o) != nullptr) return;
  for (const auto& c : o.components()) {
    if (!c->enabled) continue;
    if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
      items.push_back({s->sorting_order, items.size(), s});
    } else if (const auto* l = dynamic_cast<const LineRenderer*>(c.get())) {
      items.push_back({l->sorting_order, items.size(), l});
    } else if (const auto* p = dynamic_cast<const ParticleSystem*>(c.get())) {
      items.push_back({0, items.size(), p});
    }
  }
  for (const Object* child : o.children()) collectWorld(*child, items);
}

}  // namespace

void buildDrawList(Engine& engine, DrawList& out) {
  out.quads.clear();
  out.has_sky = false;
  out.screen = engine.platform().screenSize();
  Scene& scene = engine.scene();
  const Camera* camera = Camera::main();
  if (camera != nullptr) {
    out.clear = camera->background_color;
    if (const auto* sky = camera->object().getComponent<SkyBackground>(); sky != nullptr && sky->enabled) {
      out.has_sky = true;
      out.sky = sky->gradient;
    }
    static thread_local std::vector<WorldItem> items;
    items.clear();
    for (const Object* root : scene.roots()) collectWorld(*root, items);
    // The sequence number breaks ties, so the order is stable without std::stable_sort's buffer.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
      return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    const ScreenMap world(engine, camera);
    for (const WorldItem& item : items) {
      if (const auto* s = dynamic_cast<const SpriteRenderer*>(item.component)) {
        if (!s->sprite) continue;
        const float w = static_cast<float>(s->sprite->width) / s->sprite->pixels_per_unit;
        const float h = static_cast<float>(s->sprite->height) / s->sprite->pixels_per_unit;
        addQuad(out, s->sprite.get(), s->object(), {-w * 0.5f, -h * 0.5f, w, h},
                times(s->color, s->material_color), world);
      } else if (const auto* l = dynamic_cast<const LineRenderer*>(item.component)) {
        addLine(out, *l, world);
      } else if (const auto* p = dynamic_cast<const ParticleSystem*>(item.component)) {
        addParticles(out, *p, world);
      }
    }
  }
  static thread_local std::vector<const Canvas*> canvases;
  canvasesInDrawOrder(scene, canvases);
  // World canvases with the world, behind the screen canvases.
  const ScreenMap ui(engine, nullptr);
  const ScreenMap world_ui(engine, camera);
  for (const Canvas* c : canvases) {
    if (c->world_space && camera != nullptr) addUiTree(out, c->object(), world_ui);
  }
  for (const Canvas* c : canvases) {
    if (!c->world_space) addUiTree(out, c->object(), ui);
  }
}

}  // namespace engine
