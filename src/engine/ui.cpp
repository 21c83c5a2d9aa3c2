// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Whether `point` (in the space of `o`'s canvas, or the world) lies in the rectangle `r` of `o` as
// its transform places it. An object squashed to no area (an eyelid opened to a scale of 0) covers
// no point: inverting its transform would put every point at its centre.
bool placedRectContains(const Object& o, const Rect& r, Vec2 point) {
  // Three corners are enough: the transform turns a rectangle into a parallelogram, whose fourth
  // corner follows from them.
  const Transform& t = o.transform();
  const Vec2 bl = t.transformPoint({r.x, r.y, 0.0f}).xy();
  const Vec2 br = t.transformPoint({r.x + r.width, r.y, 0.0f}).xy();
  const Vec2 tl = t.transformPoint({r.x, r.y + r.height, 0.0f}).xy();
  return ClipShape::of(bl, br, tl, false).contains(point);
}

}  // namespace

// Looks for a canvas on the root object alone; one placed deeper in the tree is not found.
Canvas* Ui::canvasOf(const Object& o) {
  const Object* top = &o;
  while (top->parent() != nullptr) top = top->parent();
  return top->getComponent<Canvas>();
}

Vec2 Ui::screenPosition(Engine& engine, const Object& o) {
  const Canvas* canvas = canvasOf(o);
  const Camera* camera = Camera::main();
  Vec3 world = o.transform().position();
  if (canvas != nullptr && o.rect() != nullptr)
    world = o.transform().transformPoint(Vec3(o.rect()->rect().center()));
  // With no main camera, an object that needs one falls back to the canvas mapping, so there is
  // still a position to return.
  const bool through_camera = canvas == nullptr || canvas->world_space;
  if (through_camera && camera != nullptr) return camera->worldToScreenPoint(world);
  return engine.canvasToScreen(world.xy());
}

bool Ui::contains(Engine& engine, const Object& o, Vec2 screen, float margin) {
  const Canvas* canvas = canvasOf(o);
  if (canvas == nullptr || o.rect() == nullptr) return false;
  const Camera* camera = Camera::main();
  if (canvas->world_space && camera == nullptr) return false;
  const Vec2 point =
      canvas->world_space ? camera->screenToWorldPoint(screen).xy() : engine.screenToCanvas(screen);
  Rect r = o.rect()->rect();
  // The corner moves before the size grows, as both steps need the old size: at margin 0.1 a width
  // of 100 starts 10 further left and becomes 120.
  if (margin > 0.0f) {
    r.x -= r.width * margin;
    r.y -= r.height * margin;
    r.width *= 1.0f + 2.0f * margin;
    r.height *= 1.0f + 2.0f * margin;
  }
  return placedRectContains(o, r, point);
}

// An inactive object hides its whole subtree. Children are tested before their parent's rectangle
// is looked at, so a child that sticks out of its parent can still be hit.
Component* Ui::hitInTree(Object& o, Vec2 canvas_point) {
  if (!o.activeInHierarchy()) return nullptr;
  // Children draw after their parent and later siblings after earlier ones: test in reverse.
  const auto& children = o.children();
  for (std::size_t i = children.size(); i-- > 0;) {
    if (Component* g = hitInTree(*children[i], canvas_point)) return g;
  }
  if (o.rect() == nullptr) return nullptr;
  for (const auto& c : o.components()) {
    if (!c->catchesPointer()) continue;
    if (placedRectContains(o, o.rect()->rect(), canvas_point)) return c.get();
  }
  return nullptr;
}

// Walks the canvases from last drawn to first, so the first hit is the topmost. The list is a
// member so its memory is reused, and it is filled anew for each test.
Component* Ui::hitTest(Engine& engine, Vec2 screen) {
  canvasesInDrawOrder(engine.scene(), canvases_);
  const Vec2 canvas_point = engine.screenToCanvas(screen);
  const Camera* camera = Camera::main();
  for (std::size_t i = canvases_.size(); i-- > 0;) {
    const Canvas& c = *canvases_[i];
    if (c.world_space && camera == nullptr) continue;
    const Vec2 point = c.world_space ? camera->screenToWorldPoint(screen).xy() : canvas_point;
    if (Component* g = hitInTree(c.object(), point)) return g;
  }
  return nullptr;
}

// Climbs from the caught component to the root. A disabled handler is passed over, so the press
// can reach one further up; null in gives null out.
Component* Ui::handlerFor(Component* caught) {
  for (Object* o = caught ? &caught->object() : nullptr; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->enabled && c->handlesPointer()) return c.get();
    }
  }
  return nullptr;
}

// Asked for kNoFinger, it finds a free slot.
Ui::Press* Ui::pressOf(int finger) {
  for (Press& p : presses_) {
    if (p.finger == finger) return &p;
  }
  return nullptr;
}

void Ui::endAll() {
  for (Press& p : presses_) {
    // The handle gives null when the control is gone; its slot is still cleared.
    if (Component* c = p.control.get()) c->pointerEnded();
    p = Press{};
  }
}

void Ui::sceneChanged(double now) {
  endAll();
  // With the last press at 9.4 and the new scene at 10.0, the gap of 0.6 is within 1.0, so presses
  // do nothing until 10.5.
  if (now - last_press_at_ <= kBusyFingerSeconds) settle_until_ = now + kSceneSettleSeconds;
}

void Ui::press(Engine& engine, const Input::Event& e) {
  const double now = engine.time().time;
  const bool settling = now < settle_until_;
  // Noted even for a press that is then ignored, so that finger counts as busy if the scene
  // changes again.
  last_press_at_ = now;
  if (settling) return;
  Component* handler = handlerFor(hitTest(engine, e.position));
  if (handler == nullptr) return;
  for (const Press& p : presses_) {
    if (p.control.get() == handler) return;  // another finger has it
  }
  // With every slot taken the press is dropped.
  Press* free = pressOf(Input::kNoFinger);
  if (free == nullptr) return;
  *free = Press{e.finger, handler->handleAs(handler), true};
  // The finger is set just while pointerPressed runs, so the control can tell which finger pressed
  // it.
  engine.input().setPressingFinger(e.finger);
  handler->pointerPressed();
  engine.input().setPressingFinger(Input::kNoFinger);
}

void Ui::follow(Engine& engine, Press& p, Vec2 screen, bool lifted) {
  Component* control = p.control.get();
  if (control == nullptr) {
    if (lifted) p = Press{};
    return;
  }
  // A control disabled or hidden during the press counts as left, so lifting over it is no click.
  const bool inside = control->enabled && control->object().activeInHierarchy() &&
                      contains(engine, control->object(), screen, control->pressMargin());
  // The control hears of crossings, not of every movement.
  if (inside != p.inside) {
    p.inside = inside;
    control->pointerDragged(inside);
  }
  if (!lifted) return;
  // The slot is freed before the callbacks: if a click leads to endAll, this press is no longer
  // there to be ended a second time. The click comes before the end.
  p = Press{};
  if (inside) control->pointerClicked();
  control->pointerEnded();
}

void Ui::dispatch(Engine& engine, const std::vector<Input::Event>& events) {
  for (const Input::Event& e : events) {
    Press* p = pressOf(e.finger);
    if (e.kind == Input::EventKind::Down) {
      // A finger that comes down again (its lift was lost) ends its old press without a click.
      if (p != nullptr) {
        // The control is fetched first, since clearing the slot drops its handle.
        Component* old = p->control.get();
        *p = Press{};
        if (old != nullptr) old->pointerEnded();
      }
      press(engine, e);
    } else if (p != nullptr) {
      follow(engine, *p, e.position, e.kind == Input::EventKind::Up);
    }
  }
}

}  // namespace engine
