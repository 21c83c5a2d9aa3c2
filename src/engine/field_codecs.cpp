// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/field_codecs.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"

namespace engine {

// Turns JSON values from scene files into typed component fields, and copies command bindings when
// an object tree is cloned. Each read checks the shape of its value first and reports a mismatch
// through LoadContext::fail, which throws a SceneError naming the file, object and field, so code
// after a fail call does not run. Plain values are stored at once. References to objects and
// components are queued with LoadContext::defer and resolved by findObject later, since the object
// they name may not exist yet. The field being filled must therefore stay at its address until the
// queued steps have run.
void LoadContext::fail(const std::string& problem) const {
  std::string message = file;
  if (!object_path.empty()) {
    message += ": object \"" + object_path + "\"";
  } else if (path_of != nullptr) {
    message += ": object \"" + path_of->path() + "\"";
  }
  if (!field.empty()) message += ": field \"" + field + "\"";
  throw SceneError(message + ": " + problem);
}

// For "/A/B" the first name, "A", is matched against the root level and the rest, "B", is handed
// to that object's find; "/A" alone gives the root object itself. The first root with a matching
// name decides the result, even if the rest of the path is not found below it. A relative path
// without an owner gives null.
Object* LoadContext::findObject(const std::string& path) const {
  if (!path.empty() && path.front() == '/') {
    std::string_view rest(path);
    rest.remove_prefix(1);
    const std::size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    auto descend = [&](Object* top) -> Object* {
      return slash == std::string_view::npos ? top : top->find(rest.substr(slash + 1));
    };
    if (scene_roots != nullptr) {
      for (Object* r : *scene_roots) {
        if (r->name() == first) return descend(r);
      }
      return nullptr;
    }
    if (root != nullptr && root->name() == first) return descend(root);
    return nullptr;
  }
  return owner != nullptr ? owner->find(path) : nullptr;
}

std::string jsonTypeName(const nlohmann::json& j) {
  // The whole number test must precede the general number test, which is true for integers as
  // well.
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "true/false";
  if (j.is_number_integer()) return "a whole number";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a text";
  if (j.is_array()) return "a list";
  return "an object";
}

namespace {

float number(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
  return j.get<float>();
}

// Checks the list's length only; the type of each element is checked by number() as it is read.
void expectList(const nlohmann::json& j, std::size_t lo, std::size_t hi, LoadContext& ctx) {
  if (!j.is_array() || j.size() < lo || j.size() > hi) {
    ctx.fail("expected a list of " + std::to_string(lo) + (lo == hi ? "" : " or " + std::to_string(hi)) +
             " numbers, got " + jsonTypeName(j));
  }
}

// Reads a resource path and rejects one that would leave the assets folder before any loader sees
// it.
std::string path(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.fail("expected a resource path, got " + jsonTypeName(j));
  std::string p = j.get<std::string>();
  if (!Resources::isSafePath(p)) ctx.fail("the path \"" + p + "\" must stay inside the assets folder");
  return p;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void FieldCodec<Vec2>::read(Vec2& out, const nlohmann::json& j, LoadContext& ctx) {
  expectList(j, 2, 2, ctx);
  out = {number(j[0], ctx), number(j[1], ctx)};
}

void FieldCodec<Vec3>::read(Vec3& out, const nlohmann::json& j, LoadContext& ctx) {
  expectList(j, 2, 3, ctx);
  // A two-element list is accepted, with z set to 0.
  out = {number(j[0], ctx), number(j[1], ctx), j.size() == 3 ? number(j[2], ctx) : 0.0f};
}

void FieldCodec<Color>::read(Color& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so the seven-character form gives an opaque colour.
      float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      bool ok = true;
      // Each step reads the pair at i + 1 and i + 2, past the '#', into channel i / 2. "#FF8000"
      // runs with i = 0, 2, 4 and gives 1, 128 / 255 (about 0.502) and 0. A bad digit ends the
      // loop, and the text is then reported below with out untouched.
      for (std::size_t i = 0; i + 1 < s.size() && ok; i += 2) {
        const int hi = hexDigit(s[i + 1]);
        const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        ok = hi >= 0 && lo >= 0;
        if (ok) channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
      }
    }
    ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
  }
  expectList(j, 3, 4, ctx);
  out = {number(j[0], ctx), number(j[1], ctx), number(j[2], ctx), j.size() == 4 ? number(j[3], ctx) : 1.0f};
}

void FieldCodec<SpritePtr>::read(SpritePtr& out, const nlohmann::json& j, LoadContext& ctx) {
  // A missing picture is logged by the loader and leaves the field empty: the scene still runs.
  out = j.is_null() ? nullptr : resources().loadSprite(path(j, ctx));
}

void FieldCodec<AudioClipPtr>::read(AudioClipPtr& out, const nlohmann::json& j, LoadContext& ctx) {
  out = j.is_null() ? nullptr : resources().loadAudio(path(j, ctx));
}

void FieldCodec<TemplatePtr>::read(TemplatePtr& out, const nlohmann::json& j, LoadContext& ctx) {
  out = j.is_null() ? nullptr : ctx.loadTemplate(path(j, ctx));
}

void FieldCodec<Gradient>::read(Gradient& out, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("expected {\"colors\": […], \"alphas\": […]}, got " + jsonTypeName(j));
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  // Rejects misspelt keys and non-lists up front, so the loops below can iterate without checking
  // again. Either list may be left out and then reaches setKeys empty.
  for (const auto& [key, value] : j.items()) {
    if (key != "colors" && key != "alphas") ctx.fail("unknown gradient key \"" + key + "\"");
    if (!value.is_array()) ctx.fail("\"" + key + "\" must be a list");
  }
  if (j.contains("colors")) {
    for (const auto& k : j["colors"]) {
      if (!k.is_object() || !k.contains("color") || !k.contains("time")) {
        ctx.fail("a colour key is {\"color\": …, \"time\": …}");
      }
      GradientColorKey key;
      // Goes through the colour codec, so a key's colour may be a number list or a hex text.
      FieldCodec<Color>::read(key.color, k["color"], ctx);
      key.time = number(k["time"], ctx);
      colors.push_back(key);
    }
  }
  if (j.contains("alphas")) {
    for (const auto& k : j["alphas"]) {
      if (!k.is_object() || !k.contains("alpha") || !k.contains("time")) {
        ctx.fail("an alpha key is {\"alpha\": …, \"time\": …}");
      }
      alphas.push_back({number(k["alpha"], ctx), number(k["time"], ctx)});
    }
  }
  out.setKeys(std::move(colors), std::move(alphas));
}

void FieldCodec<CommandBinding>::read(CommandBinding& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = CommandBinding();
    return;
  }
  // The keys must be known to exist before they are read below: operator[] on a const JSON object
  // does not insert a missing key, and using it for one is undefined.
  if (!j.is_object() || !j.contains("object") || !j.contains("component") || !j.contains("command")) {
    ctx.fail("expected {\"object\": path, \"component\": type, \"command\": name}");
  }
  for (const auto& [key, value] : j.items()) {
    if (key != "object" && key != "component" && key != "command" && key != "arg") {
      ctx.fail("unknown command key \"" + key + "\"");
    }
    if (key != "arg" && !value.is_string()) ctx.fail("\"" + key + "\" must be a text");
  }
  const std::string object_path = j["object"].get<std::string>();
  const std::string component = j["component"].get<std::string>();
  const std::string command = j["command"].get<std::string>();
  const ComponentType* type = findComponentType(component);
  if (type == nullptr) ctx.fail("unknown component type \"" + component + "\"");
  const CommandInfo* info = type->findCommand(command);
  if (info == nullptr) ctx.fail(component + " has no command \"" + command + "\"");
  out.command = command;
  // The command and its argument are bound now, as they depend on the component's type alone; the
  // target has to wait for the object tree.
  out.invoke = info->bind(j.contains("arg") ? &j["arg"] : nullptr, ctx);
  // A copy, because the list codec rewrites ctx.field as it moves on; a late error still names the
  // field it came from. The pointers inside are shared, so what they refer to must outlive the
  // queued step.
  LoadContext where = ctx;
  CommandBinding* target = &out;
  ctx.defer([target, object_path, type, where]() {
    Object* o = where.findObject(object_path);
    if (o == nullptr) where.fail("no object at path \"" + object_path + "\"");
    for (const auto& c : o->components()) {
      // Compares type descriptors by address and takes the first match in component order.
      if (&c->type() == type) {
        target->target = c->handleAs(c.get());
        return;
      }
    }
    where.fail("the object \"" + object_path + "\" has no " + type->name);
  });
}

void FieldCodec<CommandBinding>::copy(const CommandBinding& src, CommandBinding& dst, CopyContext& ctx) {
  // Copies command and target together; a target outside the copied tree keeps pointing at the
  // original component.
  dst = src;
  Component* c = src.target.get();
  if (c == nullptr) return;
  Object* mapped = ctx.map(&c->object());
  if (mapped != &c->object()) {
    // Finds the counterpart by position: a target at index 2 maps to index 2 on the copy. The
    // copied object must already have its components, in the same order.
    Component* copied = mapped->components()[detail::componentIndex(c->object(), c)].get();
    dst.target = copied->handleAs(copied);
  }
}

void FieldCodec<Handle<Object>>::read(Handle<Object>& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) ctx.fail("expected an object path, got " + jsonTypeName(j));
  const std::string p = j.get<std::string>();
  LoadContext where = ctx;
  Handle<Object>* target = &out;
  // The path is captured by value, so this step does not need the JSON once read returns.
  ctx.defer([target, p, where]() {
    Object* o = where.findObject(p);
    if (o == nullptr) where.fail("no object at path \"" + p + "\"");
    *target = o->handle();
  });
}

namespace detail {

// Always throws, which lets the component handle codec use its pointer after the null check
// without a return.
void missingComponent(const std::string& path, const std::string& type, LoadContext& ctx) {
  ctx.fail("the object \"" + path + "\" has no " + type);
}

// Gives 0 for a component that is not in the list too, so callers must pass one that belongs to
// the object.
std::size_t componentIndex(const Object& o, const Component* c) {
  const auto& list = o.components();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == c) return i;
  }
  return 0;
}

}  // namespace detail
}  // namespace engine
