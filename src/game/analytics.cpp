// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/analytics.h"

#include <string>

#include "game/analytics_client.h"
#include "util/kel_log.h"

void Analytics::Init(engine::Component* host) {
  dependency_status.store(STATUS_PENDING);
  // The run's client, taken here on the main thread: the continuation may run on a worker, and
  // the client waits for it before it goes.
  AnalyticsClient& client = AnalyticsClient::instance();
  client.checkAndFixDependenciesAsync([&client](int status) { onDependenciesChecked(client, status); }, host);
}

void Analytics::setup(AnalyticsClient& client) { client.setAnalyticsCollectionEnabled(true); }

void Analytics::onDependenciesChecked(AnalyticsClient& client, int status) {
  dependency_status.store(status);
  if (status == AnalyticsClient::AVAILABLE) {
    setup(client);
  } else {
    KelLog::Error(
        "The on-device analytics client has a dependency issue:" + AnalyticsClient::statusName(status) + ":");
  }
}
