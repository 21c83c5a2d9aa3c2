// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/object.h"

#include <algorithm>

#include "engine/registry.h"
#include "engine/scene.h"

namespace engine {

// Keeps the object tree consistent: the links between parent and child, the cached active state
// and the scene's knowledge of its members. A structural change rewires the raw pointers first,
// then refreshes the active flags from the parent downwards, and only then lets the scene wake
// what is active, so woken components meet a finished tree. Without a scene the same calls change
// the links and flags alone.
Object::Object(std::string name, bool is_ui)
    : name_(std::move(name)), transform_(*this), life_(std::make_shared<int>(0)) {
  if (is_ui) rect_ = std::make_unique<RectTransform>(*this);
  active_in_hierarchy_ = active_self_;
}

// Deletes the subtree through the owning raw pointers. It does not take itself out of its parent's
// list, so whoever deletes a child elsewhere must unlink it first.
Object::~Object() {
  for (Object* child : children_) delete child;
  children_.clear();
}

void Object::setActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root counts as having an active parent.
  refreshActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  if (active_in_hierarchy_ && scene_ != nullptr) scene_->awakeTree(*this);
}

void Object::refreshActiveInHierarchy(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  for (Object* child : children_) child->refreshActiveInHierarchy(active_in_hierarchy_);
}

// `parent` must lie outside this object's own subtree, or the recursive walks over children would
// never end. The world placement is read before the links change, since it depends on the old
// parent.
void Object::setParent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  const Vec3 world_position = transform_.position();
  const float world_rotation = transform_.rotation();
  const Vec3 world_scale = transform_.lossyScale();

  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  } else if (scene_ != nullptr) {
    scene_->detachRoot(*this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  } else if (scene_ != nullptr) {
    scene_->attachRoot(*this);
  }

  if (keep_world) placeInWorld(world_position, world_rotation, world_scale);
  refreshActiveInHierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  if (active_in_hierarchy_ && scene_ != nullptr) scene_->awakeTree(*this);
}

Object& Object::addChild(std::string name, bool is_ui) {
  return addChild(std::make_unique<Object>(std::move(name), is_ui));
}

void Object::promiseChildren(std::ptrdiff_t delta) {
  // Taking back more than is promised stops at zero: with 2 promised, a delta of -5 becomes -2.
  if (delta < 0 && static_cast<std::size_t>(-delta) > promised_children_)
    delta = -static_cast<std::ptrdiff_t>(promised_children_);
  promised_children_ += static_cast<std::size_t>(delta);
  if (delta > 0) children_.reserve(children_.size() + promised_children_);
}

// Needs parent_ set already, as the local scale is the world scale divided by the parent's: 2
// under a parent of 4 gives 0.5. An axis where the parent's scale is 0 keeps the world value,
// avoiding a division by zero.
void Object::placeInWorld(Vec3 world_position, float world_rotation, Vec3 world_scale) {
  transform_.setPosition(world_position);
  transform_.setRotation(world_rotation);
  const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f, 1.0f, 1.0f);
  auto ratio = [](float s, float p) { return p != 0.0f ? s / p : s; };
  transform_.setLocalScale(
      {ratio(world_scale.x, ps.x), ratio(world_scale.y, ps.y), ratio(world_scale.z, ps.z)});
}

Object& Object::addChild(std::unique_ptr<Object> child, bool keep_world) {
  Object* c = child.release();
  if (keep_world) {
    const Vec3 world_position = c->transform_.position();
    const float world_rotation = c->transform_.rotation();
    const Vec3 world_scale = c->transform_.lossyScale();
    c->parent_ = this;
    c->placeInWorld(world_position, world_rotation, world_scale);
  }
  c->parent_ = this;
  children_.push_back(c);
  c->refreshActiveInHierarchy(active_in_hierarchy_);
  if (scene_ != nullptr) {
    // Registered before waking, so the scene knows the whole subtree when its components start.
    scene_->registerTree(*c);
    if (c->active_in_hierarchy_) scene_->awakeTree(*c);
  }
  return *c;
}

std::unique_ptr<Component> makeComponent(const ComponentType& type) { return type.make(); }

Component& Object::addComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *components_.emplace_back(std::move(component));
  // Owner and type are set before the scene sees the component.
  c.object_ = this;
  c.type_ = &type;
  if (scene_ != nullptr) {
    scene_->registerComponent(c);
    if (active_in_hierarchy_ && !c.awoken_) scene_->awakeComponent(c);
  }
  return c;
}

void Object::destroy() {
  if (destroy_requested_) return;
  destroy_requested_ = true;
  if (scene_ != nullptr) scene_->requestDestroy(*this);
}

// An empty path gives this object, and empty parts are skipped, so a leading slash does not start
// at the root. Among children of one name the first wins; stepping above the root gives null.
Object* Object::find(std::string_view path) const {
  const Object* at = this;
  std::size_t start = 0;
  while (at != nullptr && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      continue;
    }
    const Object* next = nullptr;
    for (const Object* child : at->children_) {
      if (child->name_ == part) {
        next = child;
        break;
      }
    }
    at = next;
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  // Linear in the depth: the length first, then each name in its place.
  std::size_t length = 0;
  for (const Object* o = this; o != nullptr; o = o->parent_) length += o->name_.size() + 1;
  // Filled with slashes, so only names need writing, from the end: for "/Canvas/Letter" (14 bytes)
  // "Letter" goes to 8 and "Canvas" to 1.
  std::string p(length, '/');
  std::size_t end = length;
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    end -= o->name_.size();
    p.replace(end, o->name_.size(), o->name_);
    --end;
  }
  return p;
}

}  // namespace engine
