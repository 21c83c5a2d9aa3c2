// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "engine/field_codecs.h"
#include "engine/object.h"

namespace engine {

// An object tree read from assets/templates/<name>.json, kept outside every scene; copies of
// it are made with instantiate().
class ObjectTemplate {
 public:
  ObjectTemplate(std::string name, std::unique_ptr<Object> root)
      : name_(std::move(name)), root_(std::move(root)) {}

  const std::string& name() const { return name_; }
  const Object& root() const { return *root_; }

 private:
  std::string name_;
  std::unique_ptr<Object> root_;
};

// Deep copy of an object tree: every component with its field values, every child; references
// that point inside the tree point into the copy. The copy has no parent and no scene yet.
std::unique_ptr<Object> copyTree(const Object& original);
// The same, leaving in `ctx` each object of the original mapped onto its copy.
std::unique_ptr<Object> copyTree(const Object& original, CopyContext& ctx);

// Brings a copy made by copyTree up to the original's present state, as a new copy would be:
// active flags, placements, components' enabled flags and every registered field (through the
// registry's field copy; `ctx` is the map copyTree left). False, with nothing changed, when the
// original's tree no longer has the copy's shape (objects or components added or removed).
bool refreshCopy(const Object& original, Object& copy, CopyContext& ctx);

}  // namespace engine
