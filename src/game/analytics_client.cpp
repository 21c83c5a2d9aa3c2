// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/analytics_client.h"

#include <array>
#include <climits>

#include "engine/component.h"
#include "engine/platform.h"
#include "engine/services.h"
#include "engine/settings.h"

namespace {

// Runs the dependency check and counts events in a settings store on the device. A check runs on a
// worker thread, in a routine of the host, or at once when a routine is needed and there is no
// host. Workers stay listed until joined, by the next check or by waitForChecks, which the
// destructor calls so that no worker outlives the client. Collection starts switched off, and
// until it is on logEvent stores nothing.
constexpr std::array<const char*, 8> kStatusNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
    "UnavailableUpdating", "UnavailableOther"};

int availableProbe() { return AnalyticsClient::AVAILABLE; }

std::string storeKey(std::string_view name) {
  return std::string(AnalyticsClient::KEY_PREFIX) + std::string(name);
}

}  // namespace

AnalyticsClient::AnalyticsClient() : probe_(availableProbe) {}

AnalyticsClient::~AnalyticsClient() { waitForChecks(); }

AnalyticsClient& AnalyticsClient::instance() { return engine::services().get<AnalyticsClient>(); }

// The value is the index into the names, so their order must match DependencyStatus: 3 gives
// "UnavailableMissing", while -1 and 8 give "Unknown".
std::string AnalyticsClient::statusName(int status) {
  if (status < 0 || status >= static_cast<int>(kStatusNames.size())) return "Unknown";
  return kStatusNames[static_cast<std::size_t>(status)];
}

void AnalyticsClient::checkAndFixDependenciesAsync(const std::function<void(int)>& done,
                                                   engine::Component* host) {
  joinFinished();
  // The check works on a copy, so a later setDependencyProbe does not change the function under a
  // running worker.
  std::function<int()> probe = probe_ ? probe_ : availableProbe;
  const Completion completion =
      completion_.value_or(engine::platformHasThreads() ? Completion::WORKER_THREAD : Completion::NEXT_FRAME);
  if (completion == Completion::NEXT_FRAME) {
    if (host == nullptr) {
      done(probe());
      return;
    }
    // The first step runs when the routine starts; the check reports on the next frame.
    host->startRoutine([probe, done, started = false]() mutable {
      if (!started) {
        started = true;
        return engine::Wait::nextFrame();
      }
      done(probe());
      return engine::Wait::done();
    });
    return;
  }
  // Shared by the thread and its list entry, so the flag stays valid when the list moves or drops
  // entries.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([probe, done, finished] {
    done(probe());
    // Set last, so a join after it waits just for the thread to exit.
    finished->store(true);
  });
  workers_.push_back(Worker{std::move(thread), finished});
}

void AnalyticsClient::logEvent(std::string_view name) {
  if (!analyticsCollectionEnabled()) return;
  const std::string key = storeKey(name);
  engine::Settings& store = engine::settingsStore(STORE);
  const int count = store.getInt(key);
  // A count that has reached the largest stored number stays there rather than wrapping.
  store.setInt(key, count < INT_MAX ? count + 1 : INT_MAX);
}

int AnalyticsClient::eventCount(std::string_view name) {
  return engine::settingsStore(STORE).getInt(storeKey(name));
}

void AnalyticsClient::setDependencyProbe(std::function<int()> probe) {
  probe_ = probe ? std::move(probe) : availableProbe;
}

void AnalyticsClient::joinFinished() {
  std::erase_if(workers_, [](Worker& w) {
    if (!w.finished->load()) return false;
    // A thread must be joined before its entry is erased; destroying a joinable one ends the
    // program.
    w.thread.join();
    return true;
  });
}

void AnalyticsClient::waitForChecks() {
  for (Worker& w : workers_) w.thread.join();
  workers_.clear();
}
