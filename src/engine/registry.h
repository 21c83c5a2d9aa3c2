// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/field_codecs.h"

namespace engine {

// A scene-settable field of a component type: how to read it from a scene file and how to copy
// it onto a copy of the component.
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<void(const Component&, Component&, CopyContext&)> copy;
};

// A command that a control may invoke, with an optional fixed argument from the scene file.
struct CommandInfo {
  std::string name;
  std::function<std::function<void(Component&)>(const nlohmann::json* arg, LoadContext&)> bind;
};

struct ComponentType {
  std::string name;     // what scene files call it: the class name without namespace
  std::string spelled;  // the class as the registration spelled it ("engine::Image")
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<CommandInfo> commands;

  const FieldInfo* findField(std::string_view field) const;
  const CommandInfo* findCommand(std::string_view command) const;
  std::unique_ptr<Component> make() const;
};

// Every registered component type, by name.
const ComponentType* findComponentType(std::string_view name);
// Adds a type; a name already taken by another type is refused with a log line naming both
// (the first keeps it). False when refused.
bool registerComponentType(const ComponentType& type);

template <class T>
const ComponentType& componentType();

struct ComponentRegistrar {
  explicit ComponentRegistrar(const ComponentType& type);
};

template <class C, class M>
struct FieldDef {
  const char* name;
  M C::*member;
  // With limits, a number must lie in [lo, hi] and a list hold at most `hi` entries, or the
  // scene is refused: counts that size memory stay sane.
  bool limited = false;
  long long lo = 0;
  long long hi = 0;
};

template <class C, class... A>
struct CommandDef {
  const char* name;
  void (C::*method)(A...);
};

template <class C, class M>
FieldDef<C, M> field(const char* name, M C::*member) {
  return {name, member};
}

template <class C, class M>
FieldDef<C, M> field(const char* name, M C::*member, long long lo, long long hi) {
  return {name, member, true, lo, hi};
}

template <class C, class... A>
CommandDef<C, A...> command(const char* name, void (C::*method)(A...)) {
  return {name, method};
}

namespace detail {

std::string typeNameFromMacro(const char* spelled);
[[noreturn]] void outsideLimits(long long value, long long lo, long long hi, bool count, LoadContext& ctx);

template <class M>
void checkLimits(const M& value, long long lo, long long hi, LoadContext& ctx) {
  if constexpr (std::is_integral_v<M>) {
    const auto v = static_cast<long long>(value);
    if (v < lo || v > hi) outsideLimits(v, lo, hi, false, ctx);
  } else if constexpr (requires { value.size(); }) {
    const auto n = static_cast<long long>(value.size());
    if (n < lo || n > hi) outsideLimits(n, lo, hi, true, ctx);
  }
}
[[noreturn]] void commandArgumentMissing(std::string_view command, LoadContext& ctx);

template <class T, class C, class M>
void addDef(ComponentType& type, FieldDef<C, M> def) {
  static_assert(std::is_base_of_v<C, T>);
  M C::*member = def.member;
  type.fields.push_back(FieldInfo{def.name,
                                  [member, def](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    M& value = static_cast<T&>(c).*member;
                                    FieldCodec<M>::read(value, j, ctx);
                                    if (def.limited) checkLimits(value, def.lo, def.hi, ctx);
                                  },
                                  [member](const Component& src, Component& dst, CopyContext& ctx) {
                                    FieldCodec<M>::copy(static_cast<const T&>(src).*member,
                                                        static_cast<T&>(dst).*member, ctx);
                                  }});
}

template <class T, class C>
void addDef(ComponentType& type, CommandDef<C> def) {
  static_assert(std::is_base_of_v<C, T>);
  auto method = def.method;
  type.commands.push_back(
      CommandInfo{def.name, [method](const nlohmann::json*, LoadContext&) -> std::function<void(Component&)> {
                    return [method](Component& c) { (static_cast<T&>(c).*method)(); };
                  }});
}

template <class T, class C, class A>
void addDef(ComponentType& type, CommandDef<C, A> def) {
  static_assert(std::is_base_of_v<C, T>);
  using Arg = std::decay_t<A>;
  auto method = def.method;
  std::string name = def.name;
  type.commands.push_back(CommandInfo{
      def.name,
      [method, name](const nlohmann::json* arg, LoadContext& ctx) -> std::function<void(Component&)> {
        if (arg == nullptr) commandArgumentMissing(name, ctx);
        Arg value{};
        FieldCodec<Arg>::read(value, *arg, ctx);
        return [method, value](Component& c) { (static_cast<T&>(c).*method)(value); };
      }});
}

template <class T, class... Defs>
ComponentType makeComponentType(const char* spelled, Defs... defs) {
  ComponentType type;
  type.name = typeNameFromMacro(spelled);
  type.spelled = spelled;
  type.create = [] { return std::unique_ptr<Component>(new T()); };
  (addDef<T>(type, defs), ...);
  return type;
}

// The registration macro's call: the spelled name first, then the fields and commands, which may
// be none. Called as ComponentTypeOf<T>{"T"}(defs...), so an empty list needs no comma trick
// that only some preprocessors (and no analyser) understand.
template <class T>
struct ComponentTypeOf {
  const char* spelled;
  template <class... Defs>
  ComponentType operator()(Defs... defs) const {
    return makeComponentType<T>(spelled, defs...);
  }
};

}  // namespace detail

}  // namespace engine

#define SINGALONG_CONCAT_INNER(a, b) a##b
#define SINGALONG_CONCAT(a, b) SINGALONG_CONCAT_INNER(a, b)

// Declares a component type once, next to its class: its name (the class name without
// namespace), its scene-settable fields and its commands. Use at global scope in the .cpp.
#define REGISTER_COMPONENT(Type, ...)                                                                        \
  template <>                                                                                                \
  const ::engine::ComponentType& engine::componentType<Type>() {                                             \
    static const ::engine::ComponentType type = ::engine::detail::ComponentTypeOf<Type>{#Type}(__VA_ARGS__); \
    return type;                                                                                             \
  }                                                                                                          \
  static const ::engine::ComponentRegistrar SINGALONG_CONCAT(component_registrar_,                           \
                                                             __LINE__)(::engine::componentType<Type>())
