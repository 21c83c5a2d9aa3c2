// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scene.h"

#include <algorithm>

namespace engine {

// Owns a scene's object trees and keeps flat lists of their components beside them, so the engine
// can call components without walking the trees. A tree that comes in is first marked active, then
// registered, and then awoken, which also queues its components for their start. Each component
// stores its own places in these lists, so it is taken out without a search. Destruction is only
// requested at first and is carried out later in one pass, which empties slots and closes the gaps
// at its end.
Scene::Scene(std::string name) : name_(std::move(name)) {
  components_.reserve(256);
  pending_destroy_.reserve(64);
  pending_starts_.reserve(256);
  keepTickingRoom();
}

// Two passes, so every onDestroy() runs while the objects of all roots still exist.
Scene::~Scene() {
  for (Object* root : roots_) destroyTree(*root);
  for (Object* root : roots_) delete root;
}

Object& Scene::adopt(std::unique_ptr<Object> root) {
  Object* o = root.release();
  o->parent_ = nullptr;
  roots_.push_back(o);
  // Has to come before awakeTree(), which skips objects that are not active in the hierarchy.
  o->refreshActiveInHierarchy(true);
  registerTree(*o);
  awakeTree(*o);
  return *o;
}

void Scene::awakeAll() {
  for (std::size_t i = 0; i < roots_.size(); ++i) awakeTree(*roots_[i]);
}

void Scene::adoptAll(std::vector<std::unique_ptr<Object>> roots, bool awake) {
  // Holds only the roots of this call. The awake loop walks this list and not roots_, which an
  // awake() may lengthen by adding a root.
  std::vector<Object*> taken;
  for (auto& root : roots) {
    Object* o = root.release();
    o->parent_ = nullptr;
    roots_.push_back(o);
    o->refreshActiveInHierarchy(true);
    registerTree(*o);
    taken.push_back(o);
  }
  if (awake) {
    for (Object* o : taken) awakeTree(*o);
  }
}

Object& Scene::addRoot(std::string name, bool is_ui) {
  return adopt(std::make_unique<Object>(std::move(name), is_ui));
}

Object* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Object* root : roots_) {
    if (root->name() == first) {
      // The first root with a matching name decides: a second root of the same name is not tried
      // when the rest of the path is missing under the first. "Canvas/Letter" looks for "Letter"
      // below "Canvas".
      return slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

namespace {
void collectNamed(Object& o, std::string_view name, Object*& found, int& count) {
  if (o.name() == name) {
    found = &o;
    ++count;
  }
  for (Object* child : o.children()) collectNamed(*child, name, found, count);
}
}  // namespace

// Walks every tree to the end, inactive objects included, because a second match anywhere turns
// the answer into null.
Object* Scene::findUnique(std::string_view name) const {
  Object* found = nullptr;
  int count = 0;
  for (Object* root : roots_) collectNamed(*root, name, found, count);
  return count == 1 ? found : nullptr;
}

void Scene::registerTree(Object& o) {
  o.scene_ = this;
  for (const auto& c : o.components_) registerComponent(*c);
  for (Object* child : o.children_) registerTree(*child);
}

void Scene::registerComponent(Component& c) {
  c.scene_index_ = components_.size();
  components_.push_back(&c);
  keepTickingRoom();
}

// Compares capacities, not sizes: each tick list can then hold every component that components_
// can take before it grows.
void Scene::keepTickingRoom() {
  if (fixed_ticking_.capacity() < components_.capacity()) fixed_ticking_.reserve(components_.capacity());
  if (frame_ticking_.capacity() < components_.capacity()) frame_ticking_.reserve(components_.capacity());
}

void Scene::awakeTree(Object& o) {
  if (!o.active_in_hierarchy_) return;
  // Index loops: an awake() may add components or children.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.awoken_) awakeComponent(c);
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) awakeTree(*o.children_[i]);
}

void Scene::awakeComponent(Component& c) {
  // Set before awake() runs, so an awake() that leads back into this tree does not awake the
  // component twice.
  c.awoken_ = true;
  // The slot check keeps a component that is already queued from being queued again.
  if (!c.started_ && c.start_slot_ == Component::kNoStartSlot) {
    c.start_slot_ = pending_starts_.size();
    pending_starts_.push_back(&c);
    starts_added_ = true;
  }
  c.awake();
}

void Scene::promiseComponents(std::ptrdiff_t delta) {
  // Taking back more than was promised stops at zero: with 10 promised, a delta of -15 becomes
  // -10.
  if (delta < 0 && static_cast<std::size_t>(-delta) > promised_components_)
    delta = -static_cast<std::ptrdiff_t>(promised_components_);
  // A negative delta converts to a huge unsigned number, and the addition wraps round to the
  // wanted difference.
  promised_components_ += static_cast<std::size_t>(delta);
  if (delta <= 0) return;
  components_.reserve(components_.size() + promised_components_);
  pending_starts_.reserve(pending_starts_.size() + promised_components_);
  keepTickingRoom();
  // Every object with a component may go in one frame (a burst's copies when they have played).
  pending_destroy_.reserve(components_.size() + promised_components_);
}

void Scene::requestDestroy(Object& o) { pending_destroy_.push_back(o.handle()); }

bool Scene::processDestroys() {
  bool any = false;
  // Index loop: onDestroy may ask for more destruction, which goes this frame too.
  for (std::size_t i = 0; i < pending_destroy_.size(); ++i) {
    Object* o = pending_destroy_[i].get();
    if (o == nullptr) continue;  // already gone with an ancestor
    // The callbacks come first, while the tree is still linked and registered. Only then is it
    // unregistered, cut from its parent or the roots, and deleted.
    destroyTree(*o);
    unregisterTree(*o);
    if (o->parent_ != nullptr) {
      std::erase(o->parent_->children_, o);
    } else {
      detachRoot(*o);
    }
    delete o;
    any = true;
  }
  pending_destroy_.clear();
  if (needs_compact_) compact();
  return any;
}

void Scene::unregisterTree(Object& o) {
  for (const auto& c : o.components_) {
    // The slot must really hold this component before it is emptied. Setting it to null instead of
    // erasing it keeps the stored indices of the others right until compact().
    if (c->scene_index_ < components_.size() && components_[c->scene_index_] == c.get()) {
      components_[c->scene_index_] = nullptr;
      needs_compact_ = true;
      ticking_changed_ = true;
    }
    if (c->start_slot_ < pending_starts_.size() && pending_starts_[c->start_slot_] == c.get()) {
      pending_starts_[c->start_slot_] = nullptr;
    }
    c->start_slot_ = Component::kNoStartSlot;
  }
  for (Object* child : o.children_) unregisterTree(*child);
}

void Scene::destroyTree(Object& o) {
  for (std::size_t i = 0; i < o.children_.size(); ++i) destroyTree(*o.children_[i]);
  for (const auto& c : o.components_) {
    if (c->awoken_) {
      // Cleared before the callback, so onDestroy() runs once per awake even if the tree is
      // visited again. Components that were never awoken get no call.
      c->awoken_ = false;
      c->onDestroy();
    }
  }
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B], and B's stored index
// goes from 2 to 1.
void Scene::compact() {
  std::size_t out = 0;
  for (Component* c : components_) {
    if (c == nullptr) continue;
    c->scene_index_ = out;
    components_[out++] = c;
  }
  components_.resize(out);
  needs_compact_ = false;
}

void Scene::detachRoot(Object& o) { std::erase(roots_, &o); }

void Scene::attachRoot(Object& o) { roots_.push_back(&o); }

}  // namespace engine
