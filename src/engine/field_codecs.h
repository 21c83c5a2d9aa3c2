// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/color.h"
#include "engine/command_binding.h"
#include "engine/gradient.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene_error.h"
#include "engine/vec.h"

namespace engine {

class ObjectTemplate;
using TemplatePtr = std::shared_ptr<const ObjectTemplate>;

// What the scene loader knows while it reads one field: where it is (for error messages), how
// to resolve object paths, and the references it resolves once the whole tree exists.
class LoadContext {
 public:
  std::string file;
  std::string object_path;  // when empty, the path of `path_of` (computed only for a message)
  const Object* path_of = nullptr;
  std::string field;
  Object* root = nullptr;                       // what "/" means: the scene's root level or a template's root
  Object* owner = nullptr;                      // the object whose component is being read
  std::vector<Object*>* scene_roots = nullptr;  // root level of a scene (root is null then)

  [[noreturn]] void fail(const std::string& problem) const;
  // Resolves a path: "/A/B" from the root, otherwise relative to the owner.
  Object* findObject(const std::string& path) const;
  void defer(std::function<void()> step) { deferred->push_back(std::move(step)); }
  TemplatePtr loadTemplate(const std::string& name);

  // Shared by the copies of a context made for deferred steps.
  std::vector<std::function<void()>>* deferred = nullptr;
};

// Maps what a copy was made from onto the copy, so references inside a copied tree point into
// the copy.
class CopyContext {
 public:
  std::map<const Object*, Object*> objects;
  Object* map(Object* original) const {
    auto it = objects.find(original);
    return it == objects.end() ? original : it->second;
  }
};

std::string jsonTypeName(const nlohmann::json& j);

template <class M, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static void read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonTypeName(j));
    out = j.get<bool>();
  }
  static void copy(const bool& src, bool& dst, CopyContext&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  static void read(M& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected a whole number, got " + jsonTypeName(j));
    out = j.get<M>();
  }
  static void copy(const M& src, M& dst, CopyContext&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
  static void read(M& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected a whole number, got " + jsonTypeName(j));
    out = static_cast<M>(j.get<int>());
  }
  static void copy(const M& src, M& dst, CopyContext&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static void read(M& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
    out = j.get<M>();
  }
  static void copy(const M& src, M& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static void read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a text, got " + jsonTypeName(j));
    out = j.get<std::string>();
  }
  static void copy(const std::string& src, std::string& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<Vec2> {
  static void read(Vec2& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const Vec2& src, Vec2& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<Vec3> {
  static void read(Vec3& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const Vec3& src, Vec3& dst, CopyContext&) { dst = src; }
};

// A colour: [r, g, b] or [r, g, b, a] as floats 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void read(Color& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const Color& src, Color& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<SpritePtr> {
  static void read(SpritePtr& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const SpritePtr& src, SpritePtr& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<AudioClipPtr> {
  static void read(AudioClipPtr& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const AudioClipPtr& src, AudioClipPtr& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<TemplatePtr> {
  static void read(TemplatePtr& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const TemplatePtr& src, TemplatePtr& dst, CopyContext&) { dst = src; }
};

// {"colors": [{"color": [r,g,b], "time": t}, …], "alphas": [{"alpha": a, "time": t}, …]}
template <>
struct FieldCodec<Gradient> {
  static void read(Gradient& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const Gradient& src, Gradient& dst, CopyContext&) { dst = src; }
};

// {"object": path, "component": type, "command": name[, "arg": value]}
template <>
struct FieldCodec<CommandBinding> {
  static void read(CommandBinding& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const CommandBinding& src, CommandBinding& dst, CopyContext& ctx);
};

// A reference to an object by path.
template <>
struct FieldCodec<Handle<Object>> {
  static void read(Handle<Object>& out, const nlohmann::json& j, LoadContext& ctx);
  static void copy(const Handle<Object>& src, Handle<Object>& dst, CopyContext& ctx) {
    Object* o = src.get();
    dst = o ? ctx.map(o)->handle() : Handle<Object>();
  }
};

struct ComponentType;

namespace detail {
[[noreturn]] void missingComponent(const std::string& path, const std::string& type, LoadContext& ctx);
std::size_t componentIndex(const Object& o, const Component* c);
}  // namespace detail

// A reference to a component by the path of its object; the object's first component of the
// field's type is taken.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(Handle<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) ctx.fail("expected an object path, got " + jsonTypeName(j));
    std::string path = j.get<std::string>();
    LoadContext where = ctx;
    Handle<T>* target = &out;
    ctx.defer([target, path, where]() mutable {
      Object* o = where.findObject(path);
      if (o == nullptr) where.fail("no object at path \"" + path + "\"");
      T* c = o->getComponent<T>();
      if (c == nullptr) detail::missingComponent(path, componentType<T>().name, where);
      *target = c->handleAs(c);
    });
  }
  static void copy(const Handle<T>& src, Handle<T>& dst, CopyContext& ctx) {
    T* c = src.get();
    if (c == nullptr) {
      dst.reset();
      return;
    }
    Object* mapped = ctx.map(&c->object());
    if (mapped == &c->object()) {
      dst = src;
      return;
    }
    // The same component, by position, on the copied object.
    std::size_t index = detail::componentIndex(c->object(), c);
    T* copied = dynamic_cast<T*>(mapped->components()[index].get());
    dst = copied ? copied->handleAs(copied) : Handle<T>();
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void read(std::vector<E>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list, got " + jsonTypeName(j));
    out.clear();
    out.resize(j.size());
    std::string field = ctx.field;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      FieldCodec<E>::read(out[i], j[i], ctx);
    }
    ctx.field = field;
  }
  static void copy(const std::vector<E>& src, std::vector<E>& dst, CopyContext& ctx) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<E>::copy(src[i], dst[i], ctx);
  }
};

}  // namespace engine
