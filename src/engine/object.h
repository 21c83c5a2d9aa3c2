// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/rect_transform.h"
#include "engine/transform.h"

namespace engine {

class Scene;
struct ComponentType;
template <class T>
const ComponentType& componentType();
std::unique_ptr<Component> makeComponent(const ComponentType& type);

// A scene object: a name, an own active flag, a parent, ordered children, components and a
// placement. Parents own their children; a scene owns its root objects.
class Object {
 public:
  explicit Object(std::string name, bool is_ui = false);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void setActive(bool active);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // Moves this object under `parent` (nullptr: the scene root) as its last child. With
  // keep_world the world position, rotation and scale stay as they are.
  void setParent(Object* parent, bool keep_world = true);
  // Adds a new child object that this object owns.
  Object& addChild(std::string name, bool is_ui = false);
  // Adds an object without a parent (a copy) as the last child; with keep_world its own placement
  // becomes its world placement, as if it had been at the scene's root level and moved here.
  Object& addChild(std::unique_ptr<Object> child, bool keep_world = false);
  // Keeps room for children that copies made ahead (PreparedCopies) will bring, `delta` more or
  // fewer: the list of children always has room for those it holds and these, so they join in a
  // later tick without it growing.
  void promiseChildren(std::ptrdiff_t delta);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  RectTransform* rect() { return rect_.get(); }
  const RectTransform* rect() const { return rect_.get(); }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  // Depth first from this object; with include_inactive false, inactive subtrees are skipped.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool include_inactive) const;
  template <class T>
  T& addComponent();
  Component& addComponent(std::unique_ptr<Component> component, const ComponentType& type);

  // Destroys the object and its subtree at the end of the frame.
  void destroy();
  bool destroyRequested() const { return destroy_requested_; }

  // A path relative to this object ("Eyes/EyeLeft"); ".." steps up to the parent.
  Object* find(std::string_view path) const;
  // The path from the scene root: "/Canvas/Letter".
  std::string path() const;
  Scene* scene() const { return scene_; }

  Handle<Object> handle() { return {this, life_}; }
  const std::shared_ptr<const void>& life() const { return life_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class RectTransform;

  void refreshActiveInHierarchy(bool parent_active);
  // Sets the local placement under the present parent that gives this world placement.
  void placeInWorld(Vec3 world_position, float world_rotation, Vec3 world_scale);

  std::string name_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_requested_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<Object*> children_;
  std::size_t promised_children_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::unique_ptr<RectTransform> rect_;
  std::shared_ptr<const void> life_;
};

template <class T>
T* Object::getComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
void Object::getComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  getComponents(out);
  for (const Object* child : children_) child->getComponentsInChildren(out, include_inactive);
}

template <class T>
T& Object::addComponent() {
  const ComponentType& type = componentType<T>();
  return static_cast<T&>(addComponent(makeComponent(type), type));
}

template <class T>
Handle<T> Component::handleAs(T* self) const {
  return {self, object_->life()};
}

}  // namespace engine
