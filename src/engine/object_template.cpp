// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/object_template.h"

#include "engine/registry.h"

namespace engine {
namespace {

// Copies an object tree in three passes over the original: objects with their placement, then
// empty components, then field values. The first pass fills the context's map from original to
// copy, which the later passes use to find their target and which field copying receives to
// redirect references. A refresh reuses that map and the existing copy, running only the placement
// and field steps once the two trees are found to match.
std::unique_ptr<Object> copyShape(const Object& original, CopyContext& ctx) {
  auto copy = std::make_unique<Object>(original.name(), original.rect() != nullptr);
  ctx.objects[&original] = copy.get();
  copy->setActive(original.activeSelf());
  copy->transform().copyFrom(original.transform());
  if (const RectTransform* r = original.rect()) copy->rect()->copyFrom(*r);
  for (const Object* child : original.children()) copy->addChild(copyShape(*child, ctx));
  return copy;
}

// Adds components in the original's order, because copyFields pairs them by index. The map must
// hold every object of the tree by now: at() throws for one it lacks.
void copyComponents(const Object& original, CopyContext& ctx) {
  Object& copy = *ctx.objects.at(&original);
  for (const auto& c : original.components()) {
    const ComponentType& type = c->type();
    Component& made = copy.addComponent(type.make(), type);
    made.enabled = c->enabled;
  }
  for (const Object* child : original.children()) copyComponents(*child, ctx);
}

void copyFields(const Object& original, CopyContext& ctx) {
  Object& copy = *ctx.objects.at(&original);
  for (std::size_t i = 0; i < original.components().size(); ++i) {
    const Component& src = *original.components()[i];
    Component& dst = *copy.components()[i];
    for (const FieldInfo& f : src.type().fields) f.copy(src, dst, ctx);
  }
  for (const Object* child : original.children()) copyFields(*child, ctx);
}

// Checking the map as well as the counts catches a child that was swapped for another with the
// same number of children and components.
bool sameShape(const Object& original, const Object& copy, const CopyContext& ctx) {
  const auto mapped = ctx.objects.find(&original);
  if (mapped == ctx.objects.end() || mapped->second != &copy) return false;
  if (original.children().size() != copy.children().size()) return false;
  if (original.components().size() != copy.components().size()) return false;
  for (std::size_t i = 0; i < original.components().size(); ++i) {
    // Types are compared by address, so the same registered type object must stand behind both.
    if (&original.components()[i]->type() != &copy.components()[i]->type()) return false;
  }
  for (std::size_t i = 0; i < original.children().size(); ++i) {
    if (!sameShape(*original.children()[i], *copy.children()[i], ctx)) return false;
  }
  return true;
}

// Indexes both trees in step without checking sizes, so sameShape must have passed first.
void refreshPlacement(const Object& original, Object& copy) {
  copy.setActive(original.activeSelf());
  copy.transform().copyFrom(original.transform());
  if (const RectTransform* r = original.rect()) copy.rect()->copyFrom(*r);
  for (std::size_t i = 0; i < original.components().size(); ++i)
    copy.components()[i]->enabled = original.components()[i]->enabled;
  for (std::size_t i = 0; i < original.children().size(); ++i)
    refreshPlacement(*original.children()[i], *copy.children()[i]);
}

}  // namespace

std::unique_ptr<Object> copyTree(const Object& original) {
  CopyContext ctx;
  return copyTree(original, ctx);
}

std::unique_ptr<Object> copyTree(const Object& original, CopyContext& ctx) {
  // Shape first, so every reference into the tree can be mapped when fields are copied.
  std::unique_ptr<Object> copy = copyShape(original, ctx);
  copyComponents(original, ctx);
  copyFields(original, ctx);
  return copy;
}

bool refreshCopy(const Object& original, Object& copy, CopyContext& ctx) {
  // The whole tree is compared before the first write, which is why a refusal leaves the copy
  // untouched.
  if (!sameShape(original, copy, ctx)) return false;
  refreshPlacement(original, copy);
  copyFields(original, ctx);
  return true;
}

}  // namespace engine
