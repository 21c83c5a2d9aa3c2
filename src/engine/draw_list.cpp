#include "engine/draw_list.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/sky_background.h"
#include "engine/ui.h"

namespace engine {

DrawContext::DrawContext(DrawList& out, Vec2 screen, const Camera* camera, float canvas_scale)
    : out_(out), camera_(camera), screen_(screen) {
  scale_ = camera_ ? screen_.y / (2.0f * camera_->orthographic_size) : canvas_scale;
}

Vec2 DrawContext::toScreen(Vec3 p) const {
  if (camera_) return camera_->worldToScreenPoint(p);
  return {screen_.x * 0.5f + p.x * scale_, screen_.y * 0.5f - p.y * scale_};
}

void DrawContext::quad(const Sprite* sprite, const Object& o, const Rect& r, const Color& color) {
  if (color.a <= 0.0f) return;
  const Transform& t = o.transform();
  DrawQuad q;
  q.sprite = sprite;
  q.color = color;
  q.corners[0] = toScreen(t.transformPoint({r.x, r.y, 0.0f}));
  q.corners[1] = toScreen(t.transformPoint({r.x + r.width, r.y, 0.0f}));
  q.corners[2] = toScreen(t.transformPoint({r.x + r.width, r.y + r.height, 0.0f}));
  q.corners[3] = toScreen(t.transformPoint({r.x, r.y + r.height, 0.0f}));
  out_.quads.push_back(q);
}

namespace {

void addUiTree(const Object& o, DrawContext& ctx) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (c->enabled) c->draw(ctx);
  }
  for (const Object* child : o.children()) addUiTree(*child, ctx);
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
    int order = 0;
    if (c->enabled && c->drawsInWorld(order)) items.push_back({order, items.size(), c.get()});
  }
  for (const Object* child : o.children()) collectWorld(*child, items);
}

}  // namespace

void buildDrawList(Engine& engine, DrawList& out) {
  out.quads.clear();
  out.has_sky = false;
  out.screen = engine.platform().screenSize();
  Scene& scene = engine.scene();
  fitScreenCanvases(scene, out.screen);
  const Camera* camera = Camera::main();
  const float canvas_scale = engine.canvasScale();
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
    DrawContext world(out, out.screen, camera, canvas_scale);
    for (const WorldItem& item : items) item.component->draw(world);
  }
  static thread_local std::vector<const Canvas*> canvases;
  canvasesInDrawOrder(scene, canvases);
  // World canvases with the world, behind the screen canvases.
  DrawContext ui(out, out.screen, nullptr, canvas_scale);
  DrawContext world_ui(out, out.screen, camera, canvas_scale);
  for (const Canvas* c : canvases) {
    if (c->world_space && camera != nullptr) addUiTree(c->object(), world_ui);
  }
  for (const Canvas* c : canvases) {
    if (!c->world_space) addUiTree(c->object(), ui);
  }
}

}  // namespace engine
