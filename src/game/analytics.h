// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

class AnalyticsClient;
namespace engine {
class Component;
}

// Starts the analytics client when the main scene loads: runs its dependency check and, when the
// check reports that everything is available, switches collection on; otherwise logs an error.
class Analytics {
 public:
  Analytics() = delete;

  // The status that stands for a failure of any other kind; held while a check runs.
  static constexpr int STATUS_PENDING = 7;

  // Starts the check and returns at once. `host` carries the routine that reports the result in
  // a build without threads; elsewhere the result arrives on a worker thread.
  static void Init(engine::Component* host = nullptr);

  // The status of the latest check that has reported.
  static int dependencyStatus() { return dependency_status.load(); }

 private:
  // Switches collection on, on the client of the run that started the check.
  static void setup(AnalyticsClient& client);
  // The continuation of the check: may run on a worker thread, so it touches only the status,
  // the collection switch of `client` and the log.
  static void onDependenciesChecked(AnalyticsClient& client, int status);

  static inline std::atomic<int> dependency_status{STATUS_PENDING};
};
