// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scene_loader.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/field_codecs.h"
#include "engine/file_limits.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/services.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns JSON text into object trees for scenes and templates, in passes that build on each other.
// The first pass makes the objects and their parent links, the second reads layout rectangles from
// parent to child, the third adds components, and last come the deferred steps that the context
// collected. The context also carries the file, object and field for messages, so the readers set
// these before each step that can fail. Errors travel as exceptions up to the two file loading
// functions, which log them and return null.
void readTransform(Object& o, const json& j, LoadContext& ctx) {
  ctx.field = "transform";
  if (!j.is_object()) ctx.fail("expected {\"position\", \"rotation\", \"scale\"}, got " + jsonTypeName(j));
  Vec3 position;
  // A key that is absent leaves its default here: no rotation and a scale of 1 on each axis.
  float rotation = 0.0f;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  for (const auto& [key, value] : j.items()) {
    ctx.field = "transform." + key;
    if (key == "position") {
      FieldCodec<Vec3>::read(position, value, ctx);
    } else if (key == "rotation") {
      FieldCodec<float>::read(rotation, value, ctx);
    } else if (key == "scale") {
      FieldCodec<Vec3>::read(scale, value, ctx);
    } else {
      ctx.fail("unknown transform key");
    }
  }
  o.transform().setLocalPosition(position);
  o.transform().setLocalRotation(rotation);
  o.transform().setLocalScale(scale);
}

// Call this only for an object whose JSON has a "rect" key, since o.rect() is used without a
// check. Layout keys are written straight into the rectangle, so an absent one leaves the value it
// already had; z, rotation and scale are gathered and go to the transform at the end.
void readRect(Object& o, const json& j, LoadContext& ctx) {
  ctx.field = "rect";
  if (!j.is_object()) ctx.fail("expected a layout rectangle, got " + jsonTypeName(j));
  RectTransform& r = *o.rect();
  float z = 0.0f;
  float rotation = 0.0f;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  for (const auto& [key, value] : j.items()) {
    ctx.field = "rect." + key;
    if (key == "anchor_min") {
      FieldCodec<Vec2>::read(r.anchor_min, value, ctx);
    } else if (key == "anchor_max") {
      FieldCodec<Vec2>::read(r.anchor_max, value, ctx);
    } else if (key == "anchor") {
      // Shorthand that sets both corners to one point. The JSON library walks keys in sorted
      // order, not file order, so "anchor" comes before "anchor_max" and "anchor_min", and either
      // of these overrides its half of the shorthand wherever it stands in the file.
      FieldCodec<Vec2>::read(r.anchor_min, value, ctx);
      r.anchor_max = r.anchor_min;
    } else if (key == "pivot") {
      FieldCodec<Vec2>::read(r.pivot, value, ctx);
    } else if (key == "anchored") {
      FieldCodec<Vec2>::read(r.anchored_position, value, ctx);
    } else if (key == "size") {
      FieldCodec<Vec2>::read(r.size_delta, value, ctx);
    } else if (key == "z") {
      FieldCodec<float>::read(z, value, ctx);
    } else if (key == "rotation") {
      FieldCodec<float>::read(rotation, value, ctx);
    } else if (key == "scale") {
      FieldCodec<Vec3>::read(scale, value, ctx);
    } else {
      ctx.fail(
          "unknown layout key (anchor, anchor_min, anchor_max, pivot, anchored, size, z, rotation, scale)");
    }
  }
  // Only z is set, since this format gives a rectangle no x or y of its own: its place comes from
  // the anchors, "anchored" and the pivot.
  o.transform().setLocalZ(z);
  o.transform().setLocalRotation(rotation);
  o.transform().setLocalScale(scale);
}

// Looks the type up by name, attaches a new component to the object and then fills in its fields
// through the type's field table. An unknown type or field stops the load, so a misspelled key is
// reported and not ignored.
void readComponent(Object& o, const json& j, LoadContext& ctx) {
  ctx.field = "components";
  if (!j.is_object()) ctx.fail("a component is {\"type\": name, fields…}, got " + jsonTypeName(j));
  if (!j.contains("type") || !j["type"].is_string()) ctx.fail("a component needs a \"type\" text");
  const std::string type_name = j["type"].get<std::string>();
  const ComponentType* type = findComponentType(type_name);
  if (type == nullptr) ctx.fail("unknown component type \"" + type_name + "\"");
  // Attached before its fields are read, so a field reader works on a component that already
  // belongs to its object.
  Component& c = o.addComponent(type->make(), *type);
  for (const auto& [key, value] : j.items()) {
    if (key == "type") continue;
    ctx.field = type_name + "." + key;
    // Accepted for every component type and handled before the table lookup, so a type does not
    // have to list it as a field.
    if (key == "enabled") {
      FieldCodec<bool>::read(c.enabled, value, ctx);
      continue;
    }
    const FieldInfo* f = type->findField(key);
    if (f == nullptr) ctx.fail(type_name + " has no field \"" + key + "\"");
    f->read(c, value, ctx);
  }
  // Keeps the last field's name out of messages about whatever is read next.
  ctx.field.clear();
}

// Objects nest at most this deep: far beyond any real scene, well within the stack.
constexpr int kMaxObjectDepth = 256;

// Reads an object and its children. `ctx.object_path` holds the path of the parent on entry and
// on return: each object adds its own name and takes it off again, so the paths of a whole tree
// cost time linear in its size, however deep it nests.
std::unique_ptr<Object> readObject(const json& j, LoadContext& ctx,
                                   std::vector<std::pair<Object*, const json*>>& with_components,
                                   int depth = 1) {
  // Cutting the path back to this length takes off whatever this object added.
  const std::size_t parent_length = ctx.object_path.size();
  ctx.path_of = nullptr;
  ctx.field.clear();
  if (depth > kMaxObjectDepth) {
    ctx.field = "children";
    ctx.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  }
  // Stands in until the name is known: a nameless child of "/Canvas" is reported as "/Canvas/?".
  ctx.object_path += "/?";
  if (!j.is_object()) ctx.fail("an object is {\"name\": …}, got " + jsonTypeName(j));
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    ctx.field = "name";
    ctx.fail("every object needs a non-empty \"name\" text");
  }
  const std::string name = j["name"].get<std::string>();
  // Scene::find() splits paths at "/", so an object with one in its name could not be reached by
  // path.
  if (name.find('/') != std::string::npos) {
    ctx.field = "name";
    ctx.fail("a name cannot hold \"/\"");
  }
  ctx.object_path.resize(parent_length);
  ctx.object_path += "/" + name;
  // Whether the object has a layout rectangle is settled at construction, so the key is looked up
  // here, ahead of the loop over the keys.
  auto o = std::make_unique<Object>(name, j.contains("rect"));
  for (const auto& [key, value] : j.items()) {
    ctx.field = key;
    if (key == "name") continue;
    if (key == "active") {
      bool active = true;
      FieldCodec<bool>::read(active, value, ctx);
      o->setActive(active);
    } else if (key == "transform") {
      // Checking under "transform" alone is enough: when both keys are present, the loop reaches
      // this branch whatever their order.
      if (j.contains("rect")) ctx.fail("an object has either \"transform\" or \"rect\", not both");
      readTransform(*o, value, ctx);
    } else if (key == "rect") {
      // Read once the object has its parent (the rectangle depends on it).
    } else if (key == "components") {
      // Only the shape is checked here. The components themselves wait for finishObjects().
      if (!value.is_array()) ctx.fail("expected a list of components");
    } else if (key == "children") {
      if (!value.is_array()) ctx.fail("expected a list of objects");
    } else {
      ctx.fail("unknown object key (name, active, transform, rect, components, children)");
    }
  }
  if (j.contains("children")) {
    for (const auto& child : j["children"]) {
      std::unique_ptr<Object> c = readObject(child, ctx, with_components, depth + 1);
      o->addChild(std::move(c));
    }
  }
  // Children were read above and have added themselves already, so a child's components are read
  // before its parent's. The entry points into the parsed JSON, which must therefore outlive the
  // list; both callers keep it until finishObjects() is done.
  if (j.contains("components")) with_components.emplace_back(o.get(), &j);
  ctx.object_path.resize(parent_length);
  return o;
}

// Rectangles and components are read once every object of the tree exists and sits under its
// parent: a rectangle depends on its parent's, and references may point anywhere in the tree.
void finishObjects(std::vector<std::pair<Object*, const json*>>& with_components, LoadContext& ctx) {
  for (auto& [o, j] : with_components) {
    ctx.object_path.clear();
    ctx.path_of = o;  // its path only if a message needs it
    ctx.owner = o;
    for (const auto& c : (*j)["components"]) readComponent(*o, c, ctx);
  }
}

// Goes from parent to child, since a rectangle depends on its parent's. Objects without a "rect"
// are still passed through, because something below them may have one.
void readRects(Object& o, const json& j, LoadContext& ctx) {
  ctx.object_path.clear();
  ctx.path_of = &o;
  if (j.contains("rect")) readRect(o, j["rect"], ctx);
  if (j.contains("children")) {
    std::size_t i = 0;
    // Pairs JSON children with objects by position, which relies on readObject() having added one
    // object per entry in the same order.
    for (const auto& child : j["children"]) readRects(*o.children()[i++], child, ctx);
  }
}

json parseJson(const std::string& text, LoadContext& ctx) {
  json j;
  std::string why;
  if (!parseJsonText(text, j, why)) ctx.fail(why);
  return j;
}

std::unique_ptr<Object> parseTemplate(const std::string& text, const std::string& file);

// The run's templates read so far, by name, while anything still holds them.
struct TemplateCache {
  std::map<std::string, std::weak_ptr<const ObjectTemplate>> by_name;
};

std::map<std::string, std::weak_ptr<const ObjectTemplate>>& templateCache() {
  return services().get<TemplateCache>().by_name;
}

std::shared_ptr<const ObjectTemplate> templateOrThrow(Resources& r, const std::string& name) {
  // lock() gives null both for a name not seen before and for a template that nobody holds any
  // more; in either case the file is read again.
  if (auto cached = templateCache()[name].lock()) return cached;
  const std::string file = "templates/" + name + ".json";
  // Checked before the read, so a refused name never reaches the file system from here.
  if (!Resources::isSafePath(name)) {
    throw SceneError("\"" + name + "\": a template is named by a path inside the assets folder");
  }
  std::string text;
  const FileStatus status = r.read(file, text);
  if (status != FileStatus::Ok) {
    throw SceneError(file + ": cannot read the template file (it " + whyNotRead(status, kMaxDataFileBytes) +
                     ")");
  }
  auto t = std::make_shared<const ObjectTemplate>(name, parseTemplate(text, file));
  // Stored only after parsing has succeeded. A template that fails leaves just an empty entry, and
  // the next request reads its file anew. The cache does not own the template: the returned
  // pointer keeps it alive.
  templateCache()[name] = t;
  return t;
}

std::unique_ptr<Object> parseTemplate(const std::string& text, const std::string& file) {
  std::vector<std::function<void()>> deferred;
  LoadContext ctx;
  ctx.file = file;
  ctx.deferred = &deferred;
  const json j = parseJson(text, ctx);
  std::vector<std::pair<Object*, const json*>> with_components;
  std::unique_ptr<Object> root = readObject(j, ctx, with_components);
  // Set before the components are read, so that field readers and deferred steps can find the root
  // of the tree.
  ctx.root = root.get();
  readRects(*root, j, ctx);
  finishObjects(with_components, ctx);
  // Runs once all components of the tree exist, so a deferred step can refer to one that was read
  // after it was queued.
  for (std::size_t i = 0; i < deferred.size(); ++i) deferred[i]();
  return root;
}

}  // namespace

// Throws when the template cannot be used, so a bad template named in a field makes the whole file
// that names it fail, unlike loadTemplateFile(), which logs and returns null.
TemplatePtr LoadContext::loadTemplate(const std::string& name) { return templateOrThrow(resources(), name); }

// The Scene is made only after the whole file has been read and the deferred steps have run. If
// anything throws before that, the local owners free the objects and no half-filled scene is left.
std::unique_ptr<Scene> parseScene(const std::string& text, const std::string& file,
                                  const std::string& scene_name, bool awake) {
  std::vector<std::function<void()>> deferred;
  LoadContext ctx;
  ctx.file = file;
  ctx.deferred = &deferred;
  const json j = parseJson(text, ctx);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    ctx.fail("a scene file is {\"objects\": [ … ]}");
  }
  for (const auto& [key, value] : j.items()) {
    // Any other key at the top level is an error, so a misspelling does not pass unnoticed.
    if (key != "objects") ctx.fail("unknown scene key \"" + key + "\"");
  }
  std::vector<std::unique_ptr<Object>> roots;
  std::vector<Object*> root_list;
  std::vector<std::pair<Object*, const json*>> with_components;
  for (const auto& o : j["objects"]) {
    ctx.object_path.clear();
    roots.push_back(readObject(o, ctx, with_components));
    // Plain pointers for lookups through the context. They stay valid when `roots` grows or is
    // moved, because only the owning pointers move and not the objects.
    root_list.push_back(roots.back().get());
  }
  ctx.scene_roots = &root_list;
  std::size_t i = 0;
  // A separate loop after all roots are read; the index pairs each JSON entry with the root made
  // from it.
  for (const auto& o : j["objects"]) readRects(*roots[i++], o, ctx);
  finishObjects(with_components, ctx);
  for (std::size_t k = 0; k < deferred.size(); ++k) deferred[k]();

  auto scene = std::make_unique<Scene>(scene_name);
  scene->adoptAll(std::move(roots), awake);
  return scene;
}

std::unique_ptr<Scene> loadSceneFile(Resources& resources, const std::string& name) {
  const std::string file = "scenes/" + name + ".json";
  if (!Resources::isSafePath(name)) {
    engine::log("scene refused: \"" + name + "\": a scene is named by a path inside the assets folder");
    return nullptr;
  }
  std::string text;
  const FileStatus status = resources.read(file, text);
  if (status != FileStatus::Ok) {
    log(file + ": cannot read the scene file (it " + whyNotRead(status, kMaxDataFileBytes) + ")");
    return nullptr;
  }
  try {
    // Passes false for awake, so the caller has to call awakeAll() once it is ready for the scene
    // to run.
    return parseScene(text, file, name, false);
  } catch (const SceneError& e) {
    // This handler must stand before the general one, since SceneError is itself a std::exception.
    // Its message is logged as it is, while other exceptions get the file name put in front.
    log(std::string("scene refused: ") + e.what());
  } catch (const std::exception& e) {
    log(std::string("scene refused: ") + file + ": " + e.what());
  }
  return nullptr;
}

std::shared_ptr<const ObjectTemplate> loadTemplateFile(Resources& resources, const std::string& name) {
  try {
    return templateOrThrow(resources, name);
  } catch (const std::exception& e) {
    log(std::string("template refused: ") + e.what());
  }
  return nullptr;
}

}  // namespace engine
