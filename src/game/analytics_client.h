// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {
class Component;
}

// The game's analytics client. It is a children's game, so nothing leaves the device: events
// are counted in the game's own stored settings and never sent anywhere.
//
// Its dependency check is asynchronous, like that of a networked client: it reports on a worker
// thread, or, on a platform without threads (the browser page), from a routine on the next frame.
class AnalyticsClient {
 public:
  // What the dependency check reports; 0 means everything is available.
  enum DependencyStatus : int {
    AVAILABLE = 0,
    UNAVAILABLE_DISABLED = 1,
    UNAVAILABLE_INVALID = 2,
    UNAVAILABLE_MISSING = 3,
    UNAVAILABLE_PERMISSION = 4,
    UNAVAILABLE_UPDATE_REQUIRED = 5,
    UNAVAILABLE_UPDATING = 6,
    UNAVAILABLE_OTHER = 7,
  };

  // Where the check reports its result.
  enum class Completion { WORKER_THREAD, NEXT_FRAME };

  // Stored-settings keys of the local event store begin with this.
  static constexpr std::string_view KEY_PREFIX = "analytics_";
  // The counts live in their own settings store, apart from the game's five settings.
  static inline const std::string STORE = "analytics";

  AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;
  // Waits for the checks that are still running.
  ~AnalyticsClient();

  // The client of the run (one of the run's services; it waits for its checks when the run ends).
  // Main thread only: a check's continuation is handed the client it reports to.
  static AnalyticsClient& instance();
  // The name of a status value ("Available", "UnavailableMissing", ...); "Unknown" otherwise.
  static std::string statusName(int status);

  // Starts the check and returns at once; `done` receives the status later. With NEXT_FRAME
  // completion the result is delivered by a routine of `host` (at once when there is no host).
  // Main thread only.
  void checkAndFixDependenciesAsync(const std::function<void(int)>& done, engine::Component* host);

  // The collection switch; safe from any thread.
  void setAnalyticsCollectionEnabled(bool on) { collection_enabled_.store(on); }
  bool analyticsCollectionEnabled() const { return collection_enabled_.load(); }

  // Counts one event in the local store while collection is on. Main thread only.
  void logEvent(std::string_view name);
  // How often an event has been counted.
  static int eventCount(std::string_view name);

  // What the check tests. The default reports AVAILABLE: the store is the engine's stored
  // settings, which every platform provides (an unreadable store is read as empty). The probe
  // runs where the check runs, so it must not touch main-thread state. Main thread only.
  void setDependencyProbe(std::function<int()> probe);
  // None: a worker thread where the platform has threads, else the next frame.
  void setCompletion(std::optional<Completion> completion) { completion_ = completion; }
  // Blocks until every check started so far has reported (worker-thread completion). Main
  // thread only.
  void waitForChecks();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void joinFinished();

  std::atomic<bool> collection_enabled_{false};
  std::function<int()> probe_;
  std::optional<Completion> completion_;
  std::vector<Worker> workers_;
};
