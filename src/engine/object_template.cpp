#include "engine/object_template.h"

#include "engine/registry.h"

namespace engine {
namespace {

std::unique_ptr<Object> copyShape(const Object& original, CopyContext& ctx) {
  auto copy = std::make_unique<Object>(original.name(), original.rect() != nullptr);
  ctx.objects[&original] = copy.get();
  copy->setActive(original.activeSelf());
  copy->transform().copyFrom(original.transform());
  if (const RectTransform* r = original.rect()) copy->rect()->copyFrom(*r);
  for (const Object* child : original.children()) copy->addChild(copyShape(*child, ctx));
  return copy;
}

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

}  // namespace

std::unique_ptr<Object> copyTree(const Object& original) {
  // Shape first, so every reference into the tree can be mapped when fields are copied.
  CopyContext ctx;
  std::unique_ptr<Object> copy = copyShape(original, ctx);
  copyComponents(original, ctx);
  copyFields(original, ctx);
  return copy;
}

}  // namespace engine
