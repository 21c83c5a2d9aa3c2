// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

// The objects of one loaded scene, and the components that the engine calls.
class Scene {
 public:
  explicit Scene(std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  const std::vector<Object*>& roots() const { return roots_; }

  // Takes a root object (and its subtree) into the scene; awakes what is active.
  Object& adopt(std::unique_ptr<Object> root);
  Object& addRoot(std::string name, bool is_ui = false);
  // Takes several roots; every one is in the scene before the first is awoken. Without
  // `awake`, awakeAll() does it later (the engine first retires the old scene).
  void adoptAll(std::vector<std::unique_ptr<Object>> roots, bool awake = true);
  void awakeAll();

  // "/Canvas/Letter" from the root level; "Canvas/Letter" the same.
  Object* find(std::string_view path) const;
  // The one object with this name; null when there is none or more than one.
  Object* findUnique(std::string_view name) const;
  // Active objects carrying a component of type T, in hierarchy order.
  template <class T>
  void findAllActive(std::vector<T*>& out) const {
    for (Object* r : roots_) r->getComponentsInChildren(out, false);
  }

  // Every component registered with this scene, in the order they joined it. Slots of
  // destroyed components are null until the end of the frame.
  const std::vector<Component*>& components() const { return components_; }
  // Keeps room for the components of copies made ahead (PreparedCopies), `delta` more or fewer:
  // the scene's lists always have room for the components they hold and these, so the copies
  // join, start and go without a list growing then.
  void promiseComponents(std::ptrdiff_t delta);

 private:
  friend class Object;
  friend class Engine;

  void requestDestroy(Object& o);
  // Destroys what was requested this frame; returns whether anything went.
  bool processDestroys();
  void registerTree(Object& o);
  void registerComponent(Component& c);
  void unregisterTree(Object& o);
  void awakeTree(Object& o);
  // Runs awake() and puts the component on the list of starts still to run.
  void awakeComponent(Component& c);
  void destroyTree(Object& o);  // calls onDestroy depth first
  void compact();
  void detachRoot(Object& o);
  void attachRoot(Object& o);

  std::string name_;
  std::vector<Object*> roots_;  // owned
  std::vector<Component*> components_;
  std::vector<Handle<Object>> pending_destroy_;
  // Awoken components that have not started, so the engine's start pass never looks at the
  // ones that have (null slots: destroyed). `starts_added_` says the order needs restoring.
  std::vector<Component*> pending_starts_;
  bool starts_added_ = false;
  // The started components with a fixed tick and with a frame tick of their own, in the order
  // they joined, so a tick pass does not look at the many that have none (every copy made ahead,
  // every picture). Made again from `components_` once something started, went or turned out to
  // have no such tick. Their room grows with `components_`, so remaking them allocates nothing.
  std::vector<Component*> fixed_ticking_;
  std::vector<Component*> frame_ticking_;
  bool ticking_changed_ = true;
  void keepTickingRoom();
  bool needs_compact_ = false;
  std::size_t promised_components_ = 0;
};

}  // namespace engine
