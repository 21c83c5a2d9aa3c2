// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/prepared_copies.h"

#include "engine/engine.h"

namespace engine {
namespace {

// Stocks copies of one original ahead of time and keeps room for them in the parent and the scene.
// The two prepare() calls empty the store when the original or the parent differs, then fill()
// tops it up; take() brings one copy up to date and adds it to the parent. Whatever changes the
// stock also calls promise() with the same change, so the room kept matches ready_ and
// others_joining_.
std::size_t componentsIn(const Object& o) {
  std::size_t n = o.components().size();
  for (const Object* child : o.children()) n += componentsIn(*child);
  return n;
}

}  // namespace

PreparedCopies::PreparedCopies(PreparedCopies&& other) noexcept
    : template_(std::move(other.template_)),
      object_(std::move(other.object_)),
      parent_(std::move(other.parent_)),
      scene_serial_(other.scene_serial_),
      components_per_copy_(other.components_per_copy_),
      others_joining_(other.others_joining_),
      ready_(std::move(other.ready_)) {
  // The room kept is this store's now.
  other.ready_.clear();
  // The moved-from store still runs clear() in its destructor; with no parent, copies or others
  // left, it gives back nothing, and the room isn't returned twice.
  other.parent_.reset();
  other.others_joining_ = 0;
}

PreparedCopies::~PreparedCopies() { clear(); }

void PreparedCopies::prepare(const TemplatePtr& original, std::size_t count, Object& parent,
                             std::size_t others_joining) {
  // The same template and parent keep the copies already made; a live object_ means the stock came
  // from a scene object.
  if (template_ != original || object_.get() != nullptr || parent_.get() != &parent) clear();
  template_ = original;
  if (original) fill(original->root(), count, parent, others_joining);
}

void PreparedCopies::prepare(Object& original, std::size_t count, Object& parent,
                             std::size_t others_joining) {
  if (template_ || object_.get() != &original || parent_.get() != &parent) clear();
  object_ = original.handle();
  fill(original, count, parent, others_joining);
}

void PreparedCopies::fill(const Object& from, std::size_t count, Object& parent, std::size_t others_joining) {
  // Set once per stock: promise() must later give back to the same scene the same number of
  // components per copy.
  if (parent_.get() == nullptr) {
    parent_ = parent.handle();
    scene_serial_ = Engine::exists() ? Engine::current().sceneSerial() : 0;
    components_per_copy_ = componentsIn(from);
  }
  const std::size_t before = ready_.size();
  ready_.reserve(count);
  while (ready_.size() < count) {
    Ready r;
    r.root = copyTree(from, r.map);
    ready_.push_back(std::move(r));
  }
  // Only the difference is promised: with 3 ready and a count of 5, that is 2 more. A count below
  // the stock drops nothing.
  promise(static_cast<std::ptrdiff_t>(ready_.size() - before),
          static_cast<std::ptrdiff_t>(others_joining) - static_cast<std::ptrdiff_t>(others_joining_));
  others_joining_ = others_joining;
}

void PreparedCopies::promise(std::ptrdiff_t copies, std::ptrdiff_t others) {
  if (Object* parent = parent_.get()) parent->promiseChildren(copies + others);
  // (The scene the room was kept in may be gone, or going: a store dies with its owner's scene.)
  if (copies != 0 && Engine::exists() && Engine::current().hasScene() &&
      Engine::current().sceneSerial() == scene_serial_)
    Engine::current().scene().promiseComponents(copies * static_cast<std::ptrdiff_t>(components_per_copy_));
}

const Object* PreparedCopies::original() const {
  if (template_) return &template_->root();
  return object_.get();
}

Object* PreparedCopies::take(bool keep_world) {
  const Object* from = original();
  Object* parent = parent_.get();
  if (from == nullptr || parent == nullptr) return nullptr;
  std::unique_ptr<Object> copy;
  if (!ready_.empty()) {
    Ready& r = ready_.back();
    // A template never changes; a scene object may have since the copy was made.
    if (template_ || refreshCopy(*from, *r.root, r.map)) copy = std::move(r.root);
    // A copy that refreshCopy() refused goes too, and a new one is made below.
    ready_.pop_back();
    promise(-1, 0);
  }
  if (!copy) copy = copyTree(*from);
  return &parent->addChild(std::move(copy), keep_world);
}

void PreparedCopies::clear() {
  // Must come before the resets, as promise() needs the parent, the scene serial and the component
  // count.
  promise(-static_cast<std::ptrdiff_t>(ready_.size()), -static_cast<std::ptrdiff_t>(others_joining_));
  ready_.clear();
  template_.reset();
  object_.reset();
  parent_.reset();
  others_joining_ = 0;
  components_per_copy_ = 0;
}

}  // namespace engine
