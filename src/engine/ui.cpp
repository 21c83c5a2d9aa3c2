/*
 * Finds which UI component lies under a screen point and turns presses and releases into pointer
 * calls. A hit test goes through canvases and their trees from front to back, and the component it
 * catches is then traced up to the nearest ancestor that handles pointers. dispatch remembers the
 * pressed handler between events, and a click needs press and release on the same one.
 * sceneChanged cancels that memory and may block presses for a short while.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"

namespace engine {

// Looks at the topmost ancestor only, so a canvas further down the tree is not found.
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
  // An object outside any canvas counts as part of the world. With no main camera, the point is
  // treated as canvas coordinates.
  const bool through_camera = canvas == nullptr || canvas->world_space;
  if (through_camera && camera != nullptr) return camera->worldToScreenPoint(world);
  return engine.canvasToScreen(world.xy());
}

bool Ui::contains(Engine& engine, const Object& o, Vec2 screen) {
  const Canvas* canvas = canvasOf(o);
  if (canvas == nullptr || o.rect() == nullptr) return false;
  const Camera* camera = Camera::main();
  if (canvas->world_space && camera == nullptr) return false;
  const Vec2 point =
      canvas->world_space ? camera->screenToWorldPoint(screen).xy() : engine.screenToCanvas(screen);
  const Vec3 local = o.transform().inverseTransformPoint(Vec3(point));
  return o.rect()->rect().contains(local.xy());
}

// Children are tested even when the point is outside their parent's rectangle. An inactive object
// hides its whole subtree.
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
    const Vec3 local = o.transform().inverseTransformPoint(Vec3(canvas_point));
    if (o.rect()->rect().contains(local.xy())) return c.get();
  }
  return nullptr;
}

Component* Ui::hitTest(Engine& engine, Vec2 screen) {
  canvasesInDrawOrder(engine.scene(), canvases_);
  const Vec2 canvas_point = engine.screenToCanvas(screen);
  const Camera* camera = Camera::main();
  // Runs backwards because the canvas drawn last is in front.
  for (std::size_t i = canvases_.size(); i-- > 0;) {
    const Canvas& c = *canvases_[i];
    if (c.world_space && camera == nullptr) continue;
    const Vec2 point = c.world_space ? camera->screenToWorldPoint(screen).xy() : canvas_point;
    if (Component* g = hitInTree(c.object(), point)) return g;
  }
  return nullptr;
}

// Lets a label inside a button catch the pointer while the button, its ancestor, handles it. Null
// gives null.
Component* Ui::handlerFor(Component* caught) {
  for (Object* o = caught ? &caught->object() : nullptr; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->enabled && c->handlesPointer()) return c.get();
    }
  }
  return nullptr;
}

void Ui::sceneChanged(double now) {
  pressed_.reset();
  // Only a press shortly before the change starts the pause, so a player tapping quickly does not
  // hit something in the new scene by accident.
  if (now - last_press_at_ <= kBusyFingerSeconds) settle_until_ = now + kSceneSettleSeconds;
}

void Ui::dispatch(Engine& engine, const std::vector<Input::Event>& events) {
  const double now = engine.time().time;
  for (const Input::Event& e : events) {
    if (e.kind == Input::EventKind::Move) continue;
    if (e.kind == Input::EventKind::Down) {
      pressed_.reset();
      const bool settling = now < settle_until_;
      // Recorded even for a press that is about to be ignored, so continued tapping still counts
      // as busy if the scene changes again.
      last_press_at_ = now;
      if (settling) continue;
    }
    Component* handler = handlerFor(hitTest(engine, e.position));
    if (e.kind == Input::EventKind::Down) {
      if (handler == nullptr) continue;
      // Stored before pointerPressed() runs, so a scene change made inside that call can still
      // cancel the press.
      pressed_ = handler->handleAs(handler);
      handler->pointerPressed();
    } else {
      Component* pressed = pressed_.get();
      pressed_.reset();
      // Pressing A and releasing on B clicks neither. Leaving A and coming back before release
      // still clicks, as moves are skipped.
      if (pressed != nullptr && handler == pressed) pressed->pointerClicked();
    }
  }
}

}  // namespace engine
