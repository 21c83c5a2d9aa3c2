// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace engine {

// A reference to a scene object or component that notices when its target is gone: get()
// returns nullptr once the object has been destroyed (at the end of the frame it was destroyed
// in). Checking it allocates nothing.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, std::weak_ptr<const void> life) : target_(target), life_(std::move(life)) {}

  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
