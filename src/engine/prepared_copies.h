// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/field_codecs.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/object_template.h"

namespace engine {

// Copies of one original for one parent, made ahead in a frame that may allocate (a shape's
// set-up, the tick before a song) and handed out in a later tick that must not: while a copy is
// ready, take() allocates nothing, because the parent and the scene keep room for every copy
// still to join (however many stores share them). A copy of a scene object (the live tracing
// line) is brought up to the original's present state as it is taken, through each component
// type's field copy, so it is the copy instantiate() would make then. Copies not taken stay
// outside the scene until the store goes.
class PreparedCopies {
 public:
  PreparedCopies() = default;
  PreparedCopies(PreparedCopies&& other) noexcept;
  PreparedCopies& operator=(PreparedCopies&&) = delete;
  ~PreparedCopies();

  // Copies of a template (which never changes) under `parent`, until `count` are ready. The
  // parent also keeps room for `others_joining` children besides (objects that move in and out
  // beside the copies).
  void prepare(const TemplatePtr& original, std::size_t count, Object& parent,
               std::size_t others_joining = 0);
  // Copies of a scene object, refreshed from it as they are taken.
  void prepare(Object& original, std::size_t count, Object& parent, std::size_t others_joining = 0);

  // A copy in the scene under the parent; with keep_world its placement is the original's own
  // placement taken as a world placement (as a copy made at the scene's root level and then moved
  // under the parent). Without a ready copy a new one is made, which allocates. Null when there
  // is nothing to copy or nowhere to put it (never prepared, the original or the parent gone).
  Object* take(bool keep_world);

  std::size_t ready() const { return ready_.size(); }
  // Drops the copies not taken, and the room kept for them.
  void clear();

 private:
  struct Ready {
    std::unique_ptr<Object> root;
    CopyContext map;  // each object of the original onto its counterpart in `root`
  };
  const Object* original() const;
  void fill(const Object& from, std::size_t count, Object& parent, std::size_t others_joining);
  // The room the parent and the scene keep, `copies` more or fewer.
  void promise(std::ptrdiff_t copies, std::ptrdiff_t others);

  TemplatePtr template_;
  Handle<Object> object_;
  Handle<Object> parent_;
  std::uint64_t scene_serial_ = 0;  // the scene that keeps room for the copies' components
  std::size_t components_per_copy_ = 0;
  std::size_t others_joining_ = 0;
  std::vector<Ready> ready_;
};

}  // namespace engine
