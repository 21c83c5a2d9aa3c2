// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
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
  // The service of type T, or null. Found by the type's number, without comparing type names:
  // the game asks for its settings and random generator many times a frame.
  template <class T>
  T* find() const {
    const std::size_t n = typeNumber<T>();
    if (n >= where_.size() || where_[n] == 0) return nullptr;
    return static_cast<T*>(slots_[where_[n] - 1].service.get());
  }
  // Puts `service` in as the service of type T, in place of the one there was.
  template <class T>
  T& put(std::unique_ptr<T> service) {
    T* kept = service.get();
    std::shared_ptr<void> held(std::move(service));
    const std::size_t n = typeNumber<T>();
    if (n < where_.size() && where_[n] != 0) {
      std::swap(slots_[where_[n] - 1].service, held);
      return *kept;  // the one replaced goes when `held` does, after the swap
    }
    if (where_.size() <= n) where_.resize(n + 1, 0);
    slots_.push_back(Slot{n, std::move(held)});
    where_[n] = slots_.size();
    return *static_cast<T*>(slots_.back().service.get());
  }
  void clear() {
    while (!slots_.empty()) {
      // It leaves the set before it goes, so what it asks for as it goes is what is left.
      where_[slots_.back().number] = 0;
      std::shared_ptr<void> going = std::move(slots_.back().service);
      slots_.pop_back();
    }
  }

 private:
  // A number for each type asked for, the same for every set of services, given at its first use.
  static std::size_t nextTypeNumber();
  template <class T>
  static std::size_t typeNumber() {
    static const std::size_t number = nextTypeNumber();
    return number;
  }

  struct Slot {
    std::size_t number;             // its type's
    std::shared_ptr<void> service;  // keeps the type's deleter
  };
  std::vector<Slot> slots_;         // in the order they came in
  std::vector<std::size_t> where_;  // by type number: the slot's place + 1, 0 for none
};

// The services of the run under way (its engine's). Before an engine exists, the ones a test or
// boot sets up for the next run, which the next engine takes over; after it has gone, a new,
// empty set.
Services& services();
// Hands the services set up so far to a new run and leaves an empty set in their place.
std::unique_ptr<Services> takeServicesForNextRun();

}  // namespace engine
