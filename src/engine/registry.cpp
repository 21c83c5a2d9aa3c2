// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/registry.h"

#include <algorithm>
#include <map>

#include "engine/field_codecs.h"
#include "engine/log.h"

namespace engine {
namespace {

// Keeps the table of component types by name, filled through registerComponentType() and read by
// findComponentType(). The map is created on first use, so a static object in another source file
// can register a type before main() whatever the initialization order. It holds pointers, not
// copies, so a registered ComponentType must stay in place as long as it can be looked up.
std::map<std::string, const ComponentType*, std::less<>>& registry() {
  static std::map<std::string, const ComponentType*, std::less<>> r;
  return r;
}

}  // namespace

const FieldInfo* ComponentType::findField(std::string_view field) const {
  // Searched in order, so the first of two fields with the same name is found.
  auto it =
      std::find_if(fields.begin(), fields.end(), [field](const FieldInfo& f) { return f.name == field; });
  return it == fields.end() ? nullptr : &*it;
}

const CommandInfo* ComponentType::findCommand(std::string_view command) const {
  auto it = std::find_if(commands.begin(), commands.end(),
                         [command](const CommandInfo& c) { return c.name == command; });
  return it == commands.end() ? nullptr : &*it;
}

std::unique_ptr<Component> ComponentType::make() const { return create(); }

const ComponentType* findComponentType(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

bool registerComponentType(const ComponentType& type) {
  // emplace() leaves an existing entry alone: the same type registered again succeeds, while a
  // different one under that name is logged and refused, and the first stays.
  auto [it, added] = registry().emplace(type.name, &type);
  if (added || it->second == &type) return true;
  log("components: " + type.spelled + " cannot be registered as \"" + type.name +
      "\": " + it->second->spelled + " already has that name");
  return false;
}

ComponentRegistrar::ComponentRegistrar(const ComponentType& type) { registerComponentType(type); }

namespace detail {

std::string typeNameFromMacro(const char* spelled) {
  std::string name(spelled);
  // Keeps what follows the last "::", so "engine::ParticleSystem" becomes "ParticleSystem"; a name
  // without one is kept whole.
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

void commandArgumentMissing(std::string_view command, LoadContext& ctx) {
  ctx.fail("the command \"" + std::string(command) + "\" needs an \"arg\"");
}

void outsideLimits(long long value, long long lo, long long hi, bool count, LoadContext& ctx) {
  if (count) {
    ctx.fail("holds " + std::to_string(value) + " entries; at most " + std::to_string(hi) + " are allowed");
  }
  ctx.fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
           std::to_string(value));
}

}  // namespace detail
}  // namespace engine
