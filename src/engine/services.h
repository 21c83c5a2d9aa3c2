// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// The services of one run, one of each type: the resource loader, the stored settings and their
// named stores, and what the game keeps for the run (its song catalog, random generator,
// analytics client, autoplay drivers). The run's engine owns them, so nothing of a run outlives
// it and a second run in the same process starts clean. Boot builds them and hands them to the
// engine; a service no one built is made, empty, when first asked for. Main thread only.
class Services {
 public:
  Services() = default;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;
  // The services go in the reverse of the order they came in, so one made on top of another
  // (the catalog on the loader) goes first.
  ~Services() { clear(); }

  // The service of type T, made with T() when there is none yet.
  template <class T>
  T& get() {
    if (T* found = find<T>()) return *found;
    return put(std::make_unique<T>());
  }
  // The service of type T, or null.
  template <class T>
  T* find() const {
    for (const Slot& slot : slots_) {
      if (slot.type == typeid(T)) return static_cast<T*>(slot.service.get());
    }
    return nullptr;
  }
  // Puts `service` in as the service of type T, in place of the one there was.
  template <class T>
  T& put(std::unique_ptr<T> service) {
    T* kept = service.get();
    std::shared_ptr<void> held(std::move(service));
    for (Slot& slot : slots_) {
      if (slot.type == typeid(T)) {
        std::swap(slot.service, held);
        return *kept;  // the one replaced goes when `held` does, after the swap
      }
    }
    slots_.push_back(Slot{typeid(T), std::move(held)});
    return *kept;
  }
  void clear() {
    while (!slots_.empty()) slots_.pop_back();
  }

 private:
  struct Slot {
    std::type_index type;
    std::shared_ptr<void> service;  // keeps the type's deleter
  };
  std::vector<Slot> slots_;
};

// The services of the run under way (its engine's). Before an engine exists, the ones a test or
// boot sets up for the next run, which the next engine takes over; after it has gone, a new,
// empty set.
Services& services();
// Hands the services set up so far to a new run and leaves an empty set in their place.
std::unique_ptr<Services> takeServicesForNextRun();

}  // namespace engine
