#pragma once

#include <memory>
#include <string>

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

}  // namespace engine
