// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/mask.h"
#include "engine/sky_background.h"
#include "engine/ui.h"

namespace engine {

// Turns the current scene into one back-to-front list of quads in screen pixels. buildDrawList
// draws the sorted world components first, then the world canvases, then the screen canvases, each
// pass through a DrawContext that maps its space to pixels and appends to the shared list. The
// context also carries the mask and pressed look in force; addUiTree sets them for a subtree and
// must put them back before the next sibling draws. Quads name their mask by index, so quads and
// clips are emptied together.
DrawContext::DrawContext(DrawList& out, Vec2 screen, const Camera* camera, float canvas_scale)
    : out_(out), camera_(camera), screen_(screen) {
  // With a camera, the screen height spans twice the visible half height: 1080 pixels over a half
  // height of 5 give 108 pixels per unit.
  scale_ = camera_ ? screen_.y / (2.0f * camera_->visibleHalfHeight()) : canvas_scale;
}

Vec2 DrawContext::toScreen(Vec3 p) const {
  if (camera_) return camera_->worldToScreenPoint(p);
  // Canvas y grows upward and screen y downward, hence the minus. On a 2000 by 1000 screen at
  // scale 0.5, (100, 200) lands at (1050, 400).
  return {screen_.x * 0.5f + p.x * scale_, screen_.y * 0.5f - p.y * scale_};
}

void DrawContext::quad(const Sprite* sprite, const Object& o, const Rect& r, const Color& color) {
  if (color.a <= 0.0f) return;
  const Transform& t = o.transform();
  DrawQuad q;
  q.sprite = sprite;
  q.color = color;
  // Each corner goes through the transform separately, so a turned object gives a turned quad, not
  // an upright box.
  q.corners[0] = toScreen(t.transformPoint({r.x, r.y, 0.0f}));
  q.corners[1] = toScreen(t.transformPoint({r.x + r.width, r.y, 0.0f}));
  q.corners[2] = toScreen(t.transformPoint({r.x + r.width, r.y + r.height, 0.0f}));
  q.corners[3] = toScreen(t.transformPoint({r.x, r.y + r.height, 0.0f}));
  q.clip = clip_;
  if (pressed_) pressLook(q);
  out_.quads.push_back(q);
}

DrawContext::PressedLook DrawContext::pushPressed(const Object& o, const Rect& r) {
  const PressedLook previous{pressed_, pressed_centre_};
  // A control pressed inside a pressed one sinks about the outer one's centre, once.
  if (!pressed_) {
    pressed_ = true;
    pressed_centre_ = toScreen(o.transform().transformPoint(Vec3(r.center())));
  }
  return previous;
}

void DrawContext::pressLook(DrawQuad& q) const {
  // Works on corners already in pixels: one 100 pixels from the centre moves to 92. Alpha is left
  // alone below, so a pressed control gets no more transparent.
  for (Vec2& c : q.corners) c = pressed_centre_ + (c - pressed_centre_) * kPressedScale;
  q.color.r *= kPressedShade;
  q.color.g *= kPressedShade;
  q.color.b *= kPressedShade;
}

int DrawContext::pushClip(const Object& o, const Rect& r, bool ellipse) {
  const Transform& t = o.transform();
  const Vec2 bl = toScreen(t.transformPoint({r.x, r.y, 0.0f}));
  const Vec2 br = toScreen(t.transformPoint({r.x + r.width, r.y, 0.0f}));
  const Vec2 tl = toScreen(t.transformPoint({r.x, r.y + r.height, 0.0f}));
  const int previous = clip_;
  // The index is taken before the push, so it names the mask about to be added. Masks stay in the
  // list after restoreClip because quads already added still refer to them.
  clip_ = static_cast<int>(out_.clips.size());
  out_.clips.push_back(ClipShape::of(bl, br, tl, ellipse));
  return previous;
}

ClipShape ClipShape::of(Vec2 bottom_left, Vec2 bottom_right, Vec2 top_left, bool ellipse) {
  const Vec2 e1 = bottom_right - bottom_left;
  const Vec2 e2 = top_left - bottom_left;
  const float det = e1.x * e2.y - e1.y * e2.x;
  ClipShape c;
  c.origin = bottom_left;
  c.ellipse = ellipse;
  // A mask squashed to nothing (a zero-size rectangle) shows nothing: no point maps inside.
  if (std::fabs(det) < 1e-12f) {
    c.shows_nothing = true;
    return c;
  }
  // These rows invert the edge matrix. For edges (200, 0) and (0, -100), det is -20000, to_u is
  // (0.005, 0) and to_v is (0, -0.01), so the offset (100, -50) maps to the middle, (0.5, 0.5).
  c.to_u = {e2.y / det, -e2.x / det};
  c.to_v = {-e1.y / det, e1.x / det};
  return c;
}

bool ClipShape::contains(Vec2 p) const {
  if (shows_nothing) return false;
  const Vec2 d = p - origin;
  const float u = d.x * to_u.x + d.y * to_u.y;
  const float v = d.x * to_v.x + d.y * to_v.y;
  // The point (0.9, 0.9) is inside the rectangle but gives 0.32 here, so it is outside the
  // ellipse.
  if (ellipse) return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f;
  return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
}

namespace {

void addUiTree(const Object& o, DrawContext& ctx) {
  if (!o.activeInHierarchy()) return;
  bool pressed = false;
  // The look is settled before anything draws, since it must cover the object's own components as
  // well as its children.
  for (const auto& c : o.components()) pressed = pressed || (c->enabled && c->showsPressed());
  const DrawContext::PressedLook before =
      pressed && o.rect() != nullptr ? ctx.pushPressed(o, o.rect()->rect()) : DrawContext::PressedLook{};
  // Own components draw before the mask is pushed, so it does not cut them, and before the
  // children, which therefore appear on top.
  for (const auto& c : o.components()) {
    if (c->enabled) c->draw(ctx);
  }
  // A mask shows the object's children only inside the object's own rectangle (or ellipse).
  const Mask* mask = o.getComponent<Mask>();
  const bool masks = mask != nullptr && mask->enabled && o.rect() != nullptr;
  const int previous = masks ? ctx.pushClip(o, o.rect()->rect(), mask->ellipse) : 0;
  for (const Object* child : o.children()) addUiTree(*child, ctx);
  if (masks) ctx.restoreClip(previous);
  if (pressed && o.rect() != nullptr) ctx.restorePressed(before);
}

struct WorldItem {
  int order;
  std::size_t sequence;
  const Component* component;
};

void collectWorld(const Object& o, std::vector<WorldItem>& items) {
  if (!o.activeInHierarchy()) return;
  // The walk stops at an object that belongs to a canvas; canvas trees are drawn by addUiTree in
  // the later passes.
  if (Ui::canvasOf(o) != nullptr) return;
  for (const auto& c : o.components()) {
    int order = 0;
    // The list's size before the push serves as the sequence number, so equal orders keep
    // hierarchy order, parents before children.
    if (c->enabled && c->drawsInWorld(order)) items.push_back({order, items.size(), c.get()});
  }
  for (const Object* child : o.children()) collectWorld(*child, items);
}

}  // namespace

void buildDrawList(Engine& engine, DrawList& out) {
  out.quads.clear();
  out.clips.clear();
  out.has_sky = false;
  out.screen = engine.platform().screenSize();
  if (engine.waitingForLandscape()) {
    // Only the picture asking to turn the device, as large as fits with a margin, on a plain sky.
    out.clear = {0.53f, 0.81f, 0.92f, 1.0f};
    if (const Sprite* picture = engine.portraitPicture(); picture != nullptr && picture->height > 0) {
      const float side = 0.8f * std::min(out.screen.x, out.screen.y);
      const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
      // The longer side of the picture gets the full length. A 400 by 200 picture on a 1000 by
      // 2000 screen has side 800 and aspect 2, so it shows at 800 by 400.
      const float w = aspect >= 1.0f ? side : side * aspect;
      const float h = aspect >= 1.0f ? side / aspect : side;
      const Vec2 c = out.screen * 0.5f;
      DrawQuad q;
      q.sprite = picture;
      q.color = {1.0f, 1.0f, 1.0f, 1.0f};
      // The bottom corners take the larger y because screen y grows downward.
      q.corners[0] = {c.x - w * 0.5f, c.y + h * 0.5f};
      q.corners[1] = {c.x + w * 0.5f, c.y + h * 0.5f};
      q.corners[2] = {c.x + w * 0.5f, c.y - h * 0.5f};
      q.corners[3] = {c.x - w * 0.5f, c.y - h * 0.5f};
      out.quads.push_back(q);
    }
    return;
  }
  Scene& scene = engine.scene();
  const Camera* camera = Camera::main();
  const float canvas_scale = engine.canvasScale();
  if (camera != nullptr) {
    out.clear = camera->background_color;
    if (const auto* sky = camera->object().getComponent<SkyBackground>(); sky != nullptr && sky->enabled) {
      out.has_sky = true;
      out.sky = sky->gradient;
    }
    // Kept between frames to reuse its memory; the pointers inside are only good for this call, so
    // it is cleared before each fill.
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
    // Without a camera, `world_ui` would map points as a screen canvas does, so world canvases are
    // left out.
    if (c->world_space && camera != nullptr) addUiTree(c->object(), world_ui);
  }
  for (const Canvas* c : canvases) {
    if (!c->world_space) addUiTree(c->object(), ui);
  }
}

}  // namespace engine
